// ZIP bundles, opened with libzip: every tosser packs its ZIP mail with an
// ordinary zip program, and a library that knows the format in all its forms
// is safer than a reader of our own, let alone an external program.
//
// Deliberate: directories in the archive are passed over, every file entry
// is taken as a packet whatever its name (the packet reader decides), and an
// entry is read only up to the size its directory gives, bounded, so a
// hostile archive cannot make the import take unbounded memory.
#include "ftn/bundle.h"

#include <zip.h>

#include <memory>

namespace {

constexpr std::string_view ZIP_MAGIC = "PK\x03\x04";

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The archive opened over the bytes, or null.
std::unique_ptr<zip_t, ArchiveCloser> open_archive(std::string_view bytes)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (source && !archive) {
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return std::unique_ptr<zip_t, ArchiveCloser>(archive);
}

// One entry's bytes; an error text when it cannot be read whole.
std::string read_entry(zip_t* archive, zip_uint64_t index, const zip_stat_t& stat, std::string& bytes)
{
    if ((stat.valid & ZIP_STAT_SIZE) == 0 || stat.size > BUNDLE_ENTRY_LIMIT) {
        return "bundle entry too large";
    }
    std::unique_ptr<zip_file_t, EntryCloser> entry(zip_fopen_index(archive, index, 0));
    if (!entry) {
        return std::string("bundle entry does not unpack: ") + zip_strerror(archive);
    }
    bytes.resize(stat.size);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const zip_int64_t read = zip_fread(entry.get(), bytes.data() + filled, bytes.size() - filled);
        if (read <= 0) {
            return "bundle entry cut short";
        }
        filled += static_cast<std::size_t>(read);
    }
    return {};
}

}  // namespace

// The ZIP magic at the front.
bool is_zip_bundle(std::string_view bytes)
{
    return bytes.starts_with(ZIP_MAGIC);
}

// Every file entry of the archive.
BundleReading read_zip_bundle(std::string_view bytes)
{
    BundleReading reading;
    auto archive = open_archive(bytes);
    if (!archive) {
        reading.error = "not a readable ZIP archive";
        return reading;
    }
    const zip_int64_t entries = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t index = 0; index < entries; ++index) {
        zip_stat_t stat;
        const auto entry_index = static_cast<zip_uint64_t>(index);
        if (zip_stat_index(archive.get(), entry_index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0) {
            reading.error = "bundle entry unreadable";
            return reading;
        }
        std::string_view name = stat.name;
        if (name.ends_with('/')) {
            continue;
        }
        BundledPacket packet{std::string(name), {}};
        reading.error = read_entry(archive.get(), entry_index, stat, packet.bytes);
        if (!reading.error.empty()) {
            return reading;
        }
        reading.packets.push_back(std::move(packet));
    }
    return reading;
}
