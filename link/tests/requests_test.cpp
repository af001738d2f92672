// Every request frame byte for byte, and the fields taken from the replies.
#include <cstdio>
#include <functional>
#include "platform/hook_testing.h"

#include "link/device_identity.h"
#include "link/device_requests.h"
#include "link/tests/link_fixture.h"
#include "model/small_routines.h"

namespace lumora::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// One row of the frame table: call sends a request, and expected is compared with the first frame
// it wrote, after Sent() has checked and removed the CRC. The name only labels a failure.
struct FrameCase {
    const char* name;
    std::function<void()> call;
    Bytes expected;  // without the CRC
};

// The clock dialog's part of the DST read, which takes whatever the device sent.
struct AcceptingDst final : DstSettingsService {
    bool SetDstSettings(const std::vector<uint8_t>&) override { return true; }
};

TEST_F(LinkTest, EveryRequestFrameByteForByte) {
    h->OpenSerial();
    AcceptingDst dst;
    // ReadDstRegisters needs a service in the slot. Without one it shows an internal error box,
    // and the check for an empty box list in the loop would fail.
    SlotInstallation<DstSettingsService> dstInstalled(DstSettingsSlot(), &dst);
    gbytModelSeries = 3;
    const FrameCase cases[] = {
        {"ReadDeviceBlock date", [] { ReadDeviceBlock(5); }, {1, 100, 0, 5, 0, 0}},
        {"ReadDeviceBlock time", [] { ReadDeviceBlock(6); }, {1, 100, 0, 6, 0, 0}},
        {"WriteDeviceBlock date",
         [] {
             // Block 5 sends day, month and the year without its century, so 2024 goes out as 24.
             WriteDeviceBlock({2024, 12, 31, 23, 59, 58}, 5);
         },
         {1, 101, 0, 5, 0, 3, 31, 12, 24}},
        {"WriteDeviceBlock time",
         [] {
             // Block 6 is given the same kind of date and time but sends hour, minute and second.
             WriteDeviceBlock({2024, 12, 31, 9, 5, 30}, 6);
         },
         {1, 101, 0, 6, 0, 3, 9, 5, 30}},
        {"WriteDeviceByte stop", [] { SetDeviceMode(3); }, {1, 101, 0, 9, 0, 1, 3}},
        {"SendDeviceBlock8Command", [] { SendDeviceBlock8Command(); }, {1, 101, 0, 8, 0, 0}},
        {"ReadDiscreteInputs",
         [] {
             // 40 inputs are 0x28 in the count field, and at eight inputs a byte they fill the 5
             // bytes asked for.
             Bytes v;
             ReadDiscreteInputs(0, 40, 5, v);
         },
         {1, 2, 0, 0, 0, 0x28}},
        {"ReadAnalogRegisters",
         [] {
             std::vector<uint16_t> v(8);
             ReadAnalogRegisters(v);
         },
         {1, 4, 0, 64, 0, 8}},
        {"WriteOutputCoils",
         [] {
             WriteOutputCoils(0, 16, 2, {0xA5, 0x01});
         },
         {1, 15, 0, 0, 0, 16, 2, 0xA5, 0x01}},
        {"ReportSlaveId",
         [] {
             Bytes r;
             ReportSlaveId(r);
         },
         {1, 17}},
        {"ReadClockRegisters", [] { ReadClockRegisters(); }, {1, 3, 0x01, 0x80, 0, 6}},
        {"ReadDstRegisters", [] { ReadDstRegisters(); }, {1, 3, 0x01, 0x86, 0, 13}},
        {"WriteClockRegisters",
         [] {
             // Six registers make 12 data bytes. Each value goes out as a 16-bit register with the
             // high byte first, so 2024 becomes 0x07, 0xE8 and 31 becomes 0, 31.
             WriteClockRegisters(6, 12, {31, 12, 2024, 23, 59, 58});
         },
         {1, 16, 0x01, 0x80, 0, 6, 12, 0, 31, 0, 12, 0x07, 0xE8, 0, 23, 0, 59, 0, 58}},
        {"WriteDstDisable", [] { WriteDstDisable(1, 2); }, {1, 16, 0x01, 0x86, 0, 1, 2, 0, 0}},
        {"ReadDeviceInfoCode", [] { ReadDeviceInfoCode(); }, {1, 100, 0, 1, 0, 0}},
        {"CheckFirmwareCompatibility", [] { CheckFirmwareCompatibility(0); }, {1, 100, 1, 14, 0, 4, 1, 3, 1, 0}},
        {"ReadCommSettings", [] { ReadCommSettings(); }, {1, 3, 0x03, 0xE8, 0, 4}},
        {"WriteCommSettings",
         [] { WriteCommSettings(1, 1, 2, 1); },
         {1, 16, 0x03, 0xE8, 0, 4, 8, 0, 1, 0, 1, 0, 2, 0, 1}},
    };
    for (const FrameCase& c : cases) {
        // Frames pile up in one list over all cases, so the count before the call is the index of
        // the first frame this call writes.
        const size_t before = h->SentCount();
        c.call();
        // An assertion rather than an expectation, because the next line reads the frame at that
        // index.
        ASSERT_GT(h->SentCount(), before) << c.name;
        EXPECT_EQ(h->Sent(before), c.expected) << c.name;
        EXPECT_TRUE(h->responder.shown().empty()) << c.name << ": " << h->responder.lastText();
        h->responder.clear();
    }
}

