// The installed sample node.
//
// Deliberate: the binary's own place is asked first, so a package built for
// one prefix and unpacked under another still names the node it brought.
#include "setup/sample_node.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* SAMPLE_NODE_BESIDE_BINARY = "../share/ruxslab/sample-node";

}  // namespace

// The sample node's directory.
std::string sample_node_directory()
{
    std::error_code error;
    std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path beside = binary.parent_path() / SAMPLE_NODE_BESIDE_BINARY;
        if (std::filesystem::is_directory(beside, error))
            return beside.lexically_normal().string();
    }
    return RUX_SAMPLE_NODE;
}
