// Fuzzes the local ANSI interpreter; the input is split in two calls so that
// sequences cut between calls are exercised too.
#include "console/ansi_local.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    fuzz_run([text] {
        console_set_window(1, 1, 80, 24);
        ansi_reset();
        std::size_t half = text.size() / 2;
        ansi_local_text(text.substr(0, half));
        for (char character : text.substr(half))
            ansi_local_char(character);
    });
    return 0;
}