TEST_F(LinkTest, DstWriteIs35BytesAndStatusOpensItsOwnPort) {
    h->OpenSerial();
    std::vector<uint16_t> rule(13, 1);
    EXPECT_TRUE(WriteDstRegisters(13, 26, rule));
    // 7 bytes of unit, function, address, register count and byte count, then 26 bytes for the 13
    // registers, then 2 of CRC make 35.
    EXPECT_EQ(h->serial.line.written.back().size(), 35u);
    CloseSerialPort();
    h->device.status = 1;
    EXPECT_TRUE(ReadDeviceStatus());
    EXPECT_EQ(h->Sent(1), (Bytes{1, 100, 0, 13, 0, 0}));
    EXPECT_FALSE(SerialPortIsOpen());
}

TEST_F(LinkTest, SaveSettingsOpensAndClosesThePort) {
    EXPECT_TRUE(SaveDeviceSettings());
    EXPECT_EQ(h->Sent(0), (Bytes{1, 102}));
    // Unit, function and CRC are the whole frame; this request has no address or count.
    EXPECT_EQ(h->serial.line.written[0].size(), 4u);
    EXPECT_FALSE(SerialPortIsOpen());
}

TEST_F(LinkTest, CommSettingsGoToUnitOneWhateverTheStoredId) {
    h->OpenSerial();
    gbytModbusId = 9;
    h->device.unit = 9;
    // The registers carry the unit id first. Baud index 1 stands for 4800 baud, and the whole set
    // decodes to odd parity, 8 data bits and 2 stop bits.
    h->device.comm = {9, 1, 2, 1};
    EXPECT_TRUE(ReadCommSettings());
    // Both the stored id and the emulator's unit are 9, yet the frame is addressed to unit 1 and
    // is answered.
    EXPECT_EQ(h->Sent(0)[0], 1);
    EXPECT_EQ(gbytModbusId, 9);
    EXPECT_EQ(gCommSettings.baudIndex, 1);
    EXPECT_EQ(gCommSettings.line, (SerialLine{4800, SerialParity::Odd, 8, 2}));
}

