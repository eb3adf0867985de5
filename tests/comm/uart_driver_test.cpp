// The internal driver against the emulated UART and 8259s: the rings, the
// divisor, vectors and masks, close, purge and ports outside 1..4.
#include "comm/uart_driver.h"

#include <string>

#include "platform/pc/interrupt_controller.h"
#include "platform/pc/port_bus.h"
#include "tests/comm/comm_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// Exercises the interrupt-driven UART driver against emulated hardware, from the ring buffers down
// to the interrupt controller masks. Bytes given to the scripted line raise interrupts, the
// handler moves them into the slot's input ring, and uart_read takes them out; writes go the other
// way through the output ring. Tests mask the IRQ or disable interrupts to hold work back, then
// let it run and look at the line, the slot and the registers. One fixture starts with port 1
// open, the other leaves opening to the test so that wiring, vectors and masks can be set first.
std::string pattern(std::size_t length)
{
    std::string text(length, '\0');
    // The values repeat after 251 bytes, which does not divide 2048, so data shifted by a whole
    // ring differs from what was expected.
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(i * 7 % 251);
    return text;
}

class UartDriverTest : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        line = plug(1);
        // The line is plugged before the open, and the rate and framing are set after it; the
        // tests below count on 2048-byte rings and 38400 8N1.
        ASSERT_TRUE(uart_open(1, 2048, 2048));
        uart_set_line(1, 38400, 8, 'N', 1);
    }

    std::string read_all()
    {
        std::string text;
        // Reads make room in the ring, which lets a held-back line deliver more, so this can
        // return far more than one ring's worth.
        while (uart_char_waiting(1))
            text.push_back(static_cast<char>(uart_read(1)));
        return text;
    }

    FakeHost host;
    ScriptedLine* line = nullptr;
};

// A full ring lowers RTS, so what it cannot take stays in the line and comes
// in as reads make room: nothing is lost, whatever the size of the burst.
TEST_F(UartDriverTest, InputRingTakes2048BytesAndTheLineKeepsTheRest)
{
    std::string text = pattern(10000);
    line->arrive(text);
    EXPECT_TRUE(uart_slot(1).in_full);
    EXPECT_TRUE(uart_char_waiting(1));  // a full ring counts as waiting
    // The handler has run inside arrive: 2048 bytes are in the ring and 7952 still wait in the
    // line behind the lowered RTS.
    EXPECT_EQ(line->input.size(), 10000u - 2048u);
    EXPECT_EQ(com_ports_uart(1).modem_control & MCR_RTS, 0);
    EXPECT_EQ(read_all(), text);
    EXPECT_TRUE(uart_slot(1).in_empty);
    EXPECT_NE(com_ports_uart(1).modem_control & MCR_RTS, 0);
    line->arrive("n");
    EXPECT_EQ(read_all(), "n");
}

// A ring of one byte still loses nothing: RTS goes down before each byte.
TEST_F(UartDriverTest, OneByteRingTakesABurstByteByByte)
{
    // SetUp has already opened the slot, and an open slot refuses a second open.
    uart_close(1);
    ASSERT_TRUE(uart_open(1, 1, 16));
    uart_set_line(1, 38400, 8, 'N', 1);
    line->arrive("burst");
    EXPECT_EQ(read_all(), "burst");
}

TEST_F(UartDriverTest, ReadOnEmptyRingAnswersZeroAndChangesNothing)
{
    // Zero is also a valid data byte, so only uart_char_waiting tells an empty ring from a
    // received NUL.
    EXPECT_EQ(uart_read(1), 0);
    EXPECT_TRUE(uart_slot(1).in_empty);
    EXPECT_EQ(uart_slot(1).in_tail, 0);
    EXPECT_EQ(uart_slot(1).in_head, 0);
}

TEST_F(UartDriverTest, OutputRingHolds2048BytesWhileTheIrqIsMasked)
{
    // Bit 4 masks IRQ 4, the IRQ of port 1. The handler cannot run, so written bytes stay in the
    // ring.
    port_out(PIC_MASTER_MASK, port_in(PIC_MASTER_MASK) | 0x10);
    std::string text = pattern(2048);
    for (char c : text)
        uart_write_wait(1, static_cast<std::uint8_t>(c));
    EXPECT_TRUE(uart_slot(1).out_full);
    EXPECT_TRUE(line->sent.empty());
    // Unmasking lets the pending interrupt through at once, and the whole ring is sent before
    // port_out returns.
    port_out(PIC_MASTER_MASK, port_in(PIC_MASTER_MASK) & ~0x10);
    EXPECT_EQ(line->sent, text);
    EXPECT_TRUE(uart_slot(1).out_empty);
    uart_drain(1);
    // With nothing left to send, the transmitter interrupt must be off again.
    EXPECT_EQ(com_ports_uart(1).interrupt_enable & IER_THR_EMPTY, 0);
}

