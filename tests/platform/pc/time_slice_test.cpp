// How long a given-up time slice (INT 28h) waits on the host: until the next
// second the program shows; once that second has come, not at all and
// without asking the host, for as many slices as the key wait needs to show
// it, then a short slice; not at all in a loop paced by its own delays; a
// short slice when the program has named no deadline.
#include <gtest/gtest.h>

#include <optional>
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

    // One INT 28h: what the host wait was asked for, if it was asked.
    std::optional<unsigned> release_unless_due()
    {
        waits.clear();
        Registers registers{};
        software_interrupt(DOS_IDLE, registers);
        EXPECT_LE(waits.size(), 1u);
        return waits.empty() ? std::nullopt : std::optional<unsigned>(waits.back());
    }

    // One INT 28h that must reach the host: the time asked for.
    unsigned release()
    {
        std::optional<unsigned> wait = release_unless_due();
        EXPECT_TRUE(wait.has_value());
        return wait.value_or(0);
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
    constexpr int RELEASES_UNTIL_SHOWN = 10;  // the key wait shows the second within them
    host.advance(300);
    wake_at_next_second();
    EXPECT_EQ(release(), 700 + SECOND_TURNED_MARGIN_MS) << "the rest of the second shown";
    for (int i = 0; i < RELEASES_UNTIL_SHOWN; ++i)
        EXPECT_EQ(release_unless_due(), std::nullopt)
            << "the second has come: the program must run to show it, the host has just been asked";
    EXPECT_EQ(release(), SLICE_WITHOUT_DEADLINE_MS) << "a second never shown is no deadline";
    EXPECT_EQ(release(), SLICE_WITHOUT_DEADLINE_MS);
    host.advance(1500 - static_cast<unsigned>(host.elapsed_ms()));
    wake_at_next_second();
    EXPECT_EQ(release(), 500 + SECOND_TURNED_MARGIN_MS) << "the next deadline";
    EXPECT_EQ(release_unless_due(), std::nullopt) << "the count starts afresh with each deadline";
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