TEST_P(LinkEditionTest, ClockRegistersOfTheEdition) {
    h->OpenSerial();
    AcceptingDst dst;
    SlotInstallation<DstSettingsService> dstInstalled(DstSettingsSlot(), &dst);
    ReadClockRegisters();
    ReadDstRegisters();
    WriteDstDisable(1, 2);
    // The DST block follows directly after the six clock registers in both layouts: 0x80 + 6 is
    // 0x86, and 0x20 + 6 is 0x26. A change to one address has to keep this distance.
    const uint8_t clockLow = telvik() ? 0x80 : 0x20, dstLow = telvik() ? 0x86 : 0x26;
    EXPECT_EQ(h->Sent(0), (Bytes{1, 3, 0x01, clockLow, 0, 6}));
    EXPECT_EQ(h->Sent(1), (Bytes{1, 3, 0x01, dstLow, 0, 13}));
    EXPECT_EQ(h->Sent(2), (Bytes{1, 16, 0x01, dstLow, 0, 1, 2, 0, 0}));
    EXPECT_EQ(h->device.dst[0], 0);
}

TEST_F(LinkTest, DateAndTimeBlocksAreReadAndFormatted) {
    h->OpenSerial();
    // With no long time format installed the time comes out as hh:mm:ss with leading zeros.
    EXPECT_EQ(ReadDeviceDateTime(6), "09:05:30");
    SetShortDatePatternSource([] { return std::optional<std::string>("dd/MM/yyyy"); });
    EXPECT_EQ(ReadDeviceDateTime(5), "31/12/2024");
    SetShortDatePatternSource([] { return std::optional<std::string>("yyyy-MM-dd"); });
    // Only the year is checked for this pattern, so the test does not fix the order of the parts.
    EXPECT_NE(ReadDeviceDateTime(5).find("2024"), std::string::npos);
    // The pattern source is global and would carry over into later tests.
    SetShortDatePatternSource(nullptr);
    // A 12-hour long time format formats the three bytes; one that gives nothing keeps hh:mm:ss.
    struct TwelveHours final : LongTimeFormatService {
        std::optional<std::string> Format(int h, int m, int s) override {
            // An hour above 23 makes the service give nothing, which drives FormatLongTime into
            // its fallback: 24 gives "24:00:00".
            if (h > 23) return std::nullopt;
            char text[16];
            // The h here is the hour and hides the fixture's h. Hours 0 and 12 both have remainder
            // 0 and are shown as 12; hour 23 becomes 11 PM.
            std::snprintf(text, sizeof text, "%d:%02d:%02d %s", h % 12 == 0 ? 12 : h % 12, m, s, h < 12 ? "AM" : "PM");
            return std::string(text);
        }
    } twelve;
    LongTimeFormatSlot().Install(&twelve);
    EXPECT_EQ(ReadDeviceDateTime(6), "9:05:30 AM");
    EXPECT_EQ(FormatLongTime(23, 0, 1), "11:00:01 PM");
    EXPECT_EQ(FormatLongTime(24, 0, 0), "24:00:00");
    // The service is a local object, so the slot must be emptied before the function ends.
    LongTimeFormatSlot().Install(nullptr);
    EXPECT_EQ(ReadDeviceDateTime(6), "09:05:30");
    // Three silent answers use up all three tries, and the failed read returns an empty text
    // instead of a partial time.
    h->device.AddFault({Fault::Silence, 3});
    EXPECT_EQ(ReadDeviceDateTime(6), "");
}