TEST_F(UartDriverTest, BytesGoBothWaysThroughTheHandler)
{
    for (char c : std::string("out"))
        uart_write_wait(1, static_cast<std::uint8_t>(c));
    uart_drain(1);
    EXPECT_EQ(line->sent, "out");
    line->arrive("in");
    EXPECT_EQ(read_all(), "in");
    // A bit left here would mean a missing end of interrupt, and the controller would hold back
    // further interrupts of that level.
    EXPECT_EQ(pic_master_registers().in_service, 0);
}

// With the IRQ masked, input and output conditions pile up; one entry of the
// handler serves them all, rescanning until none is left.
TEST_F(UartDriverTest, HandlerServesEveryPendingConditionBeforeItsEnd)
{
    constexpr std::uint16_t MASTER_MASK = 0x21;
    constexpr std::uint8_t IRQ4 = 0x10;
    port_out(MASTER_MASK, port_in(MASTER_MASK) | IRQ4);
    uart_write_wait(1, 'z');
    line->arrive("ab");
    EXPECT_TRUE(line->sent.empty());

    // The handler is called by hand below, so interrupts are turned off first, as the processor
    // does on a real entry.
    interrupts_disable();
    uart_interrupt();

    EXPECT_EQ(line->sent, "z");
    EXPECT_EQ(read_all(), "ab");
    // The UART itself reports nothing pending, so the single call served both the output and the
    // input condition.
    EXPECT_EQ(port_in(0x3F8 + UART_INTERRUPT_ID), IIR_NO_INTERRUPT);
    EXPECT_EQ(pic_master_registers().in_service, 0);
}

// A UART an earlier program left with its FIFOs on shows the FIFO bits and a
// character time-out for received data; the handler neither stalls on these
// values nor loses the condition behind them.
TEST_F(UartDriverTest, FifoBitsLeftOnNeitherStallNorLoseACondition)
{
    // The interrupt ID address is the FIFO control register when written, which is how the FIFOs
    // get turned on here.
    port_out(0x3F8 + UART_INTERRUPT_ID, FCR_ENABLE_FIFOS);
    line->arrive("xyz");
    EXPECT_EQ(read_all(), "xyz");
    for (char c : std::string("ok"))
        uart_write_wait(1, static_cast<std::uint8_t>(c));
    uart_drain(1);
    EXPECT_EQ(line->sent, "ok");
    // With FIFOs on, the idle value carries extra bits, so a handler that compared the whole byte
    // with IIR_NO_INTERRUPT would not see that it was done.
    EXPECT_EQ(port_in(0x3F8 + UART_INTERRUPT_ID), IIR_FIFOS_ENABLED | IIR_NO_INTERRUPT);
}

TEST_F(UartDriverTest, SetLineProgramsDivisorFramingAndModemControl)
{
    const UartModel& uart = com_ports_uart(1);
    // 115200 / 38400 is 3. The line control of 0x03 below means 8 data bits, no parity and one
    // stop bit.
    EXPECT_EQ(uart.divisor, 3);
    EXPECT_EQ(uart.line_control, 0x03);
    // OUT2 matters as much as DTR and RTS: on a PC it gates the UART's interrupt onto the bus.
    EXPECT_EQ(uart.modem_control, MCR_DTR | MCR_RTS | MCR_OUT2);
    EXPECT_EQ(uart.interrupt_enable, IER_RECEIVED_DATA | IER_LINE_STATUS | IER_MODEM_STATUS);
    ASSERT_FALSE(line->rates.empty());
    EXPECT_EQ(line->rates.back(), 38400u);
    uart_set_line(1, 2400, 7, 'e', 2);
    EXPECT_EQ(uart.divisor, 48);
    // Even parity (0x18), two stop bits (0x04) and 7 data bits (0x02); the parity letter works in
    // lower case too.
    EXPECT_EQ(uart.line_control, 0x18 | 0x04 | 0x02);
}

