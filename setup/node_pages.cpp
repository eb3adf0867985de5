// The texts of the node configuration pages and the control-file lines of
// their answers, as data.
//
// Deliberate: the explanation texts keep the trailing blanks they have always
// had; a line starting with "`0" shows in light green, one with "`$" in yellow.
#include "setup/node_pages.h"

namespace {

// The settings window is 20 rows high with its frame, which leaves 18 inside; these 16 lines, the
// question and the typed answer fill them exactly. A code is two characters long, so "`02AM" shows
// as "2AM" in light green. The declared length must follow the list: with fewer texts than
// declared, the rest would be empty and show as blank rows.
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
    "",
};

// An answer of 2 gives the line "COMPORT 2"; COM1 would go in just as typed, as "COMPORT COM1".
// Enter alone takes an earlier COMPORT line out.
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

// This page and the next are answered independently: Y on both writes a FOSSIL and an XFOSSIL
// line.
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

constexpr std::array<std::string_view, 7> LOCKED_RATE_EXPLANATION = {
    "`0Locked Baud - This will specify a locked baud rate. ",
    "`0If you specify this parameter, then no matter what ",
    "`0the bbs software says, this baud rate will be used.",
    "",
    "`$NOTE: You can also specify the locked baud rate ",
    "`$using /Bxxxx from the command line",
    "",
};

// With no blank last line, the question stands directly under the example and takes over its
// yellow. Enter alone gives an empty key, which matches no earlier line, so unlike the other pages
// this one then leaves old PORTn lines in the file.
constexpr std::array<std::string_view, 7> PORT_LINE_EXPLANATION = {
    "`0Port - If you must use a non-standard interrupt,",
    "`0Dorvex can be configured for IRQs 0-15. The ",
    "`0port# indicates the chosen comport Follow this with ",
    "`0the port address in hex. Afterward put the IRQ in ",
    "`0decimal. For an example if comport 3 at irq 15 and ",
    "`0address $03E8 was needed use the following:",
    "`$PORT3 03E8 15",
};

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

// An answer of fd:5 gives "DEVICE1 fd:5". Enter alone also removes an earlier DEVICE1 line.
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

// A key other than Y or N also removes an earlier TELNET line, which brings back the behaviour
// described here for an unset key.
constexpr std::array<std::string_view, 6> TELNET_EXPLANATION = {
    "`0Telnet - Y: a socket line always speaks telnet. N: never,",
    "`0for a clean 8-bit socket (an SSH caller's, for instance).",
    "`0Any other key writes nothing: a socket the BBS hands",
    "`0over then speaks telnet and a connect-back line does",
    "`0not.",
    "",
};
}  // namespace

// The answer is joined straight onto file_text, so its last blank is needed: "SYSOPFIRST " and Ann
// give "SYSOPFIRST Ann". Enter alone still writes the key and so replaces an earlier name with an
// empty one.
extern const std::array<NodeQuestion, 3> NAME_QUESTIONS = {{
    {"Enter Sysop First Name", AnswerKind::TEXT, "SYSOPFIRST "},
    {"Enter Sysop Last Name", AnswerKind::TEXT, "SYSOPLAST "},
    {"Enter BBS Name", AnswerKind::TEXT, "BBSNAME "},
}};

// The array order is the order of asking and of adding keys new to the file. Keys are compared in
// upper case but written as spelled here, so an earlier "LOCKBAUD 19200" becomes "LockBaud 38400"
// in the same place. The spans only refer to the arrays above, which must therefore live as long
// as this table.
extern const std::array<NodePage, 10> NODE_PAGES = {{
    {BBS_TYPE_EXPLANATION, {"Enter BBS Type", AnswerKind::TEXT, "BBSTYPE "}},
    {COM_PORT_EXPLANATION, {"Enter Comport", AnswerKind::TEXT_IF_GIVEN, "COMPORT "}},
    {FOSSIL_EXPLANATION, {"Fossil? Y/N", AnswerKind::YES_NO, "FOSSIL"}},
    {XFOSSIL_EXPLANATION, {"XFossil? Y/N", AnswerKind::YES_NO, "XFOSSIL"}},
    {LOCKED_RATE_EXPLANATION, {"Enter locked baud rate", AnswerKind::TEXT_IF_GIVEN, "LockBaud "}},
    {PORT_LINE_EXPLANATION,
     {"Enter Port Address (With the word port)", AnswerKind::TEXT_IF_GIVEN, ""}},
    {COLOR1_EXPLANATION, {"Color1? Y/N", AnswerKind::YES_NO, "Color1"}},
    {MONO_EXPLANATION, {"Mono? Y/N", AnswerKind::YES_NO, "Mono"}},
    {CALLER_LINE_EXPLANATION, {"Enter Caller's Line", AnswerKind::TEXT_IF_GIVEN, "DEVICE1 "}},
    {TELNET_EXPLANATION, {"Telnet? Y/N", AnswerKind::ON_OFF, "TELNET "}},
}};