TEST_F(LinkTest, ClockReadHandsTheReplyToTheDialog) {
    h->OpenSerial();
    h->device.clock = {31, 12, 2024, 23, 59, 58};
    // Static so that the listener, which captures nothing, can store what it was handed.
    static std::vector<uint8_t> seen;
    static int offset = 0;
    SoleListener(gRequestHooks.setClockSettings, [](const std::vector<uint8_t>& reply, int at) {
        seen = reply;
        offset = at;
    });
    struct Refusing final : DstSettingsService {
        bool SetDstSettings(const std::vector<uint8_t>&) override { return false; }
    } refusing;
    SlotInstallation<DstSettingsService> installed(DstSettingsSlot(), &refusing);
    EXPECT_TRUE(ReadClockRegisters());
    // The data starts at index 3, after unit, function and byte count, with the high byte first.
    // Offset 4 is therefore the low byte of the day, the year sits at 7 and 8, and the seconds at
    // 14.
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(seen[4], 31);
    EXPECT_EQ(seen[7] * 256 + seen[8], 2024);
    EXPECT_EQ(seen[14], 58);
    EXPECT_FALSE(ReadDstRegisters());  // the dialog refused the values
    // With no clock dialog to take the values, the read says so and fails.
    SlotInstallation<DstSettingsService> none(DstSettingsSlot(), nullptr);
    h->responder.clear();
    EXPECT_FALSE(ReadDstRegisters());
    EXPECT_TRUE(h->responder.anyContains("Internal error"));
    EXPECT_TRUE(h->responder.anyContains("DstSettingsSlot"));
    // LinkHarness resets gLinkHooks but not gRequestHooks, so the test has to remove its own
    // listener.
    gRequestHooks = RequestHooks{};
}

TEST_F(LinkTest, AnalogValuesStopAtTheFirstValueOutOfRange) {
    h->OpenSerial();
    // 1023 is the largest value accepted; the cases below show that 1024 is already refused.
    h->device.analog = {1023, 1023, 1023, 1023, 1023, 1023, 1023, 1023};
    std::vector<uint16_t> values(8, 7);
    EXPECT_TRUE(ReadAnalogRegisters(values));
    EXPECT_EQ(values, std::vector<uint16_t>(8, 1023));
    struct Case {
        int index;
        uint16_t value;
        const char* text;
    };
    // The position of the first bad value decides which unit the box names. 0x8000 would be
    // negative as a signed 16-bit number and must still count as too large.
    const Case cases[] = {{3, 1024, "Incorrect ADC values received from Extension A."},
                          {0, 0x8000, "Incorrect ADC values received from Base."},
                          {5, 2000, "Incorrect ADC values received from Extension B. "},
                          {7, 1024, "Incorrect ADC values received from Extension C."}};
    for (const Case& c : cases) {
        h->device.analog = {1, 2, 3, 4, 5, 6, 7, 8};
        h->device.analog[c.index] = c.value;
        values.assign(8, 0);
        h->responder.clear();
        EXPECT_FALSE(ReadAnalogRegisters(values)) << c.index;
        EXPECT_EQ(h->responder.lastText(), c.text);
        // The values before the bad one have been handed over and the bad one has not: for index 3
        // the caller holds 1, 2, 3 and then its own 0.
        for (int i = 0; i < c.index; ++i) EXPECT_EQ(values[i], i + 1);
        EXPECT_EQ(values[c.index], 0);
    }
}

TEST_F(LinkTest, DiscreteInputsAndCoils) {
    h->OpenSerial();
    h->device.inputs = {1, 2, 3, 4, 5};
    Bytes values;
    EXPECT_TRUE(ReadDiscreteInputs(0, 40, 5, values));
    EXPECT_EQ(values, (Bytes{1, 2, 3, 4, 5}));
    EXPECT_TRUE(WriteOutputCoils(0, 16, 2, {0x0F, 0xF0}));
    EXPECT_EQ(h->device.coils[0], 0x0F);
    EXPECT_EQ(h->device.coils[1], 0xF0);
    // A reply with fewer input bytes than asked for is not copied.
    h->device.AddFault({.fault = Fault::Truncated, .count = 1, .keepBytes = 5});
    // The 9s mark the caller's buffer, so any byte copied from the short reply would show.
    values.assign(5, 9);
    // The fault lasts for one try only, so a repeat would have succeeded. The failure shows that a
    // short reply which passes the frame check is refused without another try.
    EXPECT_FALSE(ReadDiscreteInputs(0, 40, 5, values));
    EXPECT_EQ(values, Bytes(5, 9));
    EXPECT_EQ(h->responder.lastText(), kInvalidReplyText);
}

INSTANTIATE_EDITIONS(LinkEditionTest);

}  // namespace
}  // namespace lumora::testing
