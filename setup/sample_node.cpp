// The installed sample node.
//
// Deliberate: the binary's own place is asked first, so a package built for
// one prefix and unpacked under another still names the node it brought.
#include "setup/sample_node.h"

#include <system_error>

namespace {

constexpr const char* SAMPLE_NODE_BESIDE_BINARY = "../share/ruxslab/sample-node";

}  // namespace

// The sample node's directory.
std::filesystem::path sample_node_directory()
{
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = (binary.parent_path() / SAMPLE_NODE_BESIDE_BINARY).lexically_normal();
        if (std::filesystem::exists(beside / "RUXSLAB.DAT", error))
            return beside;
    }
    return RUX_SAMPLE_NODE;
}
