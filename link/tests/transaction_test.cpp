// The transaction: tries, pauses, time-outs on the fake clock, CheckReply codes, the page
// rule, the 0xE4 answer, probe mode, and the faults of the emulator on both transports.
#include "link/device_probe.h"
#include "link/device_requests.h"
#include "platform/hook_testing.h"
#include "link/tests/link_fixture.h"

namespace lumora::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// The two zero bytes make the room into which AppendModbusCrc puts the CRC of the bytes before
// them.
Bytes WithCrc(Bytes frame) {
    frame.push_back(0);
    frame.push_back(0);
    AppendModbusCrc(frame);
    return frame;
}

// A read of block 6, the time. The last two zeros are room for the CRC, which the transaction
// fills in. The answer has 11 bytes: six of header, hour, minute, second and two of CRC.
Bytes TimeRead() { return {1, 100, 0, 6, 0, 0, 0, 0}; }

TEST(CheckReplyCodes, InTheirOrder) {
    SelectEdition(Edition::Telvik);
    // The request matters to CheckReply because the unit and function of a reply are judged
    // against it. With function 3 here, 0x83 is the matching exception and gives 5, while 0x84
    // belongs to function 4 and counts as a wrong function.
    Bytes request = WithCrc({1, 3, 0, 0, 0, 1});
    struct Case {
        Bytes reply;
        uint8_t code;
    };
    Bytes badCrc = WithCrc({1, 3, 2, 0, 5});
    // Flipping one bit of the last byte leaves unit, function and length right, so the code can
    // come from nothing but the CRC.
    badCrc.back() ^= 1;
    const Case cases[] = {
        {{1, 3, 0}, 7},
        {badCrc, 6},
        {WithCrc({2, 3, 2, 0, 5}), 4},
        {WithCrc({1, 0xE4, 0, 0, 0}), 1},
        {WithCrc({1, 0x83, 2}), 5},
        {WithCrc({1, 0x84, 2}), kReplyWrongFunction},
        {WithCrc({1, 4, 2, 0, 5}), kReplyWrongFunction},
        {WithCrc({1, 3, 2, 0, 5}), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckReply(c.reply, request), c.code);
    // The 0xE4 form has a code of its own, 1, in Telvik. In Mardun the same bytes give 5, the code
    // of an exception reply.
    SelectEdition(Edition::Mardun);
    EXPECT_EQ(CheckReply(WithCrc({1, 0xE4, 0, 0, 0}), request), 5);
    // The edition is global and this test has no fixture to set it, so it is put back by hand.
    SelectEdition(Edition::Telvik);
}

TEST_F(LinkTest, FirstTryValid) {
    h->OpenSerial();
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 1u);
    EXPECT_EQ(reply.size(), 11u);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, TimeoutThenValidReply) {
    h->OpenSerial();
    // A fault is given as its kind and the number of tries it lasts; after this one silent try the
    // emulator answers normally again.
    h->device.AddFault({Fault::Silence, 1});
    const int64_t start = h->pump.MonotonicMicros();
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 2u);
    EXPECT_FALSE(gblnCommError);
    EXPECT_TRUE(h->responder.shown().empty());
    // 3000 ms time-out, 50 ms pause, then 2 ms answer and the 80 ms gap.
    EXPECT_NEAR(h->ElapsedMs(start), 3000 + 50 + 2 + 80, 3);
}

