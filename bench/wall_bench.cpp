// wall_bench PATH-TO-RUXWALL: the wall tool measured from outside on big
// walls in a scratch node directory: the time and peak memory of the web
// page of a 256 MB wall of door-written lines beside cat of the same file,
// and the peak memory of the last lines of a 1 GB wall (sparse, so it costs
// no disk) beside cat's. Prints rows of door_bench's table.
//
// Deliberate choices:
// - Peak memory is the child's ru_maxrss from wait4, so only the measured
//   process counts.
// - The 1 GB wall is all NUL bytes, each drawn as a blank cell: the reader
//   does its full work on every byte, and the rows it keeps stay blank.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t DOOR_WALL_BYTES = 256u << 20;
constexpr off_t SPARSE_WALL_BYTES = off_t{1} << 30;
constexpr double MEGABYTE = 1e6;
constexpr double KILOBYTES_PER_MEGABYTE = 1024;

struct ChildRun {
    double seconds = 0;
    double peak_megabytes = 0;
};

// Runs the command in the directory, its output to /dev/null; its time and
// peak memory.
ChildRun run_child(const fs::path& directory, const std::vector<std::string>& command)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(command[0] + " " + command[1] + " failed");
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            usage.ru_maxrss / KILOBYTES_PER_MEGABYTE};
}

// A node directory whose ANSI wall is the given file.
void make_node(const fs::path& directory)
{
    fs::create_directories(directory);
    std::ofstream(directory / "RUXSLAB.DAT", std::ios::binary)
        << "./\r\nRUXSLAB.LOG\r\nGRAFITTI.ANS\r\nGRAFITTI.ASC\r\nLASTLINE.ANS\r\nLASTLINE.ASC\r\n"
           "OLDGRAF.ANS\r\nOLDGRAF.ASC\r\n";
}

// The wall as doors write it: coloured lines, numbered.
void write_door_wall(const fs::path& path)
{
    std::ofstream wall(path, std::ios::binary);
    std::size_t written = 0;
    for (std::size_t n = 0; written < DOOR_WALL_BYTES; ++n) {
        const std::string line = "\x1b[1;33mA line of the wall, with colour, \x1b[0;36mnumber " +
                                 std::to_string(n) + "\r\n";
        wall << line;
        written += line.size();
    }
}

void print_row(const char* name, double value, const char* unit, const char* reference,
               double reference_value)
{
    std::printf("| %s | %.2f | %s | %s | %.2f |\n", name, value, unit, reference, reference_value);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: wall_bench PATH-TO-RUXWALL\n");
        return 2;
    }
    const std::string ruxwall = fs::absolute(argv[1]).string();
    std::string scratch_template = (fs::temp_directory_path() / "wall_bench.XXXXXX").string();
    if (mkdtemp(scratch_template.data()) == nullptr) {
        std::perror("wall_bench: mkdtemp");
        return 1;
    }
    const fs::path scratch = scratch_template;
    try {
        const fs::path big = scratch / "big";
        make_node(big);
        write_door_wall(big / "GRAFITTI.ANS");
        const ChildRun page = run_child(big, {ruxwall, "html", "--output", "page.html"});
        const ChildRun cat = run_child(big, {"cat", "GRAFITTI.ANS"});
        const double megabytes = DOOR_WALL_BYTES / MEGABYTE;
        print_row("ruxwall html of a 256 MB wall, rate", megabytes / page.seconds, "MB/s",
                  "cat of the same wall", megabytes / cat.seconds);
        print_row("ruxwall html of a 256 MB wall, peak memory", page.peak_megabytes, "MB",
                  "cat of the same wall", cat.peak_megabytes);
        fs::remove(big / "GRAFITTI.ANS");

        const fs::path sparse = scratch / "sparse";
        make_node(sparse);
        const int wall = open((sparse / "GRAFITTI.ANS").c_str(), O_WRONLY | O_CREAT, 0644);
        if (wall < 0 || ftruncate(wall, SPARSE_WALL_BYTES) != 0)
            throw std::runtime_error("cannot make the 1 GB wall");
        close(wall);
        const ChildRun last = run_child(sparse, {ruxwall, "ansi", "--last", "10"});
        const ChildRun sparse_cat = run_child(sparse, {"cat", "GRAFITTI.ANS"});
        print_row("ruxwall ansi --last 10 of a 1 GB wall, peak memory", last.peak_megabytes, "MB",
                  "cat of the same wall", sparse_cat.peak_megabytes);
        print_row("ruxwall ansi --last 10 of a 1 GB wall, time", last.seconds, "s",
                  "cat of the same wall", sparse_cat.seconds);
    } catch (const std::exception& error) {
        fs::remove_all(scratch);
        std::fprintf(stderr, "wall_bench: %s\n", error.what());
        return 1;
    }
    fs::remove_all(scratch);
    return 0;
}
