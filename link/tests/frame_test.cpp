/*
 * Checks the link's pure calculations without a device: the CRC tables and the frame CRC built on
 * them, the gap between frames at low baud rates, and the conversion of list indexes to typed
 * serial settings. The CRC results are held against an independent bit-by-bit calculation and
 * fixed vectors, so an error shared by the code that writes a CRC and the code that checks it
 * would still show.
 */
#include <gtest/gtest.h>

#include "link/modbus_frame.h"
#include "link/comm_settings.h"

namespace lumora {
namespace {

TEST(CrcTables, FirstEntriesAndEveryEntryAreTheSingleByteCrc) {
    BuildCrcTables();
    const uint8_t hi[] = {0x00, 0xC1, 0x81, 0x40, 0x01, 0xC0, 0x80, 0x41};
    const uint8_t lo[] = {0x00, 0xC0, 0xC1, 0x01, 0xC3, 0x03, 0x02, 0xC2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(gvarCrcHi[i], hi[i]) << i;
        EXPECT_EQ(gvarCrcLo[i], lo[i]) << i;
    }
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        // The Hi table holds the low byte of the CRC and the Lo table the high byte. Entry 1 works
        // out to 0xC0C1, so Hi is 0xC1 and Lo is 0xC0.
        ASSERT_EQ(gvarCrcHi[i], crc & 0xFF);
        ASSERT_EQ(gvarCrcLo[i], crc >> 8);
    }
}

TEST(ModbusCrc, KnownVectors) {
    struct Case {
        std::vector<uint8_t> frame;
        uint8_t low, high;
    };
    const Case cases[] = {
        {{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0, 0}, 0x84, 0x0A},
        {{0x01, 0x04, 0x00, 0x00, 0x00, 0x01, 0, 0}, 0x31, 0xCA},
        {{0x11, 0x03, 0x00, 0x6B, 0x00, 0x03, 0, 0}, 0x76, 0x87},
        // "123456789" gives the check value 0x4B37 of CRC-16/MODBUS.
        {{'1', '2', '3', '4', '5', '6', '7', '8', '9', 0, 0}, 0x37, 0x4B},
    };
    // Taken by value because AppendModbusCrc fills the last two bytes in place; the frame must
    // already have room for them.
    for (Case c : cases) {
        AppendModbusCrc(c.frame);
        EXPECT_EQ(c.frame[c.frame.size() - 2], c.low);
        EXPECT_EQ(c.frame.back(), c.high);
        EXPECT_EQ(CheckReplyCrc(c.frame), 0);
    }
}

TEST(ModbusCrc, CoversTheUnsetZeroBytes) {
    std::vector<uint8_t> nine = {1, 100, 0, 5, 0, 0, 0, 0, 0};
    std::vector<uint8_t> eight = {1, 100, 0, 5, 0, 0, 0, 0};
    AppendModbusCrc(nine);
    AppendModbusCrc(eight);
    EXPECT_EQ(nine.size(), 9u);
    EXPECT_EQ(nine[6], 0);
    // The CRC covers seven bytes in one frame and six in the other. The extra zero byte alone must
    // change it, so a frame's unset bytes count.
    EXPECT_NE(std::vector<uint8_t>(nine.end() - 2, nine.end()), std::vector<uint8_t>(eight.end() - 2, eight.end()));
}

TEST(CheckReplyCrc, ShortWrongAndRight) {
    // The result is 7 for a reply that is too short, 6 for a wrong CRC and 0 for a good one.
    EXPECT_EQ(CheckReplyCrc({1, 3, 0}), 7);
    std::vector<uint8_t> good = {1, 3, 0, 0, 0, 1, 0, 0};
    AppendModbusCrc(good);
    EXPECT_EQ(CheckReplyCrc(good), 0);
    good[2] ^= 1;
    EXPECT_EQ(CheckReplyCrc(good), 6);
}

TEST(FrameGap, ScaledBelow9600Baud) {
    EXPECT_EQ(FrameGapInterval(80, 9600), 80);
    EXPECT_EQ(FrameGapInterval(80, 19200), 80);
    // Below 9600 baud the gap grows by 9600 / baud: 80 * 9600 / 4800 = 160. Higher rates do not
    // shorten it, and a rate of 0 returns it unchanged instead of dividing by zero.
    EXPECT_EQ(FrameGapInterval(80, 4800), 160);
    EXPECT_EQ(FrameGapInterval(80, 2400), 320);
    EXPECT_EQ(FrameGapInterval(80, 1200), 640);
    EXPECT_EQ(FrameGapInterval(50, 4800), 100);
    EXPECT_EQ(FrameGapInterval(80, 0), 80);
}

// The list entries of the dialog and of the device's registers give one typed value; its
// texts are those the dialog lists show.
TEST(SerialSettings, ListEntriesAndTheirTexts) {
    struct Case {
        unsigned baud, parity, stop;
        SerialLine line;
        const char *baudText, *parityText, *stopText;
    } cases[] = {
        {0, 0, 0, {9600, SerialParity::None, 8, 1}, "9600", "NONE", "1"},
        {1, 1, 1, {4800, SerialParity::Even, 8, 2}, "4800", "EVEN", "2"},
        {2, 2, 1, {2400, SerialParity::Odd, 8, 2}, "2400", "ODD", "2"},
        {3, 0, 0, {1200, SerialParity::None, 8, 1}, "1200", "NONE", "1"},
        // Indexes outside the lists: no parity, one stop bit, and the rate as it was.
        {5, 3, 2, {1200, SerialParity::None, 8, 1}, "1200", "NONE", "1"},
    };
    // One object serves all the cases in order: the last one expects 1200 only because the case
    // before it set that rate.
    CommSettings settings;
    for (const Case& c : cases) {
        SetSerialChoice(settings, c.baud, c.parity, c.stop);
        // The index is stored as given, even 5, which leaves the rate alone.
        EXPECT_EQ(settings.baudIndex, c.baud);
        EXPECT_EQ(settings.line, c.line) << c.baud;
        EXPECT_EQ(BaudRateText(settings.line.baudRate), c.baudText);
        EXPECT_EQ(ParityText(settings.line.parity), c.parityText);
        EXPECT_EQ(StopBitsText(settings.line.stopBits), c.stopText);
        EXPECT_EQ(StopBitIndex(settings.line.stopBits), c.stop == 1 ? 1 : 0);
    }
}

}  // namespace
}  // namespace lumora
