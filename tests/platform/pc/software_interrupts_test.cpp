// The answers of the emulated PC's BIOS and DOS, and the FOSSIL model over a
// scripted line.
#include "platform/pc/software_interrupts.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/pc/com_ports.h"
#include "platform/console/console.h"
#include "platform/pc/port_bus.h"
#include "tests/platform/pc/scripted_line.h"
#include "tests/support/fake_host.h"

namespace {

// Loads registers, issues a software interrupt and returns the registers as the handler left them,
// which is how the tests question the emulated BIOS, DOS and FOSSIL. CX stays at its default, so a
// test that needs it calls software_interrupt itself. The FOSSIL tests go through INT 14h to a
// ScriptedLine owned by the port table, where sent bytes, rates and purges can be seen and input
// or carrier changes be made.
Registers call(std::uint8_t number, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t dx = 0)
{
    Registers registers;
    registers.ax = ax;
    registers.bx = bx;
    registers.dx = dx;
    software_interrupt(number, registers);
    return registers;
}

TEST(SoftwareInterrupts, DosAnswersVersionFiveWithoutDesqview)
{
    // Function 30h puts the major version in AL and the minor in AH, so 0x0005 reads as 5.0.
    // Function 2Bh answers 0xFF for a date it rejects, which DESQview would not do for its own
    // check.
    EXPECT_EQ(call(0x21, 0x3000).ax, 0x0005);
    EXPECT_EQ(call(0x21, 0x3306).bx, 0x0005);
    EXPECT_EQ(call(0x21, 0x2B01).al(), 0xFF);
}

TEST(SoftwareInterrupts, NoWindowsAndVgaColour)
{
    EXPECT_EQ(call(0x2F, 0x1600).al(), 0x00);
    Registers ega = call(0x10, 0x1200, 0x0010);
    // An EGA or VGA BIOS overwrites the 0x10 passed in BL, so an unchanged BL would mean an older
    // adapter. BH 0 means colour.
    EXPECT_NE(ega.bl(), 0x10);
    EXPECT_EQ(ega.bh(), 0x00);
    EXPECT_EQ(call(0x10, 0x1130).cx, 16);
    // Bits 4 and 5 of the equipment word give the initial video mode; 2 is 80x25 colour.
    EXPECT_EQ((call(0x11, 0).ax >> 4) & 0x03, 2);
}

TEST(SoftwareInterrupts, UnknownCallsLeaveRegistersAlone)
{
    Registers registers = call(0x15, 0x1000, 0x1234, 0x5678);
    EXPECT_EQ(registers.ax, 0x1000);
    EXPECT_EQ(registers.bx, 0x1234);
    EXPECT_EQ(call(0x60, 0xABCD).ax, 0xABCD);
}

TEST(SoftwareInterrupts, CursorShapeReachesTheConsole)
{
    console_start(PresenterKind::HEADLESS);
    Registers registers;
    registers.ax = 0x0100;
    registers.cx = 0x0E0F;
    software_interrupt(0x10, registers);
    EXPECT_EQ(console_screen().cursor_start, 0x0E);
    EXPECT_EQ(console_screen().cursor_end, 0x0F);
    console_stop();
}

TEST(SoftwareInterrupts, IdleCallsGiveUpTheTimeSliceOnTheHost)
{
    // The fake host has to exist before the calls so that it counts them: one wait for INT 28h and
    // one for INT 2Fh function 1680h.
    FakeHost host;
    call(0x28, 0);
    EXPECT_EQ(call(0x2F, 0x1680).al(), 0x00);
    EXPECT_EQ(host.waits(), 2u);
}

class FossilModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc_reset();
        auto owned = std::make_unique<ScriptedLine>();
        // Ownership moves to the port table on the next line; this plain pointer is kept so that
        // the tests can still drive the line.
        line = owned.get();
        com_ports_use_line(2, std::move(owned));
    }
    void TearDown() override { pc_reset(); }

    // The function goes into AH and its argument into AL. FOSSIL ports count from 0, so the
    // default DX of 1 is COM2, where SetUp put the line.
    Registers fossil(std::uint8_t function, std::uint8_t al = 0, std::uint16_t dx = 1)
    {
        return call(0x14, static_cast<std::uint16_t>(function << 8 | al), 0, dx);
    }

    ScriptedLine* line = nullptr;
};

