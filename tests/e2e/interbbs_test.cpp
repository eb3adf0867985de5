// Two boards on this host share their walls over FTN echomail with real FTN
// software, set up as the README's recipes say: crashmail is each board's
// tosser and binkd its mailer, on local TCP ports; board A is the README's
// 21:1/100 and B its hub 21:1/1, each wall a point of its board (21:1/100.1,
// 21:1/1.1) and a link of the area FSX_DAT. B's tosser packs its wall's mail
// in ZIP bundles, A's leaves plain packets. Callers on the real door write
// lines; the tossers and mailers carry them; `ruxwall ftn import` puts them
// on the other board's walls. An IBOL message posted with crashwrite, as
// another board's script posts it, travels the same way. The import also
// runs as the shipped cron line and systemd service run it.
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "tests/e2e/door_node.h"

namespace {

// Absolute paths, since start_program runs them with execv, which does not search PATH.
constexpr std::string_view CRASHMAIL = "/usr/bin/crashmail";
constexpr std::string_view CRASHWRITE = "/usr/bin/crashwrite";
constexpr std::string_view BINKD = "/usr/sbin/binkd";
constexpr std::string_view ZIP = "/usr/bin/zip";  // crashmail's packer, for B's bundles

std::string ruxwall_binary()
{
    // The environment wins over the path compiled in, so a test run can point at another build
    // without recompiling.
    const char* binary = std::getenv("RUXWALL_BINARY");
    return binary != nullptr ? binary : RUXWALL_PATH;
}

// A TCP port free on the loopback interface just now.
int free_port()
{
    const int socket_descriptor = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the empty initialiser, which makes bind choose an unused one;
    // getsockname then writes the chosen number back into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(socket_descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    // The number is only looked up here: the socket is closed so that the board's mailer can bind
    // the port itself later.
    close(socket_descriptor);
    return ntohs(address.sin_port);
}

// Starts a program in a directory, its output into a file there.
pid_t start_program(const std::string& directory, const std::vector<std::string>& command, const std::string& log)
{
    const pid_t child = fork();
    if (child == 0) {
        // This runs in the child alone, so the test program's own directory does not change. _exit
        // leaves without running the exit handlers or flushing the buffers copied from the parent
        // by fork.
        if (chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        // Opened after the chdir, so a relative log name would land in the new directory. Append
        // mode lets the mailer and the programs run beside it share one log without overwriting
        // each other.
        std::FILE* output = std::fopen(log.c_str(), "a");
        dup2(fileno(output), 1);
        dup2(fileno(output), 2);
        // execv wants a null-terminated array of plain char pointers. They point into the child's
        // copy of command, which lives until the program replaces it.
        std::vector<char*> arguments;
        for (const std::string& word : command) {
            arguments.push_back(const_cast<char*>(word.c_str()));
        }
        arguments.push_back(nullptr);
        execv(arguments[0], arguments.data());
        // Reached only when execv fails; 127 is the shell's code for a command that could not be
        // found.
        _exit(127);
    }
    return child;
}

// Runs a program to its end; its exit code.
int run_program(const std::string& directory, const std::vector<std::string>& command, const std::string& log)
{
    int status = 0;
    waitpid(start_program(directory, command, log), &status, 0);
    // A program ended by a signal gets 128 plus the signal number, as in a shell: SIGKILL, 9,
    // gives 137. A crash can therefore not pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One board: one directory that is its node (the door's directory) and
// crashmail's and binkd's, which run in it with paths relative to it, so
// that a deep directory cuts none of them and the paths a flow file lists
// are found from the node as well.
struct Board {
    std::string name;  // "A"
    int node = 0;      // 100: the board is 21:1/node, its wall 21:1/node.1
    std::string root;
    int port = 0;
    std::string packer;  // for its wall point: "" plain packets, "ZIP" bundles
    // -1 until set_up starts the mailer. The destructor must check for it, because kill with -1
    // would signal every process the user may reach.
    pid_t mailer = -1;

    std::string path(const std::string& name) const { return root + "/" + name; }
    std::string address() const { return "21:1/" + std::to_string(node); }
    std::string wall_address() const { return address() + ".1"; }
    std::string log() const { return path("programs.log"); }
    // The wall point's directory in the outbound: "outbound/00010064.pnt".
    std::string point_directory() const
    {
        char name[16];
        std::snprintf(name, sizeof name, "%04x%04x.pnt", 1, node);
        return path("outbound/" + std::string(name));
    }
};

// The README's recipes are for board 21:1/100 with its hub 21:1/1, its FTN
// files in the spool directory and binkd on the port, calling the hub.
constexpr std::string_view README_SPOOL = "/var/spool/ftn/";
constexpr std::string_view README_BOARD = "21:1/100";
constexpr std::string_view README_HUB = "21:1/1";
constexpr std::string_view README_PORT = "iport 24554";
constexpr std::string_view README_HUB_HOST = "hub.example.net:24554";
constexpr std::string_view CRASHMAIL_RECIPE = "; /var/spool/ftn/crashmail.prefs";
constexpr std::string_view BINKD_RECIPE = "# /etc/binkd/binkd.conf";
// What the tests add to binkd's settings: a log in the board's file only,
// and one try per poll.
constexpr std::string_view BINKD_TEST_LINES = "loglevel 4\nconlog 0\ntry 1\n";

// Every copy of the text replaced.
void replace_all(std::string& text, std::string_view from, std::string_view to)
{
    for (std::size_t place = text.find(from); place != std::string::npos; place = text.find(from, place + to.size())) {
        text.replace(place, from.size(), to);
    }
}

// The README's indented block that begins with the line, without its indent.
std::string readme_block(std::string_view first_line)
{
    std::ifstream readme(README_PATH);
    std::string block;
    for (std::string line; std::getline(readme, line);) {
        if (block.empty() && line != "    " + std::string(first_line)) {
            continue;
        }
        if (!line.starts_with("    ")) {
            break;
        }
        block += line.substr(4) + "\n";
    }
    EXPECT_FALSE(block.empty()) << "no block \"" << first_line << "\" in the README";
    return block;
}

// A README recipe as one board runs it: the spool is the board's directory
// (relative paths, which crashmail keeps short), the board's address is its
// own and the hub's the other board's, the ports are theirs, and the wall
// point's packer is the board's.
std::string board_recipe(std::string_view first_line, const Board& board, const Board& other)
{
    std::string text = readme_block(first_line);
    replace_all(text, README_SPOOL, "");
    replace_all(text, README_BOARD, "{BOARD}");  // first: the hub's address is the start of the board's
    replace_all(text, README_HUB, other.address());
    replace_all(text, "{BOARD}", board.address());
    replace_all(text, README_PORT, "iport " + std::to_string(board.port));
    replace_all(text, README_HUB_HOST, "127.0.0.1:" + std::to_string(other.port));
    replace_all(text, "NODE " + board.wall_address() + " \"\"", "NODE " + board.wall_address() + " \"" + board.packer + "\"");
    return text;
}

class InterBbs : public ::testing::Test {
protected:
    InterBbs()
    {
        for (std::string_view program : {CRASHMAIL, CRASHWRITE, BINKD, ZIP}) {
            EXPECT_TRUE(std::filesystem::exists(program)) << program << " is missing: scripts/install-dependencies";
        }
        a = {"A", 100, root.file_path("a"), free_port(), ""};
        b = {"B", 1, root.file_path("b"), free_port(), "ZIP"};
        set_up(a, b);
        set_up(b, a);
    }
    ~InterBbs() override
    {
        for (Board* board : {&a, &b}) {
            if (board->mailer > 0) {
                kill(board->mailer, SIGTERM);
                waitpid(board->mailer, nullptr, 0);
            }
        }
    }

    // The board's directories, settings, node and listening mailer.
    void set_up(Board& board, const Board& other)
    {
        for (const char* directory : {"inbound", "inbound-unsecure", "inbound-temp", "outbound", "temp", "bad",
                                      "bbs"}) {
            std::filesystem::create_directories(board.path(directory));
        }
        write_file(board.path("crashmail.prefs"), board_recipe(CRASHMAIL_RECIPE, board, other));
        write_file(board.path("binkd.cfg"), board_recipe(BINKD_RECIPE, board, other) + std::string(BINKD_TEST_LINES));
        write_file(board.path("RUXSLAB.DAT"),
                   dos_lines({".\\", LOG_FILE, ANSI_WALL, ASCII_WALL, ANSI_LAST_LINE, ASCII_LAST_LINE,
                              ANSI_OLD_WALL, ASCII_OLD_WALL}));
        for (std::string_view file : {LOG_FILE, ANSI_WALL, ASCII_WALL}) {
            write_file(board.path("" + std::string(file)), "");
        }
        write_control_file(board, "stdio");
        board.mailer = start_program(board.root, {std::string(BINKD), "-s", "binkd.cfg"}, board.log());
    }

    // The node's RUX.CTL, the caller on the device; the wall tool reads it too.
    static void write_control_file(const Board& board, const std::string& device)
    {
        write_file(board.path("RUX.CTL"),
                   dos_lines({"BBSTYPE DOORSYS", "DEVICE1 " + device, "FTNAREA FSX_DAT",
                              "FTNADDRESS " + board.wall_address(), "FTNUPLINK " + board.address(),
                              "FTNPASSWORD SECRET", "FTNTOSS " + board.path("inbound"),
                              "FTNOUTBOUND " + board.path("outbound"), "FTNSOURCE Board " + board.name}));
    }

    // A caller on the board's door adds the coded line.
    void add_line(const Board& board, std::string_view coded_line)
    {
        CallerLine caller;
        write_control_file(board, caller.device());
        write_file(board.path("bbs/DOOR.SYS"), door_sys("John Doe", 60).contents);
        PtyTerminal sysop(ruxslab_binary(), {"/P" + board.path("bbs")}, board.root);
        ASSERT_TRUE(caller.wait_for_text(MENU_LAST_ENTRY, START_TIMEOUT)) << screens(sysop, caller);
        caller.send("A");
        ASSERT_TRUE(caller.wait_for_text("Enter your line")) << screens(sysop, caller);
        caller.send(std::string(coded_line) + "\rY");
        ASSERT_TRUE(caller.wait_for_text("Add Another Line?")) << screens(sysop, caller);
        caller.send("NQ");
        ASSERT_EQ(sysop.wait_for_exit(), 0) << screens(sysop, caller);
    }

    void toss(const Board& board, bool without_security = false)
    {
        std::vector<std::string> command = {std::string(CRASHMAIL), "SETTINGS", "crashmail.prefs", "TOSS"};
        if (without_security) {
            command.push_back("NOSECURITY");
        }
        ASSERT_EQ(run_program(board.root, command, board.log()), 0) << read_file(board.log());
    }

    // The board's mailer calls the other's and exchanges what waits.
    void poll(const Board& board, const Board& other)
    {
        // -P queues a call to the other board, -p makes one pass and exits, and -c runs the
        // calling side only. The other board's listening mailer answers, so both must have been
        // set up.
        ASSERT_EQ(run_program(board.root, {std::string(BINKD), "-c", "-p", "-P", other.address(), "binkd.cfg"},
                              board.log()),
                  0)
            << read_file(board.path("binkd.log")) << read_file(board.log());
    }

    // `ruxwall ftn import` in the board's node directory; its exit code.
    int import(const Board& board)
    {
        return run_program(board.root, {ruxwall_binary(), "ftn", "import"}, board.log());
    }

    std::string wall_file(const Board& board, std::string_view name)
    {
        return read_file(board.path("" + std::string(name)));
    }

    // The paths a wall point's flow file lists, copied aside.
    std::vector<std::string> copy_listed_files(const Board& board)
    {
        std::vector<std::string> copies;
        std::ifstream flow(board.point_directory() + "/00000001.flo");
        for (std::string line; std::getline(flow, line);) {
            const std::string path = (std::filesystem::path(board.root) / line.substr(1)).string();
            copies.push_back(path + ".copy");
            std::filesystem::copy_file(path, copies.back());
        }
        return copies;
    }

    TemporaryDirectory root;
    Board a;
    Board b;
};

TEST_F(InterBbs, LinesTravelBothWaysOnceAndNeverBack)
{
    // A to B, in bright blue and red.
    ASSERT_NO_FATAL_FAILURE(add_line(a, "`9Hello `4from A"));
    ASSERT_NO_FATAL_FAILURE(toss(a));
    EXPECT_FALSE(std::filesystem::exists(a.point_directory())) << "no echo back to A's wall";
    ASSERT_NO_FATAL_FAILURE(poll(a, b));
    ASSERT_NO_FATAL_FAILURE(toss(b));
    const std::vector<std::string> copies = copy_listed_files(b);
    ASSERT_FALSE(copies.empty()) << read_file(b.path("crashmail.log"));
    EXPECT_TRUE(read_file(copies.front()).starts_with("PK\x03\x04")) << "B's tosser bundles its wall's mail";
    EXPECT_EQ(import(b), 0) << read_file(b.log());
    EXPECT_EQ(wall_file(b, ASCII_WALL), "Hello from A\r\n");
    EXPECT_EQ(wall_file(b, ANSI_WALL), "\x1b[1;34mHello \x1b[0;31mfrom A\r\n");
    EXPECT_EQ(wall_file(b, LOG_FILE), "JOHN DOE (Board A) : Hello from A\r\n");

    // B to A.
    ASSERT_NO_FATAL_FAILURE(add_line(b, "`$Hi `%from B"));
    ASSERT_NO_FATAL_FAILURE(toss(b));
    ASSERT_NO_FATAL_FAILURE(poll(b, a));
    ASSERT_NO_FATAL_FAILURE(toss(a));
    EXPECT_EQ(import(a), 0) << read_file(a.log());
    EXPECT_EQ(wall_file(a, ASCII_WALL), "Hello from A\r\nHi from B\r\n");
    EXPECT_EQ(wall_file(a, LOG_FILE), "JOHN DOE : Hello from A\r\nJOHN DOE (Board B) : Hi from B\r\n");
    EXPECT_EQ(import(b), 0) << read_file(b.log());
    EXPECT_EQ(wall_file(b, ASCII_WALL), "Hello from A\r\nHi from B\r\n") << "B's own line came back";

    // Another board's script posts on B with crashwrite; it reaches A.
    write_file(b.path("script.txt"), "Author: Scripter\r\nSource: Board C\r\nOneliner: |12From |14a script\r\n");
    ASSERT_EQ(run_program(b.root,
                          {std::string(CRASHWRITE), "DIR", "inbound", "FROMNAME", "Scripter", "FROMADDR",
                           b.address(), "TONAME", "IBBS1LINE", "SUBJECT", "InterBBS Oneliner", "AREA", "FSX_DAT",
                           "ORIGIN", "Board C", "TEXT", "script.txt"},
                          b.log()),
              0);
    ASSERT_NO_FATAL_FAILURE(toss(b, true));
    ASSERT_NO_FATAL_FAILURE(poll(b, a));
    ASSERT_NO_FATAL_FAILURE(toss(a));
    EXPECT_EQ(import(a), 0) << read_file(a.log());
    EXPECT_EQ(wall_file(a, ASCII_WALL), "Hello from A\r\nHi from B\r\nFrom a script\r\n");
    EXPECT_TRUE(wall_file(a, ANSI_WALL).ends_with("\r\n\x1b[1;31mFrom \x1b[1;33ma script\r\n"));
    EXPECT_TRUE(wall_file(a, LOG_FILE).ends_with("\r\nScripter (Board C) : From a script\r\n"));
    EXPECT_EQ(import(b), 0) << read_file(b.log());
    EXPECT_EQ(wall_file(b, ASCII_WALL), "Hello from A\r\nHi from B\r\nFrom a script\r\n");

    // A second import, and B's first packet delivered to B's wall again, add nothing.
    const std::string a_walls = wall_file(a, ANSI_WALL) + wall_file(a, ASCII_WALL) + wall_file(a, LOG_FILE);
    EXPECT_EQ(import(a), 0);
    EXPECT_EQ(wall_file(a, ANSI_WALL) + wall_file(a, ASCII_WALL) + wall_file(a, LOG_FILE), a_walls);
    std::string flow;
    for (const std::string& copy : copies) {
        flow += "^" + copy + "\n";
    }
    write_file(b.point_directory() + "/00000001.flo", flow);
    const std::string b_walls = wall_file(b, ANSI_WALL) + wall_file(b, ASCII_WALL) + wall_file(b, LOG_FILE);
    EXPECT_EQ(import(b), 0) << read_file(b.log());
    EXPECT_EQ(wall_file(b, ANSI_WALL) + wall_file(b, ASCII_WALL) + wall_file(b, LOG_FILE), b_walls);
}

// A node whose wall point has many IBOL lines waiting in its outbound.
class WaitingLines : public ::testing::Test {
protected:
    // 20 packets of 50 lines make 1000 lines, numbered 0 to 999.
    static constexpr int PACKETS = 20;
    static constexpr int LINES_PER_PACKET = 50;

    WaitingLines() { seed_node(); }

    // The node as a run of the import first finds it: empty walls, the
    // packets and the flow file that lists them.
    void seed_node()
    {
        std::filesystem::create_directories(node.file_path("outbound/00010065.pnt"));
        write_file(node.file_path("RUXSLAB.DAT"), dos_lines({".\\", LOG_FILE, ANSI_WALL, ASCII_WALL, ANSI_LAST_LINE,
                                                             ASCII_LAST_LINE, ANSI_OLD_WALL, ASCII_OLD_WALL}));
        for (std::string_view file : {LOG_FILE, ANSI_WALL, ASCII_WALL, ANSI_LAST_LINE, ASCII_LAST_LINE}) {
            write_file(node.file_path(std::string(file)), "");
        }
        write_control_file({});
        std::string flow;
        for (int packet = 0; packet < PACKETS; ++packet) {
            const std::string path = node.file_path("outbound/" + std::to_string(packet) + ".pkt");
            write_file(path, packet_of_lines(packet));
            flow += "^" + path + "\n";
        }
        write_file(node.file_path("outbound/00010065.pnt/00000001.flo"), flow);
    }

    // The node seeded again with nothing left of earlier runs.
    void reseed_node()
    {
        for (const auto& entry : std::filesystem::directory_iterator(node.path())) {
            std::filesystem::remove_all(entry.path());
        }
        seed_node();
    }

    // Starts the import again and again, killing each a little later than
    // the one before, until one finishes; the exit status of that one, and
    // how many were killed.
    std::pair<int, int> import_killed_until_it_finishes()
    {
        int kills = 0;
        int status = 0;
        // Steps finer than a millisecond: a packet's lines go in at once, so
        // a whole import takes only some milliseconds.
        for (useconds_t delay_us = 500; delay_us < 2'000'000; delay_us += 700) {
            const pid_t import = start_program(node.path(), {ruxwall_binary(), "ftn", "import"}, node.file_path("log"));
            usleep(delay_us);
            if (waitpid(import, &status, WNOHANG) == import) {
                break;
            }
            kill(import, SIGKILL);
            waitpid(import, &status, 0);
            ++kills;
        }
        return {status, kills};
    }

    // The files of the node that only a run in progress should have: the
    // journal and the copies written beside a file before a rename.
    std::string files_of_unfinished_runs() const
    {
        std::string names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(node.path())) {
            const std::string name = entry.path().filename().string();
            if (name == "RUXFTN.JNL" || name.ends_with(".new")) {
                names += entry.path().string() + "\n";
            }
        }
        return names;
    }

    // The node's RUX.CTL with the FTN keys and the extra lines.
    void write_control_file(const std::vector<std::string>& extra_lines)
    {
        std::vector<std::string> lines = {"FTNAREA FSX_DAT",
                                          "FTNADDRESS 21:1/101.1",
                                          "FTNUPLINK 21:1/101",
                                          "FTNTOSS " + node.file_path("toss"),
                                          "FTNOUTBOUND " + node.file_path("outbound"),
                                          "FTNSOURCE Board B"};
        lines.insert(lines.end(), extra_lines.begin(), extra_lines.end());
        write_file(node.file_path("RUX.CTL"), dos_lines(std::vector<std::string_view>(lines.begin(), lines.end())));
    }

    // A packet of IBOL messages from 21:1/100.1, one line each.
    static std::string packet_of_lines(int packet)
    {
        // The packet header is 58 bytes long, and the messages follow it directly.
        std::string bytes(58, '\0');
        // Packet words are little-endian, low byte first.
        const auto put_word = [&bytes](std::size_t offset, int value) {
            bytes[offset] = static_cast<char>(value & 0xFF);
            bytes[offset + 1] = static_cast<char>(value >> 8);
        };
        // The word at offset 0x12 is the packet type, 2.
        put_word(0x12, 2);
        for (int line = 0; line < LINES_PER_PACKET; ++line) {
            const std::string number = std::to_string(packet * LINES_PER_PACKET + line);
            // The explicit length keeps the zero byte in the type word, which a plain literal
            // would lose. Twelve bytes of addresses, attributes and cost follow, then the date, 19
            // characters and a zero. Receiver, sender, subject and text each end in a zero byte as
            // well.
            bytes += std::string("\x02\0", 2) + std::string(12, '\0') + "22 Dec 26  07:36:41" + '\0' +
                     "IBBS1LINE" + '\0' + "Somebody" + '\0' + "InterBBS Oneliner" + '\0' +
                     "AREA:FSX_DAT\r\x01MSGID: 21:1/100.1 " + number + "\rAuthor: Somebody\rSource: Board A\r"
                     "Oneliner: |12line " + number + "\r * Origin: Board A (21:1/100.1)\r" + '\0';
        }
        // A zero word where the next message's type would stand ends the packet.
        return bytes + std::string(2, '\0');
    }

    // The walls and the log hold every waiting line once, in order, and
    // nothing else.
    void expect_every_line_once()
    {
        std::string ascii;
        std::string ansi;
        std::string log;
        for (int number = 0; number < PACKETS * LINES_PER_PACKET; ++number) {
            ascii += "line " + std::to_string(number) + "\r\n";
            ansi += "\x1b[1;31mline " + std::to_string(number) + "\r\n";
            log += "Somebody (Board A) : line " + std::to_string(number) + "\r\n";
        }
        EXPECT_EQ(read_file(node.file_path(std::string(ASCII_WALL))), ascii);
        EXPECT_EQ(read_file(node.file_path(std::string(ANSI_WALL))), ansi);
        EXPECT_EQ(read_file(node.file_path(std::string(LOG_FILE))), log);
    }

    TemporaryDirectory node;
};

TEST_F(WaitingLines, KillsAtAnyPointLoseNothingAndAddNothingTwice)
{
    // A loaded machine may oversleep the kills and let an import run to its
    // end early; the seeding is done again until a run was killed often.
    constexpr int ROUNDS = 20;
    int kills = 0;
    for (int round = 0; round < ROUNDS && kills <= 3 && !HasFailure(); ++round) {
        if (round > 0) {
            reseed_node();
        }
        const auto [status, round_kills] = import_killed_until_it_finishes();
        kills = round_kills;
        ASSERT_TRUE(WIFEXITED(status)) << "the import never finished";
        EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(node.file_path("log"));
        EXPECT_EQ(run_program(node.path(), {ruxwall_binary(), "ftn", "import"}, node.file_path("log")), 0);
        expect_every_line_once();
        EXPECT_FALSE(std::filesystem::exists(node.file_path("outbound/00010065.pnt/00000001.flo")));
        EXPECT_EQ(files_of_unfinished_runs(), "");
    }
    EXPECT_GT(kills, 3);
}

TEST_F(WaitingLines, AuthorAndBoardShownOnTheWallsAndThePageWhenTheNodeAsks)
{
    write_control_file({"FTNSHOWAUTHOR ON"});
    EXPECT_EQ(run_program(node.path(), {ruxwall_binary(), "ftn", "import"}, node.file_path("log")), 0)
        << read_file(node.file_path("log"));
    EXPECT_TRUE(read_file(node.file_path(std::string(ASCII_WALL))).ends_with("\r\nline 999 - Somebody (Board A)\r\n"));
    EXPECT_TRUE(read_file(node.file_path(std::string(ANSI_WALL)))
                    .ends_with("\r\n\x1b[1;31mline 999\x1b[1;30m - Somebody (Board A)\r\n"));
    EXPECT_EQ(run_program(node.path(), {ruxwall_binary(), "html", "--output", node.file_path("wall.html")},
                          node.file_path("log")),
              0)
        << read_file(node.file_path("log"));
    EXPECT_NE(read_file(node.file_path("wall.html"))
                  .find("<span class=\"f12\">line 999</span><span class=\"f8\"> - Somebody (Board A)</span>"),
              std::string::npos);
}

// A shipped example of examples/ftn/ with this node and this build's wall
// tool in place of the installed ones.
std::string ftn_example(const std::string& name, const std::string& node_directory)
{
    std::string text = read_file(std::string(EXAMPLES_PATH) + "/ftn/" + name);
    EXPECT_FALSE(text.empty()) << name;
    replace_all(text, "/bbs/doors/ruxslab", node_directory);
    replace_all(text, "/usr/bin/ruxwall", ruxwall_binary());
    return text;
}

TEST_F(WaitingLines, TheShippedCronLineRunsTheImport)
{
    std::string entry;
    std::istringstream lines(ftn_example("ruxwall-ftn-import.cron", node.path()));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && !line.starts_with("#")) {
            entry = line;
        }
    }
    // Five times, the user, then the command for the shell.
    std::istringstream fields(entry);
    std::string field;
    for (int skipped = 0; skipped < 6 && fields >> field; ++skipped) {
    }
    EXPECT_EQ(field, "bbs") << entry;
    std::string command;
    std::getline(fields >> std::ws, command);
    EXPECT_EQ(run_program("/", {"/bin/sh", "-c", command}, node.file_path("log")), 0) << read_file(node.file_path("log"));
    expect_every_line_once();
}

