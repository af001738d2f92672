// The update's own request routine: frames, tries, time-outs, the Stop, and replies that a
// careless reader would copy past its buffers.
#include <gtest/gtest.h>

#include <array>

#include "link/modbus_frame.h"
#include "maintenance/tests/maintenance_fixture.h"

namespace lumora::testing {
namespace {

// Checks the CRC of a recorded request and strips it, so tests can compare header and data alone.
// A bad CRC fails the test but does not stop it.
std::vector<uint8_t> Body(const std::vector<uint8_t>& frame) {
    EXPECT_EQ(CheckReplyCrc(frame), 0);
    return std::vector<uint8_t>(frame.begin(), frame.end() - 2);
}

class BootLinkTest : public FirmwareTest {
protected:
    void SetUp() override {
        FirmwareTest::SetUp();
        ASSERT_TRUE(OpenFirmwarePort());
        // Setting the mode directly skips the entry request, so the request list starts empty and
        // tests can compare exact counts.
        h->device.inBootloader = true;
    }
};

// Each data byte equals its index, so a shifted or shortened block shows at once. Reading through
// 0x2C works because the emulator pairs it with 0x2B.
TEST_F(BootLinkTest, BlockFramesCarryTheAddressLowByteFirstAndTheirData) {
    gbytBootloaderKind = 2;
    std::array<uint8_t, kBootBufferSize> data{};
    for (size_t k = 0; k < data.size(); ++k) data[k] = static_cast<uint8_t>(k);
    ASSERT_TRUE(BCL_WriteBlocks(0x2B, data, 128, 0x1234));
    const auto sent = Body(h->device.requests.back());
    ASSERT_EQ(sent.size(), 4u + 128u);
    EXPECT_EQ(sent[0], 0x2B);
    EXPECT_EQ(sent[1], 0x34);
    EXPECT_EQ(sent[2], 0x12);
    EXPECT_EQ(sent[3], 128);
    EXPECT_EQ(sent[4 + 127], 127);
    std::array<uint8_t, kBootBufferSize> back{};
    EXPECT_EQ(BCL_ReadBlocks(0x2C, back, 128, 0x1234), 128);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 128, back.begin()));
}

// The first answer brings 64 of the 128 bytes, so the second request must ask for the remaining 64
// from 0x0140.
TEST_F(BootLinkTest, AReadOfHalfBlocksAsksAgainFromWhereTheLastAnswerEnded) {
    gbytBootloaderKind = 2;
    h->device.readLimit = 64;
    std::array<uint8_t, kBootBufferSize> back{};
    const size_t before = h->device.requests.size();
    EXPECT_EQ(BCL_ReadBlocks(0x2C, back, 128, 0x0100), 128);
    ASSERT_EQ(h->device.requests.size(), before + 2);
    const auto second = Body(h->device.requests.back());
    EXPECT_EQ(second[1] | second[2] << 8, 0x0100 + 64);
    EXPECT_EQ(second[3], 64);
}

// An answer with a count of zero is a valid frame, so the request itself succeeds; the block loop
// has to limit its own attempts or it would never end.
TEST_F(BootLinkTest, ADeviceThatKeepsAnsweringNoDataEndsTheReadWithFailure) {
    gbytBootloaderKind = 2;
    h->device.AddFault({BootFault::ZeroCount, 0x2C, 0, -1});
    std::array<uint8_t, kBootBufferSize> back{};
    const size_t before = h->device.requests.size();
    EXPECT_EQ(BCL_ReadBlocks(0x2C, back, 128, 0), 0);
    EXPECT_EQ(h->device.requests.size(), before + 5);  // five attempts, then no more
}