TEST_F(FossilModelTest, InitAnswersTheSignatureForAnOpenLine)
{
    EXPECT_EQ(fossil(0x04).ax, 0x1954);
}

TEST_F(FossilModelTest, PortsWithoutALineHaveNoFossil)
{
    console_start(PresenterKind::HEADLESS);
    // DX 0 is the port wired here to a path that cannot be opened, and DX 4 is a port that was
    // given no line.
    com_ports_wire(1, 0x3F8, 4, "/nonexistent/line");
    EXPECT_NE(fossil(0x04, 0, 0).ax, 0x1954);
    EXPECT_NE(fossil(0x04, 0, 4).ax, 0x1954);
    console_stop();
}

TEST_F(FossilModelTest, BytesGoBothWays)
{
    fossil(0x01, 'H');
    fossil(0x01, 'i');
    EXPECT_EQ(line->sent, "Hi");
    EXPECT_EQ(fossil(0x03).ah() & 0x01, 0);
    line->arrive("k");
    EXPECT_EQ(fossil(0x03).ah() & 0x01, 0x01);
    EXPECT_EQ(fossil(0x02).al(), 'k');
    EXPECT_EQ(fossil(0x03).ah() & 0x01, 0);
}

TEST_F(FossilModelTest, StatusShowsCarrier)
{
    EXPECT_NE(fossil(0x03).al() & 0x80, 0);
    line->set_carrier(false);
    EXPECT_EQ(fossil(0x03).al() & 0x80, 0);
}

TEST_F(FossilModelTest, RateCodesSetTheLineRate)
{
    // The top three bits of AL choose the rate: 0x23 has 001 for 38400, 0xE3 has 111 for 9600 and
    // 0x43 has 010 for 300. The low five bits are the same in all three.
    fossil(0x00, 0x23);
    fossil(0x00, 0xE3);
    fossil(0x00, 0x43);
    EXPECT_EQ(line->rates, (std::vector<std::uint32_t>{38400, 9600, 300}));
}

TEST_F(FossilModelTest, FlushAndPurgesReachTheLine)
{
    line->arrive("junk");
    fossil(0x0A);
    EXPECT_FALSE(line->input_waiting());
    fossil(0x09);
    EXPECT_EQ(line->output_purges, 1);
    fossil(0x08);
    EXPECT_EQ(line->flushes, 1);
}

TEST_F(FossilModelTest, TheFossilTakesTheLineTheUartWasUsing)
{
    constexpr std::uint16_t COM2_LINE_STATUS = 0x2F8 + UART_LINE_STATUS;
    // The UART takes bytes from the line only while RTS is raised, so without this write 'u' would
    // not reach its data register.
    port_out(0x2F8 + UART_MODEM_CONTROL, MCR_DTR | MCR_RTS);
    line->arrive("u");
    EXPECT_NE(port_in(COM2_LINE_STATUS) & LSR_DATA_READY, 0);
    EXPECT_EQ(port_in(0x2F8 + UART_DATA), 'u');
    EXPECT_EQ(fossil(0x04).ax, 0x1954);
    line->arrive("f");
    // After the FOSSIL's init the UART no longer takes input: 'f' must wait for function 02h.
    EXPECT_EQ(port_in(COM2_LINE_STATUS) & LSR_DATA_READY, 0);
    ASSERT_EQ(fossil(0x03).ah() & 0x01, 0x01);
    EXPECT_EQ(fossil(0x02).al(), 'f');
    fossil(0x01, 'x');
    EXPECT_EQ(line->sent, "x");
}

TEST_F(FossilModelTest, ReceiveDoesNotWaitForACallerWhoHasGone)
{
    // No input is queued and none can come without a carrier, so a receive that waited for a byte
    // would hang here.
    line->set_carrier(false);
    EXPECT_EQ(fossil(0x02).ah(), 0x80);
}

}  // namespace