TEST_F(WaitingLines, TheShippedServiceRunsTheImport)
{
    std::string directory;
    std::vector<std::string> command;
    std::istringstream lines(ftn_example("ruxwall-ftn-import.service", node.path()));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("WorkingDirectory=")) {
            directory = line.substr(line.find('=') + 1);
        } else if (line.starts_with("ExecStart=")) {
            std::istringstream words(line.substr(line.find('=') + 1));
            for (std::string word; words >> word;) {
                command.push_back(word);
            }
        }
    }
    ASSERT_FALSE(command.empty());
    EXPECT_EQ(run_program(directory, command, node.file_path("log")), 0) << read_file(node.file_path("log"));
    expect_every_line_once();
}

TEST_F(WaitingLines, ImportAndRemoveShareTheWallLock)
{
    // Lines seeded on the walls are removed one by one while the import
    // adds: a rewrite that took no notice of the import would lose lines.
    constexpr int SEEDS = 15;
    std::string seeds;
    for (int seed = 0; seed < SEEDS; ++seed) {
        // The x closes the number, so that a match for "seed 1x" does not also hit "seed 10x".
        seeds += "seed " + std::to_string(seed) + "x\r\n";
    }
    for (std::string_view file : {ANSI_WALL, ASCII_WALL}) {
        write_file(node.file_path(std::string(file)), seeds);
    }
    // Not waited for here, so that the removals below run while the import is adding lines.
    const pid_t import = start_program(node.path(), {ruxwall_binary(), "ftn", "import"}, node.file_path("log"));
    for (int seed = 0; seed < SEEDS; ++seed) {
        // Each removal must succeed, so one that finds the walls locked has to wait its turn and
        // not give up.
        EXPECT_EQ(run_program(node.path(), {ruxwall_binary(), "remove", "--match", "seed " + std::to_string(seed) + "x"},
                              node.file_path("log")),
                  0)
            << read_file(node.file_path("log"));
    }
    int status = 0;
    // The log is complete only after the import has ended as well.
    waitpid(import, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << read_file(node.file_path("log"));
    const std::string log = read_file(node.file_path(std::string(LOG_FILE)));
    std::string removals;
    std::string imported;
    // Splits the log into lines, keeping the CR LF, which every line must have. Those starting
    // with SYSOP come from the removals, the others from the import.
    for (std::size_t start = 0; start < log.size();) {
        const std::size_t end = log.find("\r\n", start) + 2;
        (log.compare(start, 5, "SYSOP") == 0 ? removals : imported) += log.substr(start, end - start);
        start = end;
    }
    // Removals and imports are mixed in the log in no fixed order, so it is cut down to the
    // imported lines before the exact comparison. The walls are compared as they are: a seed left
    // behind would fail it.
    write_file(node.file_path(std::string(LOG_FILE)), imported);
    expect_every_line_once();
    // Each of the 15 removals logs exactly one line.
    EXPECT_EQ(std::count(removals.begin(), removals.end(), '\n'), SEEDS);
}

}  // namespace
