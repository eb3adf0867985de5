// Fuzzes one drop-file reader (chosen at build time by DROP_BBS_TYPE and
// DROP_FILE_NAME) with whatever its drop file holds.
#include "config/drop_file.h"
#include "doorcore/door_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    fuzz_write_file(DROP_FILE_NAME, {reinterpret_cast<const char*>(data), size});
    fuzz_run([] {
        door.bbs_type = DROP_BBS_TYPE;
        read_drop_file();
    });
    return 0;
}
