// The 8250 register model: identification priority, the THR-empty rules,
// status reads that clear, OUT2 gating, DLAB and the divisor.
#include "platform/pc/uart_model.h"

#include <gtest/gtest.h>

#include "tests/platform/pc/scripted_line.h"

namespace {

// Runs the UART register model against a ScriptedLine and checks the registers, the interrupt
// identification and the interrupt output. SetUp attaches the line, makes its notifications call
// uart_model_line_event, and raises DTR and RTS, without which no input would be taken. Line
// changes then reach the model through the listener, and the program's side through read and write
// at register offsets. Several register reads clear what they report, so tests look at the model's
// fields where a read would disturb the state.
class UartModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uart_model_attach(uart, &line);
        line.set_listener([this] { uart_model_line_event(uart); });
        write(UART_MODEM_CONTROL, MCR_DTR | MCR_RTS);
    }

    std::uint8_t read(std::uint16_t offset) { return uart_model_read(uart, offset); }
    void write(std::uint16_t offset, std::uint8_t value) { uart_model_write(uart, offset, value); }

    // Every condition at once: a line error, a received byte, THR empty and
    // a modem-status change.
    void raise_every_condition()
    {
        // Enabling the THR-empty interrupt is itself what raises that condition; the byte and the
        // carrier drop raise two more through the listener. The overrun is set in the fields by
        // hand since the scripted line cannot produce one, and so needs the recompute.
        write(UART_INTERRUPT_ENABLE, IER_THR_EMPTY);
        line.arrive("x");
        line.set_carrier(false);
        uart.line_status |= LSR_OVERRUN;
        uart.line_status_pending = true;
        uart_model_recompute(uart);
    }

    // Declared before uart, so it is destroyed after the model that was given its address.
    ScriptedLine line;
    UartModel uart;
};

struct PriorityCase {
    std::uint8_t enabled;
    std::uint8_t identification;
};

TEST_F(UartModelTest, IdentificationFollowsPriorityOfEnabledConditions)
{
    // The conditions stay raised throughout; the rows take away the highest enabled one in turn,
    // so the next in priority must show.
    constexpr PriorityCase cases[] = {
        {IER_ALL, IIR_LINE_STATUS},
        {IER_RECEIVED_DATA | IER_THR_EMPTY | IER_MODEM_STATUS, IIR_RECEIVED_DATA},
        {IER_THR_EMPTY | IER_MODEM_STATUS, IIR_THR_EMPTY},
        {IER_MODEM_STATUS, IIR_MODEM_STATUS},
        {0, IIR_NO_INTERRUPT},
    };
    raise_every_condition();
    for (const PriorityCase& test : cases) {
        // Set in the field because a register write with the THR-empty bit would raise that
        // condition anew; identification is read from its field because reading IIR can clear it.
        uart.interrupt_enable = test.enabled;
        uart_model_recompute(uart);
        EXPECT_EQ(uart.identification, test.identification) << "IER " << int(test.enabled);
    }
}

TEST_F(UartModelTest, ThrEmptyIsRaisedByIerWriteAndClearedByReadingIir)
{
    write(UART_INTERRUPT_ENABLE, IER_THR_EMPTY);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_THR_EMPTY);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_NO_INTERRUPT);
    // The bit is already set, yet writing it again raises the condition once more: the write
    // counts, not a change of the bit.
    write(UART_INTERRUPT_ENABLE, IER_THR_EMPTY);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_THR_EMPTY);
}

TEST_F(UartModelTest, ThrEmptyIsNotRaisedByIerWriteWithoutBitOne)
{
    write(UART_INTERRUPT_ENABLE, IER_RECEIVED_DATA);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_NO_INTERRUPT);
}

TEST_F(UartModelTest, WritingThrSendsTheByteAndRaisesThrEmptyWhenItEmpties)
{
    write(UART_INTERRUPT_ENABLE, IER_THR_EMPTY);
    // Uses up the THR-empty raised by the enable above, so that the one seen at the end can only
    // come from the byte sent.
    read(UART_INTERRUPT_ID);
    write(UART_DATA, 'A');
    EXPECT_EQ(line.sent, "A");
    EXPECT_NE(read(UART_LINE_STATUS) & LSR_THR_EMPTY, 0);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_THR_EMPTY);
}

TEST_F(UartModelTest, ReadingLsrClearsErrorsAndLineStatusCondition)
{
    raise_every_condition();
    uart.interrupt_enable = IER_LINE_STATUS;
    uart_model_recompute(uart);
    // The first read returns the overrun and clears it together with the pending condition; the
    // second finds no error bits.
    EXPECT_NE(read(UART_LINE_STATUS) & LSR_OVERRUN, 0);
    EXPECT_EQ(read(UART_LINE_STATUS) & LSR_ERRORS, 0);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_NO_INTERRUPT);
}

TEST_F(UartModelTest, ReadingMsrClearsDeltasButKeepsLineState)
{
    write(UART_INTERRUPT_ENABLE, IER_MODEM_STATUS);
    line.set_carrier(false);
    EXPECT_EQ(uart.identification, IIR_MODEM_STATUS);
    // Kept in a variable because the read clears the delta bits: the next three checks must look
    // at one and the same read.
    std::uint8_t status = read(UART_MODEM_STATUS);
    EXPECT_NE(status & MSR_DELTA_DCD, 0);
    EXPECT_EQ(status & MSR_DCD, 0);
    EXPECT_NE(status & MSR_CTS, 0);
    EXPECT_EQ(read(UART_MODEM_STATUS) & MSR_DELTAS, 0);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_NO_INTERRUPT);
}

