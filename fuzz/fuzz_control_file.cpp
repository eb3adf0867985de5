// Fuzzes the control-file reader with whatever RUX.CTL holds.
#include "config/configuration.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    fuzz_write_file("RUX.CTL", {reinterpret_cast<const char*>(data), size});
    fuzz_run([] { read_configuration("RUX.CTL"); });
    return 0;
}
