// The texts of the node configuration pages and the control-file lines of
// their answers, as data.
//
// Deliberate: the explanation texts keep the trailing blanks they have always
// had; a line starting with "`0" shows in light green, one with "`$" in yellow.
#include "setup/node_pages.h"

namespace {

// The code at the head of a line is two characters long, so "`02AM" is the code "`0" followed by
// the name 2AM. The array size must cover each line: one initialiser too many fails to compile,
// while one too few leaves an empty view at the end.
constexpr std::array<std::string_view, 16> BBS_TYPE_EXPLANATION = {
    "`$BBS Type Specifies the type of bbs software under",
    "`$which Rux-Slab  will be run. Valid bbs types include:",
    "",
    "`0DOORSYS - The DOOR.SYS format (Wildcat!,GAP,TAG, etc)",
    "`0RBBS - Rbbs version 16.1+  (uses DORINFOx.DEF*)",
    "`0QUICK - Quickbbs,Force,R.A,Ezycom (uses DORINFOx.DEF**)",
    "`0PCB12 - Pcboard version 12 (note: see COMPORT note later)",
    "`0PCB14 - Pcboard version 14",
    "`0PCB15 - Pcboard version 15",
    "`0PHOENIX - Phoenix bbs (uses INFO.BBS)",
    "`0SPITFIRE - Spitfires bbs (uses SFDOORS.DAT)",
    "`0WWIV - WWIV bbs (uses CHAIN.TXT)",
    "`02AM - 2 A.M. software (uses JUMPER.DAT)",
    "`0TRIBBS - TriBBS software (uses TRIBBS.SYS)",
    "`0CALLINFO - Old Wildcat 2.xx(obsolete dropfile CALLINFO.BBS)",
    "`0DOOR32 - Linux (DOOR32.SYS)  WC30 = DOORSYS  LOCAL - none",
};

// The text asks for the bare number because typed_answer hands the answer to judge_value as typed;
// a leading COM is not stripped on the way. The closing empty entry stands between the explanation
// and the question, which is written straight after these lines.
constexpr std::array<std::string_view, 9> COM_PORT_EXPLANATION = {
    "`0ComPort - For bbs types that do not have the com-port",
    "`0contained in their door information files (such as ",
    "`0PCBOARD-12), you will have to specify the com-port.",
    "`0Simply put the port number (i.e. 1,2,etc) not the whole",
    "`0word COM1. If you find that one node locks up another",
    "`0node you may have to use this option.",
    "`$NOTE: You can also specify the comport using /Cx from",
    "`$THE command line",
    "",
};

// The question after this text shows "[Y]" when the file has a FOSSIL line and "[N]" when it has
// none, so a new node starts at N.
constexpr std::array<std::string_view, 7> FOSSIL_EXPLANATION = {
    "`0Fossil - Selecting this option will cause Dorvex",
    "`0to use a fossil port driver. Otherwise Dorvex will",
    "`0use its own internal comport handlers.  Note - do not ",
    "`0use both fossil and Xfossil at the same time. Maximum",
    "`0standard bios speed of 38,400. This can be used with ",
    "`0the X00 fossil at ALL speeds.",
    "",
};

constexpr std::array<std::string_view, 9> XFOSSIL_EXPLANATION = {
    "`0Xfossil - Selecting this option will cause Rux-Slab to ",
    "`0use the extended fossil driver speeds in other than ",
    "`0X00 fossils. This will support speeds of 57,800 or ",
    "`0higher baud. Otherwise Dorvex will use its own internal",
    "`0comport handlers. This option neither open or closes ",
    "`0the fossil but reads and writes to it in whatever ",
    "`0state it is when the door is run. This option is NOT ",
    "`0required if you are using X00.",
    "",
};

// A note that runs over two lines repeats its colour code on the second, since the array holds
// screen lines and not paragraphs.
constexpr std::array<std::string_view, 7> LOCKED_RATE_EXPLANATION = {
    "`0Locked Baud - This will specify a locked baud rate. ",
    "`0If you specify this parameter, then no matter what ",
    "`0the bbs software says, this baud rate will be used.",
    "",
    "`$NOTE: You can also specify the locked baud rate ",
    "`$using /Bxxxx from the command line",
    "",
};

// The example passes through judge_port_line whole: PORT3 is the key, "03E8 15" is judged as its
// value, and the accepted answer itself becomes the line. Keep it in step with the example in
// PORT_LINE_REFUSAL.
constexpr std::array<std::string_view, 7> PORT_LINE_EXPLANATION = {
    "`0Port - If you must use a non-standard interrupt,",
    "`0Dorvex can be configured for IRQs 0-15. The ",
    "`0port# indicates the chosen comport Follow this with ",
    "`0the port address in hex. Afterward put the IRQ in ",
    "`0decimal. For an example if comport 3 at irq 15 and ",
    "`0address $03E8 was needed use the following:",
    "`$PORT3 03E8 15",
};

// The "1" here is a value in the drop file, not an answer to the question, which takes Y or N.
constexpr std::array<std::string_view, 6> COLOR1_EXPLANATION = {
    "`0Color1 - Tells Rux-Slab to select ANSI graphics when ",
    "`0a \"1\" is passed in the graphics parameter of the ",
    "`0DORINFOx.DEF. From what I understand, FORCE and ",
    "`0QUICKBBS require this option set although RBBS and ",
    "`0Ezycom should not.",
    "",
};

constexpr std::array<std::string_view, 3> MONO_EXPLANATION = {
    "`0Mono - Will disable color on the local side.",
    "`0(Necessary if you are running a monochrome system)",
    "",
};

// DEVICE2 to DEVICE4 in LINUX_KEY_TABLE describe the same four forms of a line in short, so a
// change to the forms belongs in both places.
constexpr std::array<std::string_view, 9> CALLER_LINE_EXPLANATION = {
    "`0Device1 - The caller's line behind COM1 on Linux: a",
    "`0device path (/dev/ttyS0, /dev/pts/7), stdio (the caller",
    "`0on the door's standard input and output), fd:N (a",
    "`0socket the BBS hands over) or tcp:HOST:PORT (a BBS",
    "`0that listens for the door to connect). Enter alone",
    "`0writes none: COM1 is then /dev/ttyS0.",
    "`$NOTE: /H on the command line names the caller's line",
    "`$for one call",
    "",
};

// Three states need telling apart here: ON, OFF and no line at all. Enter gives no edit, while a
// key other than Y, N or Enter takes the TELNET line out.
constexpr std::array<std::string_view, 6> TELNET_EXPLANATION = {
    "`0Telnet - Y: a socket line always speaks telnet. N: never,",
    "`0for a clean 8-bit socket (an SSH caller's, for instance).",
    "`0Any other key writes nothing: a socket the BBS hands",
    "`0over then speaks telnet and a connect-back line does",
    "`0not.",
    "",
};
constexpr std::array<std::string_view, 7> LINUX_EXPLANATION = {
    "`$Linux keys - the other lines of a Linux node: COM2 to",
    "`$COM4, time and lines per visit, UTF-8 callers, a stalled",
    "`$caller, the wall's web page and the InterBBS wall.",
    "",
    "`0Each key shows its value: Enter keeps it, a lone - takes",
    "`0it out. Any key but Y leaves them all as they are.",
    "",
};

// The order here is the order of asking, all in one window. Explanations carry no colour code
// because ask_linux_keys puts "`0" in front, and the question is built as "Enter " plus the key,
// such as "Enter UTF8". Each key is asked as a typed value, so even ON and OFF are typed as words.
// A key added here must be known to find_key_rule, as rule_of dereferences its result unchecked.
constexpr LinuxKey LINUX_KEY_TABLE[] = {
    {"MAXTIME", "Longest visit in minutes, whatever the drop file grants"},
    {"DEVICE2", "Host line of COM2: a path, stdio, fd:N or tcp:HOST:PORT"},
    {"DEVICE3", "Host line of COM3: a path, stdio, fd:N or tcp:HOST:PORT"},
    {"DEVICE4", "Host line of COM4: a path, stdio, fd:N or tcp:HOST:PORT"},
    {"UTF8", "UTF-8 for callers: ON, OFF or AUTO (the terminal tells)"},
    {"STALLTIME", "Seconds output may stall before the caller counts as gone"},
    {"MAXLINES", "Most lines one visit may add to the wall; 0: no limit"},
    {"ROTATE", "Wall lines that start a rotation, and the lines it keeps"},
    {"HTMLWALL", "Web page of the wall the door renews after new lines"},
    {"FTNAREA", "InterBBS echo of the shared wall (FSX_DAT); none: off"},
    {"FTNADDRESS", "The wall's own FTN address, a point of your board"},
    {"FTNUPLINK", "Your tosser's FTN address, a node"},
    {"FTNPASSWORD", "Packet password your tosser holds for the wall's point"},
    {"FTNTOSS", "Directory the door leaves its packets in for the tosser"},
    {"FTNOUTBOUND", "The tosser's outbound for the wall's zone"},
    {"FTNSOURCE", "Your board's name on the Source line"},
    {"FTNAUTHOR", "One author for every line; none: the caller's name"},
    {"FTNSHOWAUTHOR", "ON: each imported line ends with its author and board"},
};
}  // namespace