TEST_F(LinkTest, NoReplyCostsThreeTimeoutsAndThePauses) {
    h->OpenSerial();
    // A count of -1 never runs out, so every try meets the fault.
    h->device.AddFault({Fault::Silence, -1});
    const int64_t start = h->pump.MonotonicMicros();
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    // The pause after the third try is spent before the give-up, as the tries count.
    EXPECT_NEAR(h->ElapsedMs(start), 3 * 3000 + 3 * 50, 3);
    ASSERT_EQ(h->responder.shown().size(), 1u);
    EXPECT_EQ(h->responder.lastText(), kSerialFailureText);
    EXPECT_EQ(h->responder.shown()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(h->responder.shown()[0].title, "Lumora");
    EXPECT_TRUE(gblnCommError);
    // After a time-out on the last try the abort entry is left at -1. A transaction that ends on
    // invalid replies leaves it at 0, as the next test checks.
    EXPECT_EQ(gintCommAbort[0], -1);
}

TEST_F(LinkTest, FaultsOnEveryTryGiveTheInvalidReplyBox) {
    const Fault faults[] = {Fault::BadCrc, Fault::Exception, Fault::OtherUnit, Fault::WrongFunction, Fault::FunctionE4};
    for (Fault fault : faults) {
        // The old harness must go before the new one is built. Its destructor removes the global
        // transports and resets the link state, so a plain assignment would build the new harness
        // first and then let the old one strip it of its transports.
        h.reset();
        h = std::make_unique<LinkHarness>();
        h->OpenSerial();
        h->device.AddFault({fault, -1});
        Bytes request = TimeRead(), reply;
        EXPECT_FALSE(ModbusTransaction(request, reply, 80)) << static_cast<int>(fault);
        // An invalid reply costs one try just as a time-out does, so a fault that stays gives
        // three frames.
        EXPECT_EQ(h->SentCount(), 3u);
        ASSERT_EQ(h->responder.shown().size(), 1u);
        EXPECT_EQ(h->responder.lastText(), kInvalidReplyText);
        EXPECT_EQ(h->responder.shown()[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(gblnCommError);
        EXPECT_EQ(gintCommAbort[0], 0);
    }
}

TEST_F(LinkTest, TwoBadRepliesAndATimeoutGiveTheFailureWarning) {
    h->OpenSerial();
    h->device.AddFault({Fault::BadCrc, 2});
    // Faults are spent in the order they were added: two tries get a bad CRC and the third gets
    // silence. The outcome of the last try chooses the box, so the failure warning appears and not
    // the invalid reply box.
    h->device.AddFault({Fault::Silence, 1});
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    ASSERT_EQ(h->responder.shown().size(), 1u);
    EXPECT_EQ(h->responder.lastText(), kSerialFailureText);
}

TEST_F(LinkTest, AnotherUnitIsRetriedLikeAWrongCrc) {
    h->OpenSerial();
    h->device.AddFault({Fault::OtherUnit, 1});
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 2u);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, SingleByteAndOverlongFramesEndTheTry) {
    h->OpenSerial();
    // One byte is too short to be a reply. The try ends soon after it instead of running to the
    // 3000 ms limit, and the second try gets the answer.
    h->device.AddFault({Fault::SingleByte, 1});
    Bytes request = TimeRead(), reply;
    const int64_t start = h->pump.MonotonicMicros();
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 2u);
    EXPECT_LT(h->ElapsedMs(start), 400);  // no reply time-out was waited for
    // More than 256 bytes in one frame: a failed try, and the next try gets the reply; nothing
    // is shown, as for any other try that fails and is made good.
    h->responder.clear();
    h->serial.line.answerMicros = 5000;
    h->device.AddFault({Fault::Silence, 1});
    struct Noise {
        static void Pump(FakePump&, void* context) {
            auto* harness = static_cast<LinkHarness*>(context);
            // Frames 1 and 2 belong to the single-byte exchange above, so frame 3 is the silent
            // try, and the noise has to land in it. The flag keeps the noise from being injected
            // again at the next pump, and frame 4 then gets the real reply.
            if (harness->serial.line.written.size() == 3 && !harness->noiseSent) {
                harness->noiseSent = true;
                harness->serial.line.Inject(Bytes(300, 0x55));
            }
        }
    };
    h->pump.onPump = Noise::Pump;
    h->pump.onPumpContext = h.get();
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    h->pump.onPump = nullptr;
    EXPECT_TRUE(h->noiseSent);
    EXPECT_EQ(h->SentCount(), 4u);
    EXPECT_TRUE(h->responder.shown().empty()) << h->responder.lastText();
}

// Bytes that never stop coming overrun every try's frame: the tries end one after the other,
// and the one failure warning after the third names the overrun, on both transports.
TEST_F(LinkTest, EveryTryOverrunningTheFrameEndsInOneWarning) {
    for (const bool ethernet : {false, true}) {
        SCOPED_TRACE(ethernet ? "Ethernet" : "serial");
        h.reset();
        h = std::make_unique<LinkHarness>();
        if (ethernet)
            h->UseEthernet();
        else
            h->OpenSerial();
        h->device.AddFault({Fault::Silence, -1});
        struct Flood {
            static void Pump(FakePump&, void* context) {
                auto* harness = static_cast<LinkHarness*>(context);
                // A member function of a local class cannot read the loop variable, so the global
                // flag tells which line to flood.
                EmulatedLine& line = gblnEthernet ? harness->tcp.line : harness->serial.line;
                // Topping up only while no more than kMaxReplyBytes are waiting keeps each frame
                // over the limit, yet stops the buffer from growing without end when nobody reads
                // it.
                if (line.Available() <= kMaxReplyBytes) line.Inject(Bytes(64, 0x55));
            }
        };
        h->pump.onPump = Flood::Pump;
        h->pump.onPumpContext = h.get();
        const int64_t start = h->pump.MonotonicMicros();
        Bytes request = TimeRead(), reply;
        EXPECT_FALSE(ModbusTransaction(request, reply, 80));
        h->pump.onPump = nullptr;
        EXPECT_EQ(h->SentCount(), 3u);
        EXPECT_LT(h->ElapsedMs(start), 1000);  // no try waited for its time-out
        ASSERT_EQ(h->responder.shown().size(), 1u);
        EXPECT_EQ(h->responder.lastText(), std::string(ethernet ? kEthernetFailureText : kSerialFailureText) +
                                               "\n\nThe reply is longer than a Modbus frame.");
        EXPECT_TRUE(gblnCommError);
    }
}

// At namespace scope because the pump function of the local struct cannot read the test's loop
// variable.
bool gGoneWhileWaiting = false;

// The serial port's device goes away during an exchange, while a reply is awaited or before
// the next try reopens the port: the tries stop at once, and one failure warning names the
// cause. The same in a device probe, whose further steps then send nothing.
TEST_P(LinkEditionTest, APortThatGoesAwayEndsTheTriesInOneWarning) {
    const std::string cause = "The serial port /dev/ttyUSB0 was disconnected (hang-up).";
    for (const bool whileWaiting : {true, false}) {
        for (const bool probe : {false, true}) {
            SCOPED_TRACE(std::string(whileWaiting ? "while waiting" : "at the reopen") + (probe ? ", probe" : ""));
            h.reset();
            h = std::make_unique<LinkHarness>();
            gGoneWhileWaiting = whileWaiting;
            h->OpenSerial();
            // Silence keeps the link waiting for a reply at the moment the port vanishes. A bad
            // CRC ends the first try instead, so that the loss is met when the port is reopened
            // for the second.
            h->device.AddFault({whileWaiting ? Fault::Silence : Fault::BadCrc, -1});
            struct Gone {
                static void Pump(FakePump&, void* context) {
                    auto* harness = static_cast<LinkHarness*>(context);
                    // Acts once, as soon as the first frame is out. Before that there would be no
                    // exchange to interrupt, and noiseSent serves as the flag that it has
                    // happened.
                    if (harness->serial.line.written.size() != 1 || harness->noiseSent) return;
                    harness->noiseSent = true;
                    const std::string text = "The serial port /dev/ttyUSB0 was disconnected (hang-up).";
                    if (gGoneWhileWaiting)
                        harness->serial.Vanish(text);  // the open port hangs up
                    else
                        harness->serial.gone = text;  // the device is gone when the port is reopened
                }
            };
            h->pump.onPump = Gone::Pump;
            h->pump.onPumpContext = h.get();
            const int64_t start = h->pump.MonotonicMicros();
            bool found = false;
            if (probe) {
                found = ProbeDevice();
            } else {
                Bytes request = TimeRead(), reply;
                found = ModbusTransaction(request, reply, 80);
            }
            h->pump.onPump = nullptr;
            EXPECT_FALSE(found);
            EXPECT_TRUE(h->noiseSent);
            // The single frame shows that neither another try nor, in the probe, another step was
            // sent after the port was lost.
            EXPECT_EQ(h->SentCount(), 1u);
            EXPECT_LT(h->ElapsedMs(start), 1000);  // the reply time-out was not waited for
            ASSERT_EQ(h->responder.shown().size(), 1u) << h->responder.lastText();
            EXPECT_EQ(h->responder.lastText(), std::string(kSerialFailureText) + "\n\n" + cause);
            if (!probe) {
                EXPECT_TRUE(gblnCommError);
                EXPECT_EQ(gintCommAbort[0], -1);
            }
        }
    }
}

// The device closed the connection while the link was idle and refuses the new one: the
// connection error is the one box, and no try is made.
TEST_F(LinkTest, AFailedReconnectIsTheOneBox) {
    h->UseEthernet();
    // The drop is set 1 ms ahead and the wait of 2 ms passes it, so the connection is already
    // closed before the transaction starts.
    h->tcp.dropAt = h->pump.MonotonicMicros() + 1000;
    h->pump.WaitMicros(2000);
    ASSERT_EQ(h->tcp.State(), kTcpClosedByPeer);
    h->tcp.outcome = FakeTcpClient::ConnectOutcome::Refuse;
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    // The reconnect comes before the first try, so when it is refused no frame is written and no
    // failure warning follows the connection error.
    EXPECT_EQ(h->SentCount(), 0u);
    ASSERT_EQ(h->responder.shown().size(), 1u) << h->responder.lastText();
    EXPECT_EQ(h->responder.lastText(), "Invalid Port Number. Please enter a valid Port Number.");
    EXPECT_TRUE(gblnCommError);
    EXPECT_FALSE(gblnEthernetConnected);
}

TEST_F(LinkTest, SplitReplyIsGatheredWithinTheGapAndCutBeyondIt) {
    h->OpenSerial();
    // The times are in microseconds: the first 4 bytes are followed by the other 7 after 60 ms.
    // That is less than the 80 ms gap which ends a frame, so both parts form one reply.
    h->device.AddFault({.fault = Fault::Split, .count = 1, .splitGapMicros = 60'000, .splitAt = 4});
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 1u);
    // A pause longer than the gap ends the frame: the first part fails its CRC and the try is repeated.
    h->device.AddFault({.fault = Fault::Split, .count = 1, .splitGapMicros = 120'000, .splitAt = 4});
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    // One frame from the first exchange, then the try that was cut short and its repeat.
    EXPECT_EQ(h->SentCount(), 3u);
}

TEST_F(LinkTest, LateReplyBeyondTheTimeoutIsATimeout) {
    h->OpenSerial();
    // This answer is due 500 ms after the 3000 ms limit. The first try has been given up by then,
    // and the second one gets a prompt answer.
    h->device.AddFault({.fault = Fault::Late, .count = 1, .delayMicros = 3'500'000});
    Bytes request = TimeRead(), reply;
    const int64_t start = h->pump.MonotonicMicros();
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 2u);
    EXPECT_GE(h->ElapsedMs(start), 3000);
    // A late reply within the time-out is simply a slow device.
    h->device.AddFault({.fault = Fault::Late, .count = 1, .delayMicros = 2'500'000});
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    // Only one more frame: 2.5 s is slow but inside the limit, so nothing is repeated.
    EXPECT_EQ(h->SentCount(), 3u);
}

TEST_F(LinkTest, FrameGapStretchesAtLowBaudRates) {
    // Chosen before the port is opened, so that the port and the gap both work from the low rate.
    SetSerialChoice(gCommSettings, 3, 0, 0);  // 1200 baud
    h->OpenSerial();
    Bytes request = TimeRead(), reply;
    const int64_t start = h->pump.MonotonicMicros();
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    // 1200 baud is an eighth of 9600, so the 80 ms asked for become 8 * 80 = 640 ms. With the
    // short gap, the slower bytes of one reply could be taken for separate frames.
    EXPECT_EQ(FrameGapTimerInterval(), 640);
    EXPECT_NEAR(h->ElapsedMs(start), 2 + 640, 2);
}

TEST_F(LinkTest, ClosedSerialPortReturnsAtOnce) {
    // The port was never opened in this test. On the serial link that fails without a box and
    // without setting gblnCommError, unlike an Ethernet link that is not connected, which shows
    // its warning.
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 0u);
    EXPECT_TRUE(h->responder.shown().empty());
    EXPECT_FALSE(gblnCommError);
}

TEST_F(LinkTest, EveryTryReopensThePortOnTheUsbCableNumber) {
    gintPortSelection = -32765;  // the USB cable on COM 3
    h->OpenSerial();
    h->device.AddFault({Fault::Silence, 1});
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    // One open by OpenSerial and one before each of the two tries. Each uses -32765 + 32768 = 3,
    // the COM number held in the selection.
    EXPECT_EQ(h->serial.opens, 3);
    for (int port : h->serial.openedPorts) EXPECT_EQ(port, 3);
}

TEST_F(LinkTest, PortInUseAtReopenShowsItsErrorAndTimesOut) {
    h->OpenSerial();
    // Set after the port has been opened, so the transaction starts on an open port and fails only
    // when a try reopens it. The port's own error is shown along the way, and the failure warning
    // comes last.
    h->serial.openFails = true;
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 0u);
    EXPECT_TRUE(h->responder.anyContains("already open"));
    EXPECT_EQ(h->responder.lastText(), kSerialFailureText);
}

TEST_F(LinkTest, UserAbortEndsWithoutAMessage) {
    h->OpenSerial();
    h->device.AddFault({Fault::Silence, -1});
    static bool closed = false;
    closed = false;
    SoleListener(gLinkHooks.closeCommErrorDialog, [] { closed = true; });
    // Sets the abort entry from inside the wait of the first try, well before its 3000 ms are
    // over. The wait has to look at the entry while pumping, otherwise the user would have to sit
    // out the time-out.
    h->pump.onPump = [](FakePump& pump, void*) {
        if (pump.MonotonicMicros() > 2'000'000) gintCommAbort[0] = -1;
    };
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    h->pump.onPump = nullptr;
    EXPECT_EQ(h->SentCount(), 1u);
    EXPECT_TRUE(h->responder.shown().empty());
    EXPECT_TRUE(closed);
    // An abort is the user's decision and not a communication error, so the flag stays clear
    // although the transaction returns false.
    EXPECT_FALSE(gblnCommError);
}

TEST_F(LinkTest, MiddlePageRepeatCarriesPhase2) {
    h->OpenSerial();
    std::vector<uint8_t> data(600, 7);
    // The three faults are picked by function and phase, not by the order they are added in. Each
    // loses one page once. The phase 1 page is repeated as phase 2, while phases 4 and 3 are
    // repeated unchanged, which gives 4, 4, 1, 2, 3, 3.
    h->device.AddFault({.fault = Fault::Silence, .count = 1, .function = 101, .phase = 1});
    h->device.AddFault({.fault = Fault::Silence, .count = 1, .function = 101, .phase = 4});
    h->device.AddFault({.fault = Fault::Silence, .count = 1, .function = 101, .phase = 3});
    EXPECT_TRUE(WriteDeviceArea(2, data, 600));
    std::vector<int> phases;
    // The third byte of a write frame is the phase; Sent() also checks the CRC, so a repeat with a
    // changed phase must have had its CRC computed anew.
    for (size_t i = 0; i < h->SentCount(); ++i) phases.push_back(h->Sent(i)[2]);
    EXPECT_EQ(phases, (std::vector<int>{4, 4, 1, 2, 3, 3}));
    // The repeats must neither shift nor double a page: all 600 bytes arrive in their places.
    EXPECT_EQ(std::vector<uint8_t>(h->device.ladder.begin(), h->device.ladder.begin() + 600), data);
}

TEST_F(LinkTest, CompatibilityAnswerInTheE4FormIsCarriedByTheNextTry) {
    h->OpenSerial();
    h->device.AddFault({.fault = Fault::FunctionE4, .count = 1, .e4Bytes = {5, 6, 7, 8}});
    // The four bytes 1, 2, 1, 0 from index 6 are the ones the answer replaces. The last two are
    // room for the CRC.
    Bytes request = {1, 100, 1, 14, 0, 4, 1, 2, 1, 0, 0, 0}, reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 50));
    ASSERT_EQ(h->SentCount(), 2u);
    EXPECT_EQ(h->Sent(1), (Bytes{1, 100, 1, 14, 0, 4, 5, 6, 7, 8}));  // Sent() checks the new CRC
    // Another length changes nothing.
    h->device.AddFault({.fault = Fault::Truncated, .count = 1, .keepBytes = 5});
    h->device.AddFault({.fault = Fault::FunctionE4, .count = 1, .e4Bytes = {9, 9, 9, 9}});
    Bytes other = {1, 100, 1, 14, 0, 4, 1, 2, 1, 0, 0, 0};
    // Three answer bytes where the request has four. CheckReply still gives code 1 but leaves the
    // request as it was; with the full length it writes the answer into the request for the next
    // try.
    std::vector<uint8_t> e4short = WithCrc({1, 0xE4, 1, 14, 0, 4, 9, 9, 9});
    EXPECT_EQ(CheckReply(e4short, other), 1);
    EXPECT_EQ(other[6], 1);
}

