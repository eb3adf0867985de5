// The shared set-up of the fuzz targets.
#include "fuzz/fuzz_support.h"

#include <utility>

#include "comm/comm.h"
#include "console/ansi_local.h"
#include "doorcore/door_input.h"
#include "doorcore/door_output.h"
#include "doorcore/door_state.h"
#include "platform/host/clock.h"
#include "platform/console/console.h"
#include "platform/dos/file_store.h"
#include "platform/host/host_wait.h"
#include "platform/process/process.h"

namespace {

std::uint64_t fake_milliseconds = 0;
std::string refill_keys;
unsigned refills = 0;
constexpr unsigned REFILL_LIMIT = 1000;
std::function<void()> wait_action;

// The fake host's wait: time moves on, the target acts, and an empty
// keyboard is refilled.
void fake_wait(unsigned max_ms)
{
    fake_milliseconds += max_ms == 0 ? 1 : max_ms;
    if (wait_action)
        wait_action();
    if (refill_keys.empty() || console_key_waiting())
        return;
    if (++refills > REFILL_LIMIT)
        throw ProgramEnd(0);
    console_push_keys(refill_keys);
}

}  // namespace

// Headless console, a clock that moves only when the door waits, and the
// files in memory.
void fuzz_start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    set_file_store(FileStoreKind::MEMORY);
    set_default_presenter(PresenterKind::HEADLESS);
    console_start(PresenterKind::HEADLESS);
    set_clock_hooks({
        [] { return TimeOfDay{12, 0, static_cast<int>(fake_milliseconds / 1000 % 60), 0}; },
        [] { return DosDate{3, 7, 1995}; },
        [] { return fake_milliseconds; },
    });
    set_host_wait_hook(fake_wait);
    set_command_line({"ruxslab"});
}

// Puts one file into the memory store.
void fuzz_write_file(const std::string& name, std::string_view data)
{
    memory_store_write(name, data);
}

// Sets the keys that refill an empty keyboard.
void fuzz_refill_keys(std::string keys)
{
    refill_keys = std::move(keys);
}

// Sets what the target does at every wait.
void fuzz_on_wait(std::function<void()> action)
{
    wait_action = std::move(action);
}

// Runs the part on fresh state (a blank screen, no keys waiting, the ANSI
// interpreter at its start), at noon, and drops the end of the run it may
// cause; the files it found and made are gone afterwards. A run that started
// where the last one left the screen would not be repeatable.
void fuzz_run(const std::function<void()>& part)
{
    console_exchange_screen(ScreenModel{});
    console_take_keys();
    ansi_local = AnsiLocalState{};
    door = DoorState{};
    door_output = DoorOutputState{};
    caller_input_reset(caller_input, false);
    comm = CommState{};
    door.local_mode = true;
    refills = 0;
    fake_milliseconds = 0;
    try {
        part();
    } catch (const ProgramEnd&) {
    } catch (const RuntimeError&) {
    }
    set_file_store(FileStoreKind::MEMORY);
}