// These share one window without a clear between them, unlike the pages. The count is part of the
// type declared in the header, so a further question changes both places.
extern const std::array<NodeQuestion, 3> NAME_QUESTIONS = {{
    {"Enter Sysop First Name", AnswerKind::TYPED, "SYSOPFIRST"},
    {"Enter Sysop Last Name", AnswerKind::TYPED, "SYSOPLAST"},
    {"Enter BBS Name", AnswerKind::TYPED, "BBSNAME"},
}};

// Pages are shown in this order, and their edits are written together after the last answer. The
// kind decides how a key is shown and read: TELNET is ON_OFF because YES_NO would show a TELNET
// OFF line as "Y", going only by the line's presence. The port page has no key of its own;
// shown_value, typed_answer and removal test for PORT_LINE before they would look one up. The
// explanations are spans over the arrays above, which live as long as the program.
extern const std::array<NodePage, 10> NODE_PAGES = {{
    {BBS_TYPE_EXPLANATION, {"Enter BBS Type", AnswerKind::TYPED, "BBSTYPE"}},
    {COM_PORT_EXPLANATION, {"Enter Comport", AnswerKind::TYPED, "COMPORT"}},
    {FOSSIL_EXPLANATION, {"Fossil? Y/N", AnswerKind::YES_NO, "FOSSIL"}},
    {XFOSSIL_EXPLANATION, {"XFossil? Y/N", AnswerKind::YES_NO, "XFOSSIL"}},
    {LOCKED_RATE_EXPLANATION, {"Enter locked baud rate", AnswerKind::TYPED, "LOCKBAUD"}},
    {PORT_LINE_EXPLANATION,
     {"Enter Port Address (With the word port)", AnswerKind::PORT_LINE, ""}},
    {COLOR1_EXPLANATION, {"Color1? Y/N", AnswerKind::YES_NO, "COLOR1"}},
    {MONO_EXPLANATION, {"Mono? Y/N", AnswerKind::YES_NO, "MONO"}},
    {CALLER_LINE_EXPLANATION, {"Enter Caller's Line", AnswerKind::TYPED, "DEVICE1"}},
    {TELNET_EXPLANATION, {"Telnet? Y/N", AnswerKind::ON_OFF, "TELNET"}},
}};

// A span hides the array's length from the header, so lines can be added without touching the
// declaration.
extern const std::span<const std::string_view> LINUX_PAGE_EXPLANATION = LINUX_EXPLANATION;
// This opens the page and sets no key. ask_linux_keys writes its text and reads the key press
// itself; passing it to answer_question would send its empty key to the key lookup.
extern const NodeQuestion LINUX_PAGE_QUESTION = {"Linux keys? Y/N", AnswerKind::YES_NO, ""};
// The length comes from the table, so a new row is asked without a change to the header or the
// loop.
extern const std::span<const LinuxKey> LINUX_KEYS = LINUX_KEY_TABLE;