TEST_F(BootLinkTest, AReadCopiesNoMoreThanAskedForWhateverTheCountByteSays) {
    // The device claims 200 bytes and sends them; only the 8 asked for land in the buffer.
    h->device.readLimit = 255;
    std::array<uint8_t, kBootBufferSize> buffer;
    buffer.fill(0xEE);
    std::vector<uint8_t> canned = {0x2C, 200};
    canned.resize(202, 0x11);
    canned.push_back(0);
    canned.push_back(0);
    AppendModbusCrc(canned);
    h->device.inBootloader = false;
    h->device.applicationAnswers = false;  // silent; the canned reply comes in its place
    h->comm1.line.Inject(canned, 2000);
    // Offset 248 plus 8 ends at 256, while copying the claimed 200 bytes would run on to 448. The
    // 0xEE at 247 shows that nothing landed before the offset.
    EXPECT_EQ(BCL_ReadBlock(0x2C, buffer, 8, 0, 248), 8);
    EXPECT_EQ(buffer[247], 0xEE);
    EXPECT_EQ(buffer[248], 0x11);
    EXPECT_EQ(buffer[255], 0x11);
}

// Here the device does answer, but each reply fails a check, so even the serial link sends the
// request four times. A silent serial device gets a single try.
TEST_F(BootLinkTest, ARequestRefusedByItsCheckIsTriedFourTimesAndLeavesTheAbortFlagSet) {
    struct Case {
        const char* name;
        bool boot;
        BootFault fault;
    };
    const Case cases[] = {
        {"bootloader error bit", true, {BootFault::ErrorBit, 0x0E, 0, -1}},
        {"bad CRC", true, {BootFault::BadCrc, 0x0E, 0, -1}},
        {"longer than 256 bytes", true, {BootFault::Overlong, 0x0E, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->device.AddFault(c.fault);
        const size_t before = h->device.requests.size();
        EXPECT_FALSE(BCL_ConnectBoot());
        EXPECT_EQ(h->device.requests.size(), before + 4);
        EXPECT_EQ(gintCommAbort[0], -1);
        // The fault has count -1 and would spoil the next case, so each case gets a new device.
        // The reset comes first because assigning alone would build the new harness while the old
        // one still exists.
        h.reset();
        h = std::make_unique<FirmwareHarness>();
        ASSERT_TRUE(OpenFirmwarePort());
        h->device.inBootloader = true;
    }
}

// Apart from the bad-CRC and short cases, the frames carry a correct CRC, so the result depends on
// the byte under test. An application reply has its error bit in byte 1 (0x64 becomes 0xE4), a
// bootloader reply in byte 0 (0x0E becomes 0x8E).
TEST_F(BootLinkTest, TheChecksJudgeUnitErrorBitCrcAndLength) {
    gbytModbusId = 5;
    const auto sealed = [](std::vector<uint8_t> f) {
        f.push_back(0);
        f.push_back(0);
        AppendModbusCrc(f);
        return f;
    };
    EXPECT_EQ(BCL_CheckAppResponse(sealed({5, 0x64, 0, 1})), kBootDone);
    EXPECT_EQ(BCL_CheckAppResponse(sealed({6, 0x64, 0, 1})), kBootOtherUnit);
    EXPECT_EQ(BCL_CheckAppResponse(sealed({5, 0xE4, 0, 1})), kBootErrorBit);
    EXPECT_EQ(BCL_CheckAppResponse(sealed({5, 0x91, 0, 1})), kBootErrorBit);
    EXPECT_EQ(BCL_CheckBootResponse(sealed({0x8E, 0, 0, 0})), kBootErrorBit);
    EXPECT_EQ(BCL_CheckBootResponse(sealed({0x0E, 0x80, 0, 0})), kBootDone);  // only byte 0's bit 7 counts
    std::vector<uint8_t> bad = sealed({5, 0x64, 0, 1});
    bad.back() ^= 1;
    EXPECT_EQ(BCL_CheckAppResponse(bad), kBootBadCrc);
    // Three bytes cannot hold a frame, and the length is reported ahead of the CRC, which is wrong
    // here too.
    EXPECT_EQ(BCL_CheckBootResponse({1, 2, 3}), kBootShort);
}

// The warning setting may change only whether the message appears; the single request, the
// five-second wait and the abort flag must be the same both times.
TEST_F(BootLinkTest, ASerialDeviceThatNeverAnswersEndsAfterOneTryOfFiveSeconds) {
    for (bool warning : {false, true}) {
        SCOPED_TRACE(warning ? "warning on" : "warning off");
        h->device.AddFault({BootFault::Silence, -1, 0, -1});
        SetTimeoutWarning(warning);
        const int64_t start = h->NowMs();
        EXPECT_FALSE(BCL_ConnectBoot());
        EXPECT_NEAR(static_cast<double>(h->NowMs() - start), 5000.0, 5.0);
        EXPECT_EQ(h->device.requests.size(), 1u);
        EXPECT_EQ(gintCommAbort[0], -1);
        EXPECT_EQ(h->responder.anyContains("The communication with the device was unsuccessful"), warning);
        h.reset();
        h = std::make_unique<FirmwareHarness>();
        ASSERT_TRUE(OpenFirmwarePort());
        h->device.inBootloader = true;
    }
}

// Unlike the serial link, silence here leads to repeats. Each try costs 3000 ms and a further 50
// ms, 12,200 ms in all, and no message is shown.
TEST_F(BootLinkTest, AnEthernetDeviceThatNeverAnswersGetsFourTriesOfThreeSeconds) {
    CloseFirmwarePort();
    h->UseEthernet();
    h->device.AddFault({BootFault::Silence, -1, 0, -1});
    const int64_t start = h->NowMs();
    EXPECT_FALSE(BCL_ConnectBoot());
    EXPECT_EQ(h->device.requests.size(), 4u);
    EXPECT_NEAR(static_cast<double>(h->NowMs() - start), 4 * 3000.0 + 4 * 50.0, 10.0);
    EXPECT_EQ(gintCommAbort[0], -1);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(BootLinkTest, AnUnconnectedOrClosedLinkFailsAtOnce) {
    // Ethernet without a connection: nothing is sent, no wait.
    CloseFirmwarePort();
    h->UseEthernet();
    // The fake client counts as connected until a test changes its state, so it is closed by hand.
    h->tcp.state = kTcpClosed;
    const int64_t start = h->NowMs();
    EXPECT_FALSE(BCL_ConnectBoot());
    EXPECT_LT(h->NowMs() - start, 500);
    EXPECT_TRUE(h->device.requests.empty());
    // Serial with Comm1 closed: false at once, abort flag left clear, and the block loops end.
    gblnEthernet = false;
    EXPECT_FALSE(BCL_ConnectBoot());
    EXPECT_EQ(gintCommAbort[0], 0);
    std::array<uint8_t, kBootBufferSize> buffer{};
    EXPECT_FALSE(BCL_WriteBlocks(0x04, buffer, 200, 0x400));
    EXPECT_EQ(BCL_ReadBlocks(0x07, buffer, 200, 0x400), 0);
    EXPECT_TRUE(h->device.requests.empty());
}

// The port is open and the device would answer, so an empty request list shows that the length
// checks held the blocks back, not a dead link.
TEST_F(BootLinkTest, AZeroLengthBlockIsNeverSent) {
    std::array<uint8_t, kBootBufferSize> buffer{};
    EXPECT_FALSE(BCL_WriteBlocks(0x04, buffer, 0, 0x400));
    EXPECT_FALSE(BCL_WriteBlock(0x04, buffer, 0, 0x400, 0));
    // 200 bytes from offset 100 would need a buffer of 300.
    EXPECT_FALSE(BCL_WriteBlock(0x04, buffer, 200, 0x400, 100));  // past the buffer
    EXPECT_EQ(BCL_ReadBlocks(0x07, buffer, 0, 0x400), 0);
    EXPECT_TRUE(h->device.requests.empty());
}

// Stop is pressed from inside the wait, through the pump's hook, since the test itself is blocked
// in BCL_ConnectBoot. The wait must then end within 200 ms of its start instead of running its
// full five seconds.
TEST_F(BootLinkTest, StopEndsTheWaitAtOnceAndNoLaterRequestGoesOut) {
    struct Ctx {
        FirmwareHarness* h;
        bool stopped = false;
    } ctx{h.get()};
    h->device.AddFault({BootFault::Silence, -1, 0, -1});
    h->pump.onPumpContext = &ctx;
    h->pump.onPump = [](FakePump& pump, void* p) {
        auto* c = static_cast<Ctx*>(p);
        // The stopped flag makes the hook act once, at the first pump past 1.1 seconds on the fake
        // clock.
        if (!c->stopped && pump.MonotonicMicros() > 1'000'000 + 100'000) {
            c->stopped = true;
            gblnFirmwareStop = true;  // what Stop does while an update runs
            gintCommAbort[0] = -1;
        }
    };
    const int64_t start = h->NowMs();
    EXPECT_FALSE(BCL_ConnectBoot());
    EXPECT_LT(h->NowMs() - start, 200);
    EXPECT_EQ(h->device.requests.size(), 1u);
    // The stop flag is still set, so this request must fail without reaching the device; the count
    // stays at 1.
    EXPECT_FALSE(BCL_ExitBoot());
    EXPECT_EQ(h->device.requests.size(), 1u);
    // The hook points at ctx, a local that is gone when the fixture is torn down, so it must not
    // run after this test.
    h->pump.onPump = nullptr;
}

TEST_F(BootLinkTest, TheInformationReplyGivesTheVersionAndInformationOnlyWhenWhole) {
    h->device.inBootloader = false;
    h->device.version = "06.02.017";
    h->device.info = {9, 1, 0x12, 3, 4};
    EXPECT_EQ(BCL_SendReadDeviceInfoQry(), "06.02.017");
    EXPECT_EQ(gbytDeviceInfo[0], 9);
    EXPECT_EQ(gbytDeviceInfo[4], 4);
    // A reply cut short after the version keeps the information bytes and gives no text.
    std::vector<uint8_t> shortReply = {1, 0x64, 0, 1, 0, 14, '0', '6', '.', '0', '2', '.', '0', '1', '7', 0, 0};
    AppendModbusCrc(shortReply);
    h->device.applicationAnswers = false;
    h->comm1.line.Inject(shortReply, 2000);
    // A marker the device never sent: if it survives, the short reply did not touch the
    // information bytes.
    gbytDeviceInfo[0] = 77;
    EXPECT_EQ(BCL_SendReadDeviceInfoQry(), "");
    EXPECT_EQ(gbytDeviceInfo[0], 77);
}

// The six data and CRC bytes never join up: the 200 ms pause exceeds the frame gap of 80, so the
// first four bytes are handed over as a frame of their own. Four bytes are enough to pass the
// length check, and the last two, both zero, are then taken for a CRC that does not match.
TEST_F(BootLinkTest, AReplySplitByAPauseLongerThanTheGapIsTakenAsTwoFrames) {
    h->device.applicationAnswers = false;
    h->device.inBootloader = false;
    std::vector<uint8_t> reply = {0x0E, 0, 0, 0, 0, 0};
    AppendModbusCrc(reply);
    h->comm1.line.Inject({reply.begin(), reply.begin() + 4}, 2000);
    h->comm1.line.Inject({reply.begin() + 4, reply.end()}, 2000 + 200'000);  // 200 ms later
    std::vector<uint8_t> frame = {0x0E, 0, 0, 0, 0, 0}, got;
    AppendModbusCrc(frame);
    SetFrameGap(80);
    ASSERT_EQ(BCL_SerialSendQuery(frame), kBootDone);
    EXPECT_EQ(BCL_SerialGetResponse(got), kBootDone);
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(BCL_CheckBootResponse(got), kBootBadCrc);
}

}  // namespace
}  // namespace lumora::testing
