// The COM port wiring on the port bus: where a rewired UART answers, and the
// IRQ line that two UARTs drive together.
#include "platform/pc/com_ports.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/pc/interrupt_controller.h"
#include "platform/pc/port_bus.h"
#include "tests/platform/pc/scripted_line.h"

namespace {

constexpr std::uint16_t COM1_BASE = 0x3F8;
constexpr std::uint16_t COM3_BASE = 0x3E8;
constexpr std::uint8_t COM1_IRQ_BIT = 0x10;  // IRQ 4, which COM3 shares
constexpr std::uint8_t FLOATING_BUS = 0xFF;

class ComPortsTest : public ::testing::Test {
protected:
    void SetUp() override { pc_reset(); }
    void TearDown() override { pc_reset(); }

    static void plug(int com_number) { com_ports_use_line(com_number, std::make_unique<ScriptedLine>()); }

    // The UART at base raises its output (THR empty, enabled, OUT2) or
    // lowers it.
    static void drive_output(std::uint16_t base, bool up)
    {
        port_out(base + UART_MODEM_CONTROL, MCR_OUT2);
        port_out(base + UART_INTERRUPT_ENABLE, up ? IER_THR_EMPTY : 0);
    }

    static bool irq4_requested() { return (pic_master_registers().request & COM1_IRQ_BIT) != 0; }
};

// More rewirings than the bus has room for ports that are never given back.
TEST_F(ComPortsTest, ARewiredPortAnswersOnlyAtItsNewBase)
{
    constexpr int REWIRINGS = 12;
    for (int i = 0; i < REWIRINGS; ++i) {
        auto base = static_cast<std::uint16_t>(0x500 + 0x10 * i);
        com_ports_wire(1, base, 4, "");
        plug(1);
        port_out(base + UART_SCRATCH, static_cast<std::uint8_t>(i));
        EXPECT_EQ(port_in(base + UART_SCRATCH), i) << "base " << base;
        if (i > 0) {
            EXPECT_EQ(port_in(base - 0x10 + UART_SCRATCH), FLOATING_BUS) << "old base " << base - 0x10;
        }
    }
    EXPECT_EQ(port_in(COM1_BASE + UART_SCRATCH), FLOATING_BUS);
}

TEST_F(ComPortsTest, TwoUartsOnOneIrqHoldItUpUntilBothLetGo)
{
    plug(1);
    plug(3);
    interrupts_disable();
    drive_output(COM1_BASE, true);
    EXPECT_TRUE(irq4_requested());
    drive_output(COM3_BASE, true);
    drive_output(COM1_BASE, false);
    EXPECT_TRUE(irq4_requested()) << "COM3 still holds the line";
    drive_output(COM3_BASE, false);
    EXPECT_FALSE(irq4_requested());
    drive_output(COM3_BASE, true);
    EXPECT_TRUE(irq4_requested());
    drive_output(COM3_BASE, false);
    interrupts_enable();
}

}  // namespace