TEST_F(UartModelTest, ReadingRbrTakesBytesInOrderAndClearsDataReady)
{
    write(UART_INTERRUPT_ENABLE, IER_RECEIVED_DATA);
    // RBR holds one byte: 'a' moves in and 'b' stays on the line until 'a' is read.
    line.arrive("ab");
    EXPECT_EQ(uart.identification, IIR_RECEIVED_DATA);
    EXPECT_EQ(read(UART_DATA), 'a');
    EXPECT_EQ(uart.identification, IIR_RECEIVED_DATA);  // refilled from the host
    EXPECT_EQ(read(UART_DATA), 'b');
    EXPECT_EQ(read(UART_LINE_STATUS) & LSR_DATA_READY, 0);
    EXPECT_EQ(read(UART_INTERRUPT_ID), IIR_NO_INTERRUPT);
}

// RTS is the flow control towards the line: while it is low the line keeps
// its bytes (a byte already in RBR stays readable), and raising it brings
// the next one in.
TEST_F(UartModelTest, ReceiverTakesFromTheLineOnlyWhileRtsIsRaised)
{
    write(UART_INTERRUPT_ENABLE, IER_RECEIVED_DATA);
    write(UART_MODEM_CONTROL, MCR_DTR);
    line.arrive("abc");
    EXPECT_EQ(read(UART_LINE_STATUS) & LSR_DATA_READY, 0);
    EXPECT_EQ(line.input.size(), 3u);
    write(UART_MODEM_CONTROL, MCR_DTR | MCR_RTS);
    EXPECT_EQ(uart.identification, IIR_RECEIVED_DATA);
    // Raising RTS brought 'a' into RBR. With RTS low again, reading 'a' fetches nothing after it,
    // so "bc" stays on the line.
    write(UART_MODEM_CONTROL, MCR_DTR);
    EXPECT_EQ(read(UART_DATA), 'a');
    EXPECT_EQ(read(UART_LINE_STATUS) & LSR_DATA_READY, 0);
    EXPECT_EQ(line.input.size(), 2u);
    write(UART_MODEM_CONTROL, MCR_DTR | MCR_RTS);
    EXPECT_EQ(read(UART_DATA), 'b');
    EXPECT_EQ(read(UART_DATA), 'c');
}

TEST_F(UartModelTest, Out2GatesTheInterruptLine)
{
    write(UART_INTERRUPT_ENABLE, IER_RECEIVED_DATA);
    line.arrive("a");
    // SetUp raised DTR and RTS only, so the received byte is identified but does not drive the
    // output. Closing the gate later drops the output and leaves the condition pending.
    EXPECT_FALSE(uart.interrupt_output);
    write(UART_MODEM_CONTROL, MCR_DTR | MCR_RTS | MCR_OUT2);
    EXPECT_TRUE(uart.interrupt_output);
    write(UART_MODEM_CONTROL, MCR_DTR | MCR_RTS);
    EXPECT_FALSE(uart.interrupt_output);
    EXPECT_EQ(uart.identification, IIR_RECEIVED_DATA);
}

TEST_F(UartModelTest, DivisorLatchSharesDataAndIerAndSetsTheLineRate)
{
    write(UART_INTERRUPT_ENABLE, IER_MODEM_STATUS);
    // While DLAB is set, the data and IER offsets reach the two divisor bytes, so 0x80 is not sent
    // and the IER keeps its value.
    write(UART_LINE_CONTROL, LCR_DLAB | 0x03);
    write(UART_DATA, 0x80);
    write(UART_INTERRUPT_ENABLE, 0x01);
    EXPECT_EQ(read(UART_DATA), 0x80);
    EXPECT_EQ(read(UART_INTERRUPT_ENABLE), 0x01);
    EXPECT_TRUE(line.rates.empty());
    EXPECT_TRUE(line.sent.empty());
    // Clearing DLAB is what passes the rate on, so a half-written divisor never reaches the line.
    // 0x01 and 0x80 make 0x180 = 384, and 115200 / 384 = 300.
    write(UART_LINE_CONTROL, 0x03);
    EXPECT_EQ(read(UART_INTERRUPT_ENABLE), IER_MODEM_STATUS);
    ASSERT_EQ(line.rates.size(), 1u);
    EXPECT_EQ(line.rates[0], 115200u / 0x180);
}

TEST(UartModelWithoutLine, ShowsNoCarrierNoCtsAndSendsNowhere)
{
    UartModel uart;
    uart_model_attach(uart, nullptr);
    // With no line the byte is dropped, but THR still reads empty, so a program polling for it
    // does not wait forever.
    uart_model_write(uart, UART_DATA, 'A');
    EXPECT_EQ(uart_model_read(uart, UART_MODEM_STATUS) & (MSR_DCD | MSR_CTS), 0);
    EXPECT_NE(uart_model_read(uart, UART_LINE_STATUS) & LSR_THR_EMPTY, 0);
}

}  // namespace
