// The 8259 pair: masks, the rising-edge latch, in-service priority,
// non-specific EOI and the cascade of IRQ 8-15 through IRQ 2.
#include "platform/pc/interrupt_controller.h"

#include <gtest/gtest.h>

namespace {

// Raises request lines on the emulated interrupt controller, writes its mask and command ports,
// and checks which vector pic_acknowledge hands out. The controller is state shared by the tests,
// so SetUp resets it and opens both masks, and TearDown resets it again. A test raises a line,
// asks whether a request is pending, acknowledges it and ends the service with an EOI. Expected
// vectors are 0x08 plus the IRQ on the master and 0x70 plus the IRQ less 8 on the slave.
class InterruptControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pic_reset();
        pic_write(PIC_MASTER_MASK, 0x00);
        pic_write(PIC_SLAVE_MASK, 0x00);
    }
    void TearDown() override { pic_reset(); }
};

TEST_F(InterruptControllerTest, MaskedRequestWaitsUntilUnmasked)
{
    // Bit 4 masks IRQ 4. The edge is still latched behind the mask, so opening it delivers 0x08 +
    // 4 = 0x0C without a second edge.
    pic_write(PIC_MASTER_MASK, 0x10);
    pic_set_line(4, true);
    EXPECT_FALSE(pic_request_pending());
    pic_write(PIC_MASTER_MASK, 0x00);
    EXPECT_EQ(pic_acknowledge(), 0x0C);
}

TEST_F(InterruptControllerTest, RequestIsLatchedOnTheRisingEdgeOnly)
{
    pic_set_line(4, true);
    EXPECT_EQ(pic_acknowledge(), 0x0C);
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    EXPECT_FALSE(pic_request_pending());  // still high: no new edge
    pic_set_line(4, false);
    pic_set_line(4, true);
    EXPECT_TRUE(pic_request_pending());
}

TEST_F(InterruptControllerTest, LineThatDropsBeforeBeingTakenClearsItsRequest)
{
    pic_set_line(3, true);
    pic_set_line(3, false);
    EXPECT_FALSE(pic_request_pending());
}

TEST_F(InterruptControllerTest, OnlyHigherPriorityIsDeliveredWhileInService)
{
    pic_set_line(4, true);
    ASSERT_EQ(pic_acknowledge(), 0x0C);
    pic_set_line(5, true);
    EXPECT_FALSE(pic_request_pending());
    pic_set_line(3, true);
    EXPECT_EQ(pic_acknowledge(), 0x0B);
    // 0x18 is bits 3 and 4: IRQ 3 has interrupted IRQ 4 and both are in service.
    EXPECT_EQ(pic_master_registers().in_service, 0x18);
    // The non-specific EOI ends the highest priority in service first.
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    // Bit 4 is left, and IRQ 4 still holds back the latched IRQ 5 until the second EOI.
    EXPECT_EQ(pic_master_registers().in_service, 0x10);
    EXPECT_FALSE(pic_request_pending());
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    EXPECT_EQ(pic_acknowledge(), 0x0D);
}

TEST_F(InterruptControllerTest, SlaveIrqArrivesThroughTheCascade)
{
    pic_set_line(15, true);
    EXPECT_EQ(pic_acknowledge(), 0x77);
    EXPECT_EQ(pic_master_registers().in_service, 0x04);
    EXPECT_EQ(pic_slave_registers().in_service, 0x80);
    // Acknowledging IRQ 15 marked bit 7 on the slave and bit 2, the cascade, on the master, so
    // both need an EOI.
    pic_write(PIC_SLAVE_COMMAND, PIC_NON_SPECIFIC_EOI);
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    EXPECT_EQ(pic_master_registers().in_service, 0);
    EXPECT_EQ(pic_slave_registers().in_service, 0);
}

TEST_F(InterruptControllerTest, SlaveIrqIsHeldByAMaskedCascade)
{
    pic_write(PIC_MASTER_MASK, 0x04);
    pic_set_line(12, true);
    EXPECT_FALSE(pic_request_pending());
    pic_write(PIC_MASTER_MASK, 0x00);
    EXPECT_EQ(pic_acknowledge(), 0x74);
}

// A device's output on a master line, driven as a UART drives it for every
// byte, meets the same mask, edge and priority rules as the line itself, the
// mask, the acknowledge and the end of interrupt changing what it may raise.
TEST_F(InterruptControllerTest, DrivenMasterLineFollowsMaskEdgeAndPriority)
{
    const IrqDriver uart_on_4 = pic_driver(4, 0x01);
    const IrqDriver other_on_4 = pic_driver(4, 0x02);
    const IrqDriver uart_on_3 = pic_driver(3, 0x01);
    pic_write(PIC_MASTER_MASK, 0x10);
    pic_drive(uart_on_4, true);
    EXPECT_FALSE(pic_request_pending());
    pic_write(PIC_MASTER_MASK, 0x00);
    ASSERT_EQ(pic_acknowledge(), 0x0C);
    // In service: a new edge on the same line waits, a higher line is taken.
    pic_drive(uart_on_4, false);
    pic_drive(uart_on_4, true);
    EXPECT_FALSE(pic_request_pending());
    pic_drive(uart_on_3, true);
    ASSERT_EQ(pic_acknowledge(), 0x0B);
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    EXPECT_FALSE(pic_request_pending());
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    ASSERT_EQ(pic_acknowledge(), 0x0C);
    pic_write(PIC_MASTER_COMMAND, PIC_NON_SPECIFIC_EOI);
    // Wired OR: the line stays up, with no new edge, while either drives it.
    pic_drive(other_on_4, true);
    pic_drive(uart_on_4, false);
    EXPECT_FALSE(pic_request_pending());
    pic_drive(other_on_4, false);
    pic_drive(uart_on_4, true);
    EXPECT_EQ(pic_acknowledge(), 0x0C);
}

TEST_F(InterruptControllerTest, MaskPortsReadBack)
{
    pic_write(PIC_MASTER_MASK, 0xA5);
    pic_write(PIC_SLAVE_MASK, 0x5A);
    EXPECT_EQ(pic_read(PIC_MASTER_MASK), 0xA5);
    EXPECT_EQ(pic_read(PIC_SLAVE_MASK), 0x5A);
}

}  // namespace

namespace {

// A control file's PORTn can name any 8-bit IRQ; above 15 there is no line.
TEST_F(InterruptControllerTest, IrqAbove15RaisesNoRequestAnywhere)
{
    // Reduced modulo 16, 16 and 24 would wrongly land on IRQ 0 and IRQ 8.
    for (int irq : {16, 24, 200, 255}) {
        pic_set_line(static_cast<std::uint8_t>(irq), true);
        EXPECT_EQ(pic_master_registers().request, 0) << irq;
        EXPECT_EQ(pic_slave_registers().request, 0) << irq;
        EXPECT_FALSE(pic_request_pending()) << irq;
    }
}

}  // namespace