TEST_F(UartDriverTest, PurgeWithLowerCaseBEmptiesBothRings)
{
    line->arrive("abc");
    uart_purge(1, 'b');
    EXPECT_FALSE(uart_char_waiting(1));
    EXPECT_TRUE(uart_slot(1).out_empty);
    EXPECT_EQ(uart_slot(1).in_head, 0);
}

TEST_F(UartDriverTest, CloseLeavesDtrRtsAndOut2Raised)
{
    uart_close(1);
    EXPECT_FALSE(uart_slot(1).open);
    // DTR (1), RTS (2) and OUT2 (8). Keeping DTR up means that closing the port does not signal a
    // hang-up to the caller's side.
    EXPECT_EQ(com_ports_uart(1).modem_control, 0x0B);
    // IRQ 4 uses vector 8 + 4 = 0x0C. It held no handler before the open, and the close puts that
    // back.
    EXPECT_EQ(get_interrupt_vector(0x0C), nullptr);
    EXPECT_NE(port_in(PIC_MASTER_MASK) & 0x10, 0);
}

TEST_F(UartDriverTest, StatusTestsReadTheUart)
{
    EXPECT_FALSE(uart_cts_low(1));
    EXPECT_FALSE(uart_transmitter_busy(1));
    EXPECT_TRUE(uart_carrier(1));
    // Note the opposite senses: uart_cts_low turns true when the signal falls, uart_carrier turns
    // false.
    line->set_cts(false);
    line->set_carrier(false);
    EXPECT_TRUE(uart_cts_low(1));
    EXPECT_FALSE(uart_carrier(1));
}

struct DivisorCase {
    std::uint32_t rate;
    std::uint16_t divisor;
};

TEST(UartDivisor, FollowsTheClampedRate)
{
    // Rates are clamped to 300..115200 before dividing: 0 and 299 give 115200 / 300 = 384. Without
    // the upper limit 230400 would divide to 0. The last row would be negative as a signed 32-bit
    // number, yet must still count as high.
    constexpr DivisorCase cases[] = {
        {0, 384},     {299, 384},  {300, 384},   {2400, 48},   {9600, 12},    {19200, 6},
        {38400, 3},   {57600, 2},  {115200, 1},  {230400, 1},  {4000000000u, 1},
    };
    for (const DivisorCase& test : cases)
        EXPECT_EQ(uart_divisor(test.rate), test.divisor) << test.rate;
}

// Does nothing when called; its address serves as a recognisable earlier vector that the driver
// has to put back.
void sentinel_handler() {}

class UartVectorTest : public CommTest {
protected:
    FakeHost host;
};

TEST_F(UartVectorTest, Irq15UsesVector77hAndBothMasks)
{
    // Both controllers start fully masked, so any bit found clear later was cleared by the open.
    port_out(PIC_MASTER_MASK, 0xFF);
    port_out(PIC_SLAVE_MASK, 0xFF);
    // Sets the wiring of the emulated hardware; uart_set_port below tells the driver the same
    // address and IRQ, and the two must agree.
    com_ports_wire(1, 0x3F8, 15, "");
    plug(1);
    uart_set_port(1, 0x3F8, 15);
    ASSERT_TRUE(uart_open(1, 2048, 2048));
    // IRQs 8 to 15 start at vector 0x70, so IRQ 15 lands on 0x70 + 7 = 0x77.
    EXPECT_EQ(get_interrupt_vector(0x77), uart_interrupt);
    EXPECT_EQ(port_in(PIC_SLAVE_MASK) & 0x80, 0);
    // Bit 2 of the master is the cascade input; while it is masked, nothing from the slave gets
    // through.
    EXPECT_EQ(port_in(PIC_MASTER_MASK) & 0x04, 0);
    uart_close(1);
    EXPECT_NE(port_in(PIC_SLAVE_MASK) & 0x80, 0);
    // The close masks IRQ 15 only. The cascade stays open because other slave IRQs depend on it.
    EXPECT_EQ(port_in(PIC_MASTER_MASK) & 0x04, 0);
    EXPECT_EQ(get_interrupt_vector(0x77), nullptr);
}

