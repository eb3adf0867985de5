// The front end over both drivers: start-up and exit steps, the INT 14h
// calls in their order, the rate choice, the wait for CTS with carrier loss,
// and local mode touching nothing.
#include "comm/comm.h"

#include <string>
#include <vector>

#include "comm/fossil.h"
#include "doorcore/comm_start.h"
#include "platform/process/process.h"
#include "tests/comm/comm_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// Drives comm_start, the byte calls and comm_stop over a scripted line in COM2, with
// door.use_fossil choosing the driver. For the FOSSIL a hook logs each INT 14h call and normally
// passes it on to the emulated driver; for the internal driver the tests look at the UART's
// registers and slots. Bytes are checked at the scripted line, and the fake host counts waits and
// time. Settings in door and comm must be in place before comm_start.
struct FossilCall {
    std::uint8_t function;
    std::uint8_t al;
    std::uint16_t dx;
    bool operator==(const FossilCall&) const = default;
};

class CommFrontEndTest : public CommTest {
protected:
    void SetUp() override
    {
        // The base SetUp replaces the whole door state and resets the PC, so the port, the rate
        // and the line have to come after it.
        CommTest::SetUp();
        door.port_number = 2;
        door.baud_rate = 9600;
        line = plug(2);
    }

    // Records every INT 14h call; a function listed in refused gets AX = 0
    // instead of the model's answer.
    void record_fossil_calls(std::vector<std::uint8_t> refused = {})
    {
        // The list is captured by value because the hook outlives this call. Returning true ends
        // the interrupt with the registers as set here; false leaves it to the model.
        set_software_interrupt_hook([this, refused](std::uint8_t number, Registers& registers) {
            if (number != 0x14)
                return false;
            // Logged before the refusal is decided, so refused calls appear in the list too.
            calls.push_back({registers.ah(), registers.al(), registers.dx});
            for (std::uint8_t function : refused)
                if (registers.ah() == function) {
                    registers.ax = 0;
                    return true;
                }
            return false;
        });
    }

    std::vector<std::uint8_t> functions() const
    {
        std::vector<std::uint8_t> numbers;
        for (const FossilCall& call : calls)
            numbers.push_back(call.function);
        return numbers;
    }

    void use_fossil(bool xfossil)
    {
        door.use_fossil = true;
        comm.xfossil = xfossil;
    }

    FakeHost host;
    // Borrowed: the COM port owns the line, so the pointer must be renewed with plug after a stop
    // has closed it.
    ScriptedLine* line = nullptr;
    std::vector<FossilCall> calls;
};

TEST_F(CommFrontEndTest, FossilOpensWithDeinitThenInitThenRate)
{
    use_fossil(false);
    record_fossil_calls();
    comm_start();
    EXPECT_TRUE(comm.comm_open_ok);
    EXPECT_TRUE(door.comm_is_open);
    // DX is 1 for COM2, and 0xE3 is the setting for the 9600 of SetUp.
    EXPECT_EQ(calls, (std::vector<FossilCall>{{0x05, 0, 1}, {0x04, 0, 1}, {0x00, 0xE3, 1}}));
    EXPECT_FALSE(screen_shows("Fossil was not initialized"));
    calls.clear();
    comm_stop();
    EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x08, 0x05}));
    EXPECT_FALSE(door.comm_is_open);
}

TEST_F(CommFrontEndTest, FossilThatDoesNotAnswerTheSignatureIsReportedLocally)
{
    use_fossil(false);
    // AX = 0 from function 4 is not the signature, so the open counts as failed.
    record_fossil_calls({0x04});
    testing::internal::CaptureStderr();
    comm_start();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Fossil was not initialized properly! You should change to INTERNAL\n"
              "communications routines.\n")
        << "without a terminal, the warning is on standard error too";
    EXPECT_FALSE(comm.comm_open_ok);
    // The two flags part here: comm_open_ok tells whether the driver opened, while comm_is_open is
    // set even after a failed open.
    EXPECT_TRUE(door.comm_is_open);
    EXPECT_TRUE(screen_shows("Fossil was not initialized properly! You should change to INTERNAL"));
    EXPECT_TRUE(screen_shows("communications routines."));
    EXPECT_GE(host.elapsed_ms(), 1500u);
    EXPECT_TRUE(line->sent.empty());
}

TEST_F(CommFrontEndTest, XfossilOnlyPurgesAtOpenAndOnlyFlushesAtStop)
{
    use_fossil(true);
    record_fossil_calls();
    comm_start();
    EXPECT_TRUE(comm.comm_open_ok);
    // Functions 9 and 0Ah purge output and input; there is no init and no rate call, and the stop
    // below has no deinit.
    EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x09, 0x0A}));
    calls.clear();
    comm_stop();
    EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x08}));
}

TEST_F(CommFrontEndTest, FossilPortIsComNumberLessOne)
{
    use_fossil(false);
    door.port_number = 4;
    plug(4);
    record_fossil_calls();
    comm_start();
    for (const FossilCall& call : calls)
        EXPECT_EQ(call.dx, 3);
}

TEST_F(CommFrontEndTest, LockedRateWinsOverTheDropFileRate)
{
    use_fossil(false);
    door.locked_baud = 57600;
    record_fossil_calls();
    comm_start();
    // The rate is the last call of the opening, so back() finds it; the unlocked 9600 would have
    // given 0xE3.
    EXPECT_EQ(calls.back(), (FossilCall{0x00, 0x43, 1}));
}