TEST_F(LinkTest, ProbeCountsAReplyFromTheDeviceAsFound) {
    h->OpenSerial();
    gblnProbeMode = true;
    // In probe mode a reply with a wrong CRC is still a sign of life. All three tries are used,
    // and then the transaction reports the device as found and shows no box.
    h->device.AddFault({Fault::BadCrc, -1});
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_TRUE(gblnDeviceFound);
    EXPECT_TRUE(h->responder.shown().empty());
    EXPECT_EQ(h->SentCount(), 3u);
}

TEST_F(LinkTest, ProbeReplyFromAnotherUnitEndsInTheInvalidReplyBox) {
    h->OpenSerial();
    gblnProbeMode = true;
    // An exception on every try does not count as found, unlike the wrong CRC in the test above;
    // it ends as it would outside probe mode.
    h->device.AddFault({Fault::Exception, -1});
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->responder.lastText(), kInvalidReplyText);
    EXPECT_TRUE(gblnCommError);
}

TEST_F(LinkTest, ProbeAbortEndsTheRemainingTriesAtOnce) {
    h->OpenSerial();
    gblnProbeMode = true;
    h->device.AddFault({Fault::Silence, -1});
    // Raises the abort during the first wait. The whole transaction then ends in under 1000 ms,
    // less than a single 3000 ms time-out, so the other two tries are dropped too.
    h->pump.onPump = [](FakePump& pump, void*) {
        if (pump.MonotonicMicros() > 1'500'000) gintCommAbort[0] = -1;
    };
    const int64_t start = h->pump.MonotonicMicros();
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    h->pump.onPump = nullptr;
    EXPECT_LT(h->ElapsedMs(start), 1000);
    EXPECT_EQ(gintCommAbort[0], -1);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, ScanCostsOneShortTryPerAddress) {
    h->OpenSerial();
    // With both flags set, a silent address costs one try of 250 ms and no pause after it. The
    // usual three tries take 9150 ms, so 100 silent addresses need about 25 s instead of 915 s.
    gblnProbeMode = gblnFastScan = true;
    gbytProbeStep = 2;
    h->device.AddFault({Fault::Silence, -1});
    const int64_t start = h->pump.MonotonicMicros();
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 1u);
    EXPECT_NEAR(h->ElapsedMs(start), 250, 1);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, ProbeLastStepShowsTheDialogOnSerialAndTheWarningOnEthernet) {
    h->OpenSerial();
    gblnProbeMode = true;
    gbytProbeStep = 2;
    // Static for the listener without captures, and set to 0 below for a repeated run.
    static int dialogs = 0;
    dialogs = 0;
    SoleListener(gLinkHooks.showCommErrorDialog, [] { ++dialogs; });
    // The fault does not run out, so it also silences the Ethernet exchange further down, where
    // the same last step shows the warning and leaves the dialog count at 1.
    h->device.AddFault({Fault::Silence, -1});
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(h->responder.shown().empty());
    CloseSerialPort();
    h->UseEthernet();
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(h->responder.lastText(), kEthernetFailureText);
    EXPECT_FALSE(gblnCommError);
}