TEST_F(UartVectorTest, Irq15DeliversReceivedBytesThroughTheSlave)
{
    com_ports_wire(1, 0x3F8, 15, "");
    ScriptedLine* line = plug(1);
    uart_set_port(1, 0x3F8, 15);
    ASSERT_TRUE(uart_open(1, 2048, 2048));
    uart_set_line(1, 9600, 8, 'N', 1);
    line->arrive("hi");
    EXPECT_EQ(uart_read(1), 'h');
    EXPECT_EQ(uart_read(1), 'i');
    // An interrupt through the slave needs an end of interrupt at both controllers, so both are
    // checked.
    EXPECT_EQ(pic_slave_registers().in_service, 0);
    EXPECT_EQ(pic_master_registers().in_service, 0);
}

TEST_F(UartVectorTest, TwoSlotsOnOneIrqShareTheHandler)
{
    // Set before the first open, so that this is the vector the driver finds and must restore.
    set_interrupt_vector(0x0C, sentinel_handler);
    ScriptedLine* first = plug(1);
    ScriptedLine* third = plug(3);
    ASSERT_TRUE(uart_open(1, 2048, 2048));
    ASSERT_TRUE(uart_open(3, 2048, 2048));
    uart_set_line(1, 9600, 8, 'N', 1);
    uart_set_line(3, 9600, 8, 'N', 1);
    // Both raise data while interrupts are off: one edge, both served.
    interrupts_disable();
    first->arrive("1");
    third->arrive("3");
    interrupts_enable();
    EXPECT_EQ(uart_read(1), '1');
    EXPECT_EQ(uart_read(3), '3');
    uart_close(1);
    // Port 3 still uses IRQ 4, so closing port 1 must leave the handler and the mask alone; only
    // the last close restores them.
    EXPECT_EQ(get_interrupt_vector(0x0C), uart_interrupt);
    EXPECT_EQ(port_in(PIC_MASTER_MASK) & 0x10, 0);
    uart_close(3);
    EXPECT_EQ(get_interrupt_vector(0x0C), sentinel_handler);
    EXPECT_NE(port_in(PIC_MASTER_MASK) & 0x10, 0);
}

TEST_F(UartVectorTest, PortsOutsideOneToFourDoNothing)
{
    EXPECT_FALSE(uart_open(0, 2048, 2048));
    EXPECT_FALSE(uart_open(5, 2048, 2048));
    EXPECT_EQ(uart_read(5), 0);
    EXPECT_FALSE(uart_char_waiting(0));
    EXPECT_FALSE(uart_carrier(5));
    EXPECT_FALSE(uart_cts_low(5));
    EXPECT_FALSE(uart_transmitter_busy(5));
    // Nothing to compare here: the check is that the write and the drain return instead of waiting
    // on a port that does not exist.
    uart_write_wait(5, 'x');
    uart_drain(5);
}

// PORTn can give any 8-bit IRQ: above 15 the open is refused and neither a
// vector nor a mask is touched.
TEST_F(UartVectorTest, IrqAbove15IsRefusedAndTouchesNothing)
{
    for (std::uint8_t irq : {std::uint8_t{16}, std::uint8_t{200}, std::uint8_t{255}}) {
        plug(1);
        uart_set_port(1, 0x3F8, irq);
        // The masks are read anew on each pass, just before the open, to show that the refused
        // open changes neither.
        std::uint8_t master_mask = port_in(PIC_MASTER_MASK);
        std::uint8_t slave_mask = port_in(PIC_SLAVE_MASK);
        EXPECT_FALSE(uart_open(1, 2048, 2048)) << int{irq};
        EXPECT_FALSE(uart_slot(1).open);
        EXPECT_EQ(port_in(PIC_MASTER_MASK), master_mask);
        EXPECT_EQ(port_in(PIC_SLAVE_MASK), slave_mask);
        // All 256 vectors are searched because a vector worked out from a large IRQ could wrap in
        // 8 bits: for 255, 0x70 + 247 is 359, which becomes 103.
        for (int vector = 0; vector < 256; ++vector)
            EXPECT_NE(get_interrupt_vector(static_cast<std::uint8_t>(vector)), uart_interrupt);
        EXPECT_FALSE(uart_char_waiting(1));
        uart_write_wait(1, 'x');
    }
}

TEST_F(UartVectorTest, OpenSlotCannotBeOpenedTwice)
{
    plug(2);
    ASSERT_TRUE(uart_open(2, 2048, 2048));
    // The refusal protects the slot in use; a caller who wants other ring sizes has to close it
    // first.
    EXPECT_FALSE(uart_open(2, 2048, 2048));
}

}  // namespace
