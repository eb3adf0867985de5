// The emulated PC, the UART driver, the front end and the door's state put
// back to their start before and after every comm test, with scripted host
// lines plugged into the COM ports the test asks for.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "comm/comm.h"
#include "comm/uart_driver.h"
#include "doorcore/door_state.h"
#include "platform/pc/com_ports.h"
#include "platform/console/console.h"
#include "platform/pc/port_bus.h"
#include "platform/pc/software_interrupts.h"
#include "tests/platform/pc/scripted_line.h"

class CommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_everything();
        console_start(PresenterKind::HEADLESS);
        comm_set_port_table(BUILT_IN_PORT_TABLE);
    }
    void TearDown() override
    {
        uart_close_all();
        reset_everything();
        console_stop();
    }

    static void reset_everything()
    {
        set_software_interrupt_hook({});
        pc_reset();
        uart_reset_slots();
        comm_reset_defaults();
        door = DoorState{};
    }

    // A scripted line in COM n; the port keeps it.
    static ScriptedLine* plug(int com_number)
    {
        auto owned = std::make_unique<ScriptedLine>();
        ScriptedLine* line = owned.get();
        com_ports_use_line(com_number, std::move(owned));
        return line;
    }

    // True when a console row holds the text.
    static bool screen_shows(const std::string& text)
    {
        for (int row = 1; row <= SCREEN_ROWS; ++row)
            if (console_row_text(row).find(text) != std::string::npos)
                return true;
        return false;
    }
};
