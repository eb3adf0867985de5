// How long a given-up time slice (INT 28h) waits on the host: until the next
// second the program shows, not at all once that second has come nor in a
// loop paced by its own delays, and a short slice when the program has
// named no deadline.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/clock.h"
#include "platform/pc/software_interrupts.h"
#include "tests/support/fake_host.h"

namespace {

constexpr std::uint8_t DOS_IDLE = 0x28;
constexpr unsigned SLICE_WITHOUT_DEADLINE_MS = 20;
constexpr unsigned SECOND_TURNED_MARGIN_MS = 2;

class TimeSliceTest : public ::testing::Test {
protected:
    TimeSliceTest()
    {
        host.on_wait([this](unsigned max_ms) { waits.push_back(max_ms); });
    }

    // One INT 28h: what the host wait was asked for.
    unsigned release()
    {
        waits.clear();
        Registers registers{};
        software_interrupt(DOS_IDLE, registers);
        EXPECT_EQ(waits.size(), 1u);
        return waits.empty() ? 0 : waits.back();
    }

    FakeHost host;  // 12:00:00.00
    std::vector<unsigned> waits;
};

TEST_F(TimeSliceTest, WithoutADeadlineTheSliceIsShort)
{
    EXPECT_EQ(release(), SLICE_WITHOUT_DEADLINE_MS);
    EXPECT_EQ(release(), SLICE_WITHOUT_DEADLINE_MS);
}

TEST_F(TimeSliceTest, WaitsForTheNextSecondThenNotAtAllUntilTheNextDeadline)
{
    host.advance(300);
    wake_at_next_second();
    EXPECT_EQ(release(), 700 + SECOND_TURNED_MARGIN_MS) << "the rest of the second shown";
    EXPECT_EQ(release(), 0u) << "the second has come: the program must run to show it";
    EXPECT_EQ(release(), 0u);
    host.advance(1500 - static_cast<unsigned>(host.elapsed_ms()));
    wake_at_next_second();
    EXPECT_EQ(release(), 500 + SECOND_TURNED_MARGIN_MS) << "the next deadline";
}

TEST_F(TimeSliceTest, ALoopPacedByDelaysKeepsItsPace)
{
    wake_at_next_second();
    delay_ms(2);
    EXPECT_EQ(release(), 0u) << "a release between a loop's delays does not stretch them";
    EXPECT_GT(release(), 2u) << "with no delay since, the deadline holds again";
    wake_at_next_second();
    delay_ms(50);
    EXPECT_EQ(release(), 0u);
}

// A loop of delays lasts their sum: each ends a delay's length after the one
// before was due, whatever happened between them.
TEST_F(TimeSliceTest, DelaysThatFollowEachOtherKeepTheirSchedule)
{
    std::uint64_t start = host.elapsed_ms();
    for (int pass = 0; pass < 10; ++pass) {
        delay_ms(2);
        host.advance(1);  // work between the delays, shorter than a delay
    }
    EXPECT_EQ(host.elapsed_ms() - start, 20u + 1) << "the last pass's work comes after its delay";
    host.advance(10);
    std::uint64_t later = host.elapsed_ms();
    delay_ms(2);
    EXPECT_EQ(host.elapsed_ms() - later, 2u) << "a delay long after the last starts afresh";
}

}  // namespace