TEST_P(LinkEditionTest, ShortSerialRepliesNeedTheThresholdOfTheEdition) {
    h->OpenSerial();
    Bytes request = {1, 102, 0, 0}, reply;  // the device answers with 4 bytes
    EXPECT_EQ(ModbusTransaction(request, reply, 80), telvik());
    // Where 4 bytes are enough to count as a reply the first try succeeds. In the other editions
    // they never reach the threshold, and all three tries are spent.
    EXPECT_EQ(h->SentCount(), telvik() ? 1u : 3u);
}

TEST_F(LinkTest, PortLostAfterTheFirstBytesEndsTheTry) {
    h->OpenSerial();
    // Leaves a pause of 40 ms after the first 4 bytes, in which the pump function below can close
    // the port.
    h->device.AddFault({.fault = Fault::Split, .count = 1, .splitGapMicros = 40'000, .splitAt = 4});
    h->pump.onPump = [](FakePump&, void* context) {
        auto* harness = static_cast<LinkHarness*>(context);
        // Bytes waiting while the reply time-out no longer runs mean that the frame has begun and
        // only the gap is being timed. The frame count limits the close to the first try, so the
        // second can reopen the port and get a whole reply.
        if (harness->serial.IsOpen() && harness->serial.BytesAvailable() > 0 && !ReplyTimeoutRunning() &&
            harness->serial.line.written.size() == 1) {
            harness->serial.Close();
        }
    };
    h->pump.onPumpContext = h.get();
    const int64_t start = h->pump.MonotonicMicros();
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    h->pump.onPump = nullptr;
    EXPECT_EQ(h->SentCount(), 2u);
    // The lost port is noticed within the frame; waiting for a reply time-out would have taken
    // 3000 ms.
    EXPECT_LT(h->ElapsedMs(start), 500);
}

// ---- TCP ----

TEST_F(LinkTest, TcpSegmentsAreGatheredAndStaleBytesDropped) {
    h->UseEthernet();
    // Splits the reply into 2 and 9 bytes, 30 ms apart. A TCP read may return any part of a reply,
    // so the link has to gather by the gap and not take one read for a frame.
    h->device.AddFault({.fault = Fault::Split, .count = 1, .splitGapMicros = 30'000, .splitAt = 2});
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 1u);
    EXPECT_EQ(reply.size(), 11u);
    // A reply left over from an earlier exchange waits on the connection before the send.
    h->tcp.line.Inject(WithCrc({1, 100, 0, 6, 0, 3, 1, 1, 1}));
    // Lets the injected bytes arrive before the request is sent, so they are stale and not an
    // early answer.
    h->pump.Advance(100'000);
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    // Index 6 is the hour. The device's clock says 9 and the stale reply says 1; both have a valid
    // CRC, so only dropping the old bytes before the send gives the right one.
    EXPECT_EQ(reply[6], 9);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, TcpSingleByteIsWaitResult8) {
    h->UseEthernet();
    h->device.AddFault({Fault::SingleByte, 1});
    Bytes request = TimeRead(), reply;
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    // The try with the lone byte failed and was repeated, as on the serial port.
    EXPECT_EQ(h->SentCount(), 2u);
}

TEST_F(LinkTest, TcpNotConnectedSendsNothingAndFailsWithoutWaiting) {
    // Only the flag is set and Connect is not called, so there is no connection and no earlier one
    // to restore.
    gblnEthernet = true;
    Bytes request = TimeRead(), reply;
    const int64_t start = h->pump.MonotonicMicros();
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->SentCount(), 0u);
    EXPECT_LT(h->ElapsedMs(start), 200);
    EXPECT_EQ(h->responder.lastText(), kEthernetFailureText);
}

// The device closes the connection while a reply is awaited: the transaction fails at once
// with the failure warning and its cause (no connection error box), and the next transaction
// connects again to the same address and port.
TEST_F(LinkTest, TcpCloseDuringTheWaitFailsAndTheNextTransactionReconnects) {
    h->UseEthernet();
    h->device.AddFault({Fault::Silence, 1});
    // Closes the connection 500 ms into the wait, while the silent first try is still well inside
    // its 3000 ms.
    h->tcp.dropAt = h->pump.MonotonicMicros() + 500'000;
    const int64_t start = h->pump.MonotonicMicros();
    Bytes request = TimeRead(), reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_LT(h->ElapsedMs(start), 1000);
    ASSERT_EQ(h->responder.shown().size(), 1u);
    EXPECT_EQ(h->responder.lastText(), std::string(kEthernetFailureText) + "\n\nThe device closed the connection.");
    EXPECT_TRUE(gblnCommError);
    EXPECT_EQ(h->SentCount(), 1u);
    h->responder.clear();
    // Emptied so that the address found there afterwards can only come from a new connect.
    h->tcp.host.clear();
    request = TimeRead();
    EXPECT_TRUE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->tcp.host, "192.168.1.10");
    EXPECT_EQ(h->tcp.port, 502);
    EXPECT_EQ(h->SentCount(), 2u);
    EXPECT_TRUE(h->responder.shown().empty());
    EXPECT_TRUE(gblnEthernetConnected);
}

TEST_F(LinkTest, ConnectEndsOnRefusalAndOnATimeout) {
    gstrIpAddress = "10.0.0.1";
    glngEthernetPort = 503;
    h->tcp.outcome = FakeTcpClient::ConnectOutcome::Refuse;
    EXPECT_FALSE(Connect());
    EXPECT_EQ(h->responder.lastText(), "Invalid Port Number. Please enter a valid Port Number.");
    EXPECT_EQ(h->tcp.host, "10.0.0.1");
    EXPECT_EQ(h->tcp.port, 503);
    h->tcp.outcome = FakeTcpClient::ConnectOutcome::Never;
    const int64_t start = h->pump.MonotonicMicros();
    EXPECT_FALSE(Connect());
    // A connect that is never answered is given up after kConnectTimeoutMs on the fake clock,
    // measured here to within 2 ms.
    EXPECT_NEAR(h->ElapsedMs(start), kConnectTimeoutMs, 2);
    EXPECT_TRUE(h->responder.anyContains("Connection with Ethernet Port could not be established because"));
    // The attempt is closed when it times out, so the next Connect starts from a closed client.
    EXPECT_EQ(h->tcp.State(), kTcpClosed);
    h->tcp.outcome = FakeTcpClient::ConnectOutcome::Succeed;
    static int started = 0, finished = 0, disconnected = 0;
    // The counters are static for the listeners, which capture nothing; they start at 0 here
    // because the two failed connects above are not to be counted.
    started = finished = disconnected = 0;
    SoleListener(gLinkHooks.connectStarted, [] { ++started; });
    SoleListener(gLinkHooks.connectFinished, [] { ++finished; });
    SoleListener(gLinkHooks.ethernetDisconnected, [] { ++disconnected; });
    EXPECT_TRUE(Connect());
    EXPECT_TRUE(gblnEthernetConnected);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    // Refused while a connection is up: Connect gives up the old connection first, so
    // ethernetDisconnected fires once and the link ends unconnected. Started is counted again,
    // finished is not, since it follows success only.
    h->tcp.outcome = FakeTcpClient::ConnectOutcome::Refuse;
    EXPECT_FALSE(Connect());
    EXPECT_EQ(started, 2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(disconnected, 1);
    EXPECT_FALSE(gblnEthernetConnected);
}

INSTANTIATE_EDITIONS(LinkEditionTest);

}  // namespace
}  // namespace lumora::testing