TEST_F(CommFrontEndTest, InternalDriverTakesTheRateFromTheDropFileWhenNotLocked)
{
    comm_start();
    // The divisor is 115200 / rate: 9600 gives 12, and the locked 19200 below gives 6 although
    // baud_rate is still 9600.
    EXPECT_EQ(com_ports_uart(2).divisor, 12);
    comm_stop();
    plug(2);
    door.locked_baud = 19200;
    comm_start();
    EXPECT_EQ(com_ports_uart(2).divisor, 6);
}

TEST_F(CommFrontEndTest, FossilReceiveWithNothingWaitingMakesOneStatusCall)
{
    use_fossil(false);
    comm_start();
    // Hooked only after the start, so the opening calls stay out of the list.
    record_fossil_calls();
    EXPECT_EQ(comm_receive_char(), 0);
    // Status alone must settle it, since the FOSSIL's read call, function 2, waits until a byte
    // arrives.
    EXPECT_EQ(functions(), (std::vector<std::uint8_t>{0x03}));
    line->arrive("Z");
    EXPECT_TRUE(comm_char_waiting());
    EXPECT_EQ(comm_receive_char(), 'Z');
}

TEST_F(CommFrontEndTest, BytesGoBothWaysThroughEitherDriver)
{
    for (bool fossil : {false, true}) {
        door.use_fossil = fossil;
        comm_start();
        for (char c : std::string("HELLO"))
            comm_send_char(static_cast<std::uint8_t>(c));
        comm_drain_output();
        line->arrive("ok");
        std::string received;
        while (comm_char_waiting())
            received.push_back(static_cast<char>(comm_receive_char()));
        EXPECT_EQ(received, "ok") << "fossil " << fossil;
        EXPECT_TRUE(comm_carrier());
        line->set_carrier(false);
        EXPECT_FALSE(comm_carrier());
        line->set_carrier(true);
        EXPECT_EQ(line->sent, "HELLO");
        comm_stop();  // closes the line
        // A new line for the next pass starts with an empty sent, so "HELLO" is compared with that
        // pass's bytes alone.
        line = plug(2);
    }
}

TEST_F(CommFrontEndTest, SendWaitsWhileCtsIsLowAndEndsWhenCarrierDrops)
{
    comm_start();
    line->set_cts(false);
    // Runs at each host wait of the blocked send. Carrier drops during the 50th, and the count of
    // exactly 50 below shows that the send noticed before waiting again.
    host.on_wait([this](unsigned) {
        if (host.waits() == 50)
            line->set_carrier(false);
    });
    try {
        comm_send_char('x');
        FAIL() << "the send returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.code(), 0);
    }
    EXPECT_EQ(host.waits(), 50u);
    EXPECT_TRUE(line->sent.empty());
}

TEST_F(CommFrontEndTest, SendGoesOnWhenCtsRisesAgain)
{
    comm_start();
    line->set_cts(false);
    host.on_wait([this](unsigned) {
        if (host.waits() == 10)
            line->set_cts(true);
    });
    comm_send_char('x');
    comm_drain_output();
    EXPECT_EQ(line->sent, "x");
}

TEST_F(CommFrontEndTest, LocalModeTouchesNeitherFossilNorUart)
{
    door.local_mode = true;
    door.use_fossil = true;
    record_fossil_calls();
    comm_start();
    comm_stop();
    door.use_fossil = false;
    comm_start();
    comm_stop();
    EXPECT_TRUE(calls.empty());
    // Zero means that DTR and RTS were never raised.
    EXPECT_EQ(com_ports_uart(2).modem_control, 0);
    EXPECT_FALSE(door.comm_is_open);
}

TEST_F(CommFrontEndTest, InternalPortOutsideOneToFourFailsQuietly)
{
    // COM7 has no internal UART slot. The calls after the failed start must still return, with 0
    // or false as their answers, and must not reach the line in COM2.
    door.port_number = 7;
    comm_start();
    EXPECT_FALSE(comm.comm_open_ok);
    EXPECT_TRUE(door.comm_is_open);
    comm_send_char('x');
    EXPECT_FALSE(comm_char_waiting());
    EXPECT_EQ(comm_receive_char(), 0);
    EXPECT_FALSE(comm_carrier());
    EXPECT_TRUE(line->sent.empty());
    comm_stop();
}

TEST_F(CommFrontEndTest, OpeningClosesEveryOtherInternalPort)
{
    plug(1);
    // Opened directly, past the front end, so that comm_start finds another port in use.
    ASSERT_TRUE(uart_open(1, 2048, 2048));
    comm_start();
    EXPECT_FALSE(uart_slot(1).open);
    EXPECT_TRUE(uart_slot(2).open);
}

struct RateCase {
    std::uint32_t rate;
    std::uint8_t al;
};

TEST(FossilRateSetting, FollowsTheCodeTable)
{
    // The top three bits carry the rate code and the low five, 00011, mean 8 data bits, no parity
    // and 1 stop bit. Codes repeat: 57600 shares 0x43 with 300. Rates outside the table get 0x03,
    // the setting of 19200. 65836 is 300 + 65536, so a rate cut to 16 bits would wrongly give
    // 0x43.
    constexpr RateCase cases[] = {
        {300, 0x43},   {600, 0x63},   {1200, 0x83},  {2400, 0xA3},  {4800, 0xC3},
        {9600, 0xE3},  {19200, 0x03}, {38400, 0x23}, {57600, 0x43}, {76800, 0x63},
        {115200, 0x83}, {14400, 0x03}, {0, 0x03},    {65836, 0x03}, {300 + 65536, 0x03},
    };
    for (const RateCase& test : cases)
        EXPECT_EQ(fossil_rate_setting(test.rate), test.al) << test.rate;
}

}  // namespace
