// Fuzzes the line editor with typed keys, command stacking included: every
// byte is a key, and the lines are read until the keys are used up.
#include <string_view>

#include "doorcore/door_input.h"
#include "doorcore/door_state.h"
#include "fuzz/fuzz_support.h"
#include "platform/console/console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_start();
    fuzz_refill_keys("\x1b\r");
    std::string_view keys(reinterpret_cast<const char*>(data), size);
    fuzz_run([keys] {
        door.status_line_on = false;
        while (console_key_waiting())
            console_read_key();
        console_push_keys(keys);
        console_push_key('\r');
        while (console_key_waiting() || !door.stacked_input.empty())
            if (read_line().size() > 255)
                __builtin_trap();
    });
    return 0;
}
