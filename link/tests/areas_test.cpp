// The image areas and the settings record against the emulator, in both editions.
#include "link/device_areas.h"
#include "link/device_requests.h"
#include "link/port_ready.h"
#include "link/tests/link_fixture.h"
#include "model/program_image.h"

namespace lumora::testing {
namespace {

using Bytes = std::vector<uint8_t>;

void FillPattern(ProgramImage& image, int seed) {
    // As 7 is odd, the values repeat only after 256 bytes, so neighbouring 200-byte pages differ
    // and a swapped or shifted page shows up in the comparison.
    for (int i = 0; i < ProgramImage::size(); ++i) image[i] = static_cast<uint8_t>((i * 7 + seed) & 0xFF);
}

TEST_P(LinkEditionTest, WholeImageWrittenAndReadBack) {
    h->OpenSerial();
    ProgramImage image;
    FillPattern(image, 3);
    EXPECT_TRUE(WriteLadderArea(image));
    // Only the Telvik edition accepts a separate block data write. In the other one the ladder
    // area alone must bring back the entire image, because the comparison below covers all of it
    // there too.
    EXPECT_EQ(WriteBlockDataArea(image), telvik());
    EXPECT_TRUE(h->responder.shown().empty());
    ProgramImage back;
    EXPECT_TRUE(ReadLadderArea(back));
    if (telvik()) {
        EXPECT_TRUE(ReadBlockDataArea(back));
    }
    EXPECT_TRUE(std::equal(image.data(), image.data() + ProgramImage::size(), back.data()));
    // The page layout of the download.
    std::vector<int> pages, phases, counts;
    for (size_t i = 0; i < h->SentCount(); ++i) {
        const Bytes frame = h->Sent(i);
        // Keeps only function 101 requests for area 2, which leaves out the uploads and the block
        // data pages. Byte 2 is the phase, byte 4 the page number and byte 5 the data count.
        if (frame[1] != 101 || frame[3] != 2) continue;
        phases.push_back(frame[2]);
        pages.push_back(frame[4]);
        counts.push_back(frame[5]);
    }
    const size_t n = telvik() ? 15 : 17;
    // Has to be an ASSERT: the checks below index the lists and use front() and back(), which is
    // undefined on empty vectors.
    ASSERT_EQ(phases.size(), n);
    EXPECT_EQ(phases.front(), 4);
    EXPECT_EQ(phases.back(), 3);
    // The first page carries phase 4, the last phase 3 and those between phase 1. For Telvik, 15
    // pages of 200 make the 3000 bytes of the ladder area.
    for (size_t i = 1; i + 1 < n; ++i) EXPECT_EQ(phases[i], 1);
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(pages[i], static_cast<int>(i + 1));
    EXPECT_EQ(counts.back(), telvik() ? 200 : 226);
}

TEST_F(LinkTest, BlockDataAreaHasSixPagesTheLastOf190) {
    h->OpenSerial();
    ProgramImage image;
    FillPattern(image, 1);
    EXPECT_TRUE(WriteBlockDataArea(image));
    ASSERT_EQ(h->SentCount(), 6u);
    EXPECT_EQ(h->Sent(5)[2], 3);
    EXPECT_EQ(h->Sent(5)[5], 190);
    // Six header bytes, 190 data bytes and two CRC bytes give 198. The area is 5 * 200 + 190 =
    // 1190 bytes.
    EXPECT_EQ(h->serial.line.written[5].size(), 198u);
}

TEST_F(LinkTest, ShortUploadIsZeroFilledAndTheOtherPartKept) {
    h->OpenSerial();
    std::fill(h->device.ladder.begin(), h->device.ladder.end(), 0x11);
    // The device announces 200 bytes fewer than the area holds. Bytes 2800 to 2999 must become 0
    // instead of keeping old content, while byte 3000 already belongs to the block data and keeps
    // its 0xEE.
    h->device.reportedBytes[2] = 2800;
    ProgramImage image;
    std::fill(image.data(), image.data() + ProgramImage::size(), 0xEE);
    EXPECT_TRUE(ReadLadderArea(image));
    EXPECT_EQ(image[2799], 0x11);
    EXPECT_EQ(image[2800], 0);
    EXPECT_EQ(image[2999], 0);
    EXPECT_EQ(image[3000], 0xEE);
}

TEST_F(LinkTest, UploadLongerThanTheAreaIsCut) {
    h->OpenSerial();
    // The device really holds 3400 bytes here, so the 400 extra ones would overwrite the block
    // data part if the copy were not limited to 3000.
    h->device.ladder.resize(3400, 0x22);
    h->device.reportedBytes[2] = 3400;
    ProgramImage image;
    std::fill(image.data(), image.data() + ProgramImage::size(), 0xEE);
    EXPECT_TRUE(ReadLadderArea(image));
    EXPECT_EQ(image[3000], 0xEE);
}

TEST_F(LinkTest, NoPagesLeavesRecordAndProgressAlone) {
    h->OpenSerial();
    gblnTransferFormOpen = true;
    gTransferProgress = {0, 10, 5};
    // With nothing to upload the read must fail before it touches the image or the progress, so
    // both are given recognisable values first.
    h->device.reportedBytes[2] = 0;
    ProgramImage image;
    image[0] = 9;
    EXPECT_FALSE(ReadLadderArea(image));
    EXPECT_EQ(image[0], 9);
    EXPECT_EQ(gTransferProgress.max, 10);
    EXPECT_EQ(gTransferProgress.value, 5);
    gblnTransferFormOpen = false;
}

TEST_F(LinkTest, PageMarkedLastEndsTheRead) {
    h->OpenSerial();
    h->device.markLastAtPage = 4;
    Bytes bytes;
    // Four pages of 200 give the returned 800, yet the buffer keeps the full area size. Callers
    // must take the count received from the return value, not from the size.
    EXPECT_EQ(ReadDeviceArea(2, bytes), 800);
    EXPECT_EQ(bytes.size(), 3000u);
}

TEST_F(LinkTest, PageCountByteCountAndLengthAreCheckedBeforeCopying) {
    h->OpenSerial();
    Bytes bytes;
    // A page that says 200 bytes but carries 20.
    h->device.AddFault({.fault = Fault::Truncated, .count = 1, .function = 100, .phase = 4, .keepBytes = 26});
    // The cut reply has a new, matching CRC, so the CRC check lets it through and the length check
    // has to refuse it.
    EXPECT_EQ(ReadDeviceArea(2, bytes), 0);
    EXPECT_EQ(h->responder.lastText(), kInvalidReplyText);
    EXPECT_TRUE(gblnCommError);
    // A page-count reply too short to hold the count.
    h->responder.clear();
    h->device.AddFault({.fault = Fault::Truncated, .count = 1, .function = 100, .phase = 0, .keepBytes = 4});
    EXPECT_EQ(ReadDeviceArea(2, bytes), 0);
    EXPECT_EQ(h->responder.lastText(), kInvalidReplyText);
    // More bytes than the announced pages hold.
    h->responder.clear();
    h->device.reportedBytes[2] = 150;  // one page announced
    h->device.markLastAtPage = 0;
    // The result is the 150 bytes reported, not the 200 a full page would hold.
    EXPECT_EQ(ReadDeviceArea(2, bytes), 150);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, StopDuringAPagedWriteEndsAfterThePageInProgress) {
    h->OpenSerial();
    // The callback runs while the write is waiting and requests the stop once the third frame is
    // out. That page is still completed, a fourth is never sent, and the stop shows no message.
    h->pump.onPump = [](FakePump&, void* context) {
        auto* harness = static_cast<LinkHarness*>(context);
        if (harness->serial.line.written.size() == 3) gintCommAbort[0] = -1;
    };
    h->pump.onPumpContext = h.get();
    ProgramImage image;
    EXPECT_FALSE(WriteLadderArea(image));
    h->pump.onPump = nullptr;
    EXPECT_EQ(h->SentCount(), 3u);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, ProgressFollowsTheDownload) {
    h->OpenSerial();
    gblnTransferFormOpen = true;
    gTransferProgress = {};
    ProgramImage image;
    EXPECT_TRUE(WriteLadderArea(image));
    // The value runs on across both transfers: 3000 after the ladder area, then 3000 + 1190 =
    // 4190, which stays 200 below the maximum.
    EXPECT_EQ(gTransferProgress.max, 4390);
    EXPECT_EQ(gTransferProgress.value, 3000);
    EXPECT_TRUE(WriteBlockDataArea(image));
    EXPECT_EQ(gTransferProgress.value, 4190);
    gblnTransferFormOpen = false;
}

TEST_F(LinkTest, SettingsRecordIsOnePageOf8) {
    h->OpenSerial();
    DeviceSettingsRecord record;
    record.Password = 0x1234;
    record.Flags = 2;
    record.BacklightMode = 1;
    record.ExtModules = 5;
    record.Spare[2] = 9;
    EXPECT_TRUE(WriteSettingsArea(record));
    ASSERT_EQ(h->SentCount(), 1u);
    // A single page uses phase 4, not the closing phase 3. The password goes low byte first,
    // 0x1234 as 34 12, and Spare[2] is the last of the eight data bytes. The two CRC bytes are not
    // in Sent(), hence 16 on the line.
    EXPECT_EQ(h->Sent(0), (Bytes{1, 101, 4, 4, 1, 8, 0x34, 0x12, 2, 1, 5, 0, 0, 9}));
    EXPECT_EQ(h->serial.line.written[0].size(), 16u);
    DeviceSettingsRecord back;
    EXPECT_TRUE(ReadSettingsArea(back));
    EXPECT_EQ(back.Password, 0x1234);
    EXPECT_EQ(back.ExtModules, 5);
    EXPECT_EQ(back.Spare[2], 9);
}

TEST_F(LinkTest, PasswordByteOrderFollowsTheEndianSetting) {
    // The port is not opened here: each transfer opens it for itself and must leave it closed, as
    // checked near the end.
    gintPortSelection = 3;
    h->device.settings = {0x04, 0xD2, 2, 0, 0, 0, 0, 0};  // 1234 high byte first
    DeviceSettingsRecord record;
    gblnBigEndian = true;
    EXPECT_TRUE(TransferSettingsRecord(record, true));
    EXPECT_EQ(record.Password, 1234);
    EXPECT_TRUE(TransferSettingsRecord(record, false));
    EXPECT_EQ(h->device.settings[0], 0x04);
    EXPECT_EQ(h->device.settings[1], 0xD2);
    gblnBigEndian = false;
    DeviceSettingsRecord little;
    EXPECT_TRUE(TransferSettingsRecord(little, true));
    // The same bytes 04 D2 read low byte first give 0xD204, which is -11772 as a signed 16-bit
    // value.
    EXPECT_EQ(little.Password, static_cast<int16_t>(0xD204));
    little.Password = 1234;
    EXPECT_TRUE(TransferSettingsRecord(little, false));
    EXPECT_EQ(h->device.settings[0], 0xD2);  // low byte first
    EXPECT_FALSE(SerialPortIsOpen());
    gblnBigEndian = true;
}

// A TEST_P body runs only for instantiated parameters, so the edition tests above depend on this
// line.
INSTANTIATE_EDITIONS(LinkEditionTest);

}  // namespace
}  // namespace lumora::testing
