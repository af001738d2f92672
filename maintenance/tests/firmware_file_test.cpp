// Firmware files: the header, the family check of each build, the kind-1 image and the
// kind-2 record check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "maintenance/firmware_series.h"
#include "maintenance/tests/maintenance_fixture.h"
#include "platform/durable_file.h"
#include "platform/tests/hang_watchdog.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace lumora::testing {
namespace {

std::vector<uint8_t> ReadBack(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string error;
    ReadWholeFile(path, bytes, error);
    return bytes;
}

TEST(FirmwareFamily, EachBuildServesItsOwnFamilies) {
    struct Case {
        uint8_t b0;
        bool telvik, mardun;
    };
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{244, true, false}, Case{245, false, true},
                          Case{255, false, true}}) {
        SelectEdition(Edition::Telvik);
        EXPECT_EQ(ServesFirmwareFamily(c.b0), c.telvik) << int{c.b0};
        SelectEdition(Edition::Mardun);
        EXPECT_EQ(ServesFirmwareFamily(c.b0), c.mardun) << int{c.b0};
    }
    EXPECT_EQ(Kind2RecordCount(0), 544);
    EXPECT_EQ(Kind2RecordCount(245), 800);
    EXPECT_EQ(Kind1BlockCount(), 269);
    EXPECT_EQ(Kind1LastBlockAddress(), 0xFF40u);
    SelectEdition(Edition::Telvik);
    EXPECT_EQ(Kind2RecordCount(1), 768);
    EXPECT_EQ(Kind1BlockCount(), 323);
    EXPECT_EQ(Kind1LastBlockAddress(), 0xFF90u);
}

TEST_F(FirmwareTest, PickingAFileShowsVersionAndBuildTimeAndRefusesAnotherFamily) {
    auto bytes = MakeKind1File("06.01.005", {7, 0, 0, 0}, 70000);
    const std::string path = h->Pick(bytes);
    EXPECT_EQ(ReadFirmwareVersion(path), "06.01.005");
    EXPECT_EQ(ReadFirmwareDateTime(path), "5/3/21 14:7:9");
    EXPECT_EQ(gbytFirmwareCompat[0], 7);

    bytes[18] = 245;
    WriteFile(path, bytes);
    EXPECT_FALSE(CheckFirmwareFileSupported(path));
    ASSERT_FALSE(h->responder.shown().empty());
    EXPECT_EQ(h->responder.shown().back().helpTopic, 15);
    EXPECT_EQ(
        h->responder.lastText().rfind("Selected .VREK files's Firmware Version is 06.01.005. Current software", 0), 0u);
}

TEST_F(FirmwareTest, AMissingOrHeaderlessFileGivesAnErrorAndNoVersion) {
    EXPECT_EQ(ReadFirmwareVersion((h->folder / "none.vrek").string()), "");
    const std::string path = (h->folder / "short.vrek").string();
    WriteFile(path, {'K', 'E', 'Z', 1, 2});
    EXPECT_EQ(ReadFirmwareDateTime(path), "");
    EXPECT_FALSE(CheckFirmwareFileSupported(path));
    EXPECT_EQ(h->responder.shown().size(), 3u);
}

TEST_F(FirmwareTest, TheKind1ImageJoinsTheChunksAndStopsAtTheEndOfTheStreamOrFile) {
    std::vector<uint8_t> file(22, 0);
    // A chunk of length 0, a negative one, then three data bytes.
    file.insert(file.end(), {0, 0, 0xFF, 0xFF, 3, 0, 'a', 'b', 'c'});
    std::vector<uint8_t> image;
    std::string error;
    ASSERT_TRUE(ExtractKind1Image(file, image, error));
    EXPECT_EQ(image, (std::vector<uint8_t>{'a', 'b', 'c'}));

    // A length field that starts at 66105 is read and its data copied whole.
    // (A one-byte chunk first, then empty chunks, puts a length field at the odd offset.)
    std::vector<uint8_t> big(66105, 0);
    big[22] = 1;
    big[24] = 'x';
    big.insert(big.end(), {4, 0, 1, 2, 3, 4, 9, 0, 7});
    ASSERT_TRUE(ExtractKind1Image(big, image, error));
    EXPECT_EQ(image, (std::vector<uint8_t>{'x', 1, 2, 3, 4}));

    // A chunk that runs past the end of the file gives what the file holds.
    std::vector<uint8_t> cut(22, 0);
    cut.insert(cut.end(), {10, 0, 5, 6});
    ASSERT_TRUE(ExtractKind1Image(cut, image, error));
    EXPECT_EQ(image, (std::vector<uint8_t>{5, 6}));

    std::vector<uint8_t> overflow(22, 0);
    overflow.insert(overflow.end(), {0x00, 0x80, 1});
    EXPECT_FALSE(ExtractKind1Image(overflow, image, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(FirmwareTest, ASecondPickReplacesTheImageWhollyAndABadOneLeavesNone) {
    const std::string path = h->Pick(MakeKind1File("06.01.005", {7, 0, 0, 0}, 70000));
    // 66 chunks of 1000 bytes fit the stream before offset 66106; the 67th length field lies beyond it.
    EXPECT_EQ(ReadBack(FirmwareImagePath()).size(), 66000u);
    h->Pick(MakeKind1File("06.01.006", {7, 0, 0, 0}, 500), "second.vrek");
    EXPECT_EQ(ReadBack(FirmwareImagePath()).size(), 500u);
    std::vector<uint8_t> overflow = MakeKind1File("06.01.007", {7, 0, 0, 0}, 10);
    overflow[22] = 0x00;
    overflow[23] = 0x80;
    WriteFile(path, overflow);
    EXPECT_FALSE(ExtractFirmwareImage(path));
    EXPECT_FALSE(std::filesystem::exists(FirmwareImagePath()));
}

// VREK.bin is written by the durable writer: a failure gives the system's text and the image
// file's path in its box, leaves no image and no scratch file; a FIFO picked as the firmware
// file is refused at once with its own reason.
TEST_F(FirmwareTest, AnImageThatCannotBeWrittenSaysWhyAndNamesTheFile) {
    const std::vector<uint8_t> file = MakeKind1File("06.01.005", {7, 0, 0, 0}, 500);
    const std::string path = (h->folder / "update.vrek").string();
    WriteFile(path, file);
    struct Case {
        DurableStep step;
        int error;
    } cases[] = {{DurableStep::Create, EACCES}, {DurableStep::Write, ENOSPC}, {DurableStep::Rename, EIO}};
    for (const Case& c : cases) {
        static int fault = 0;
        static DurableStep failing{};
        fault = c.error;
        failing = c.step;
        SetDurableFaultInjector([](DurableStep step) { return step == failing ? fault : 0; });
        h->responder.clear();
        EXPECT_FALSE(ExtractFirmwareImage(path));
        SetDurableFaultInjector(nullptr);
        EXPECT_EQ(h->responder.lastText(), std::string(std::strerror(c.error)) + "\r\n\r\nThe file " +
                                               FirmwareImagePath() + " was not written.");
        EXPECT_FALSE(std::filesystem::exists(FirmwareImagePath()));
        EXPECT_FALSE(std::filesystem::exists(FirmwareImagePath() + ".tmp"));
    }
    EXPECT_TRUE(ExtractFirmwareImage(path));
    EXPECT_EQ(ReadBack(FirmwareImagePath()).size(), 500u);

    const std::string fifo = (h->folder / "pipe.vrek").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    h->responder.clear();
    {
        HangWatchdog watchdog("reading a FIFO as a firmware file");
        EXPECT_EQ(ReadFirmwareVersion(fifo), "");
    }
    EXPECT_EQ(h->responder.lastText(), "Not a regular file");
}

TEST(FirmwareRecords, CheckBytesAreTheSumsHighAndLowByte) {
    EXPECT_EQ(ExtractByteFromLong(5), (std::array<uint8_t, 4>{0, 5, 0, 0}));
    EXPECT_EQ(ExtractByteFromLong(0x7F85), (std::array<uint8_t, 4>{0x7F, 0x85, 0, 0}));
}

TEST_F(FirmwareTest, EveryRecordToBeFlashedMustBeWholeAndSound) {
    const int records = 768;
    const auto good = MakeKind2File("06.02.001", {7, 0, 0, 0}, records);
    EXPECT_TRUE(CheckKind2Records(good, records));
    // A wrong check byte anywhere among the flashed records, early or late.
    for (int record : {0, 510, 511, 767}) {
        auto bad = good;
        bad[kKind2HeaderSize + static_cast<size_t>(record) * kKind2RecordSize + kKind2DataSize + 1] ^= 1;
        EXPECT_FALSE(CheckKind2Records(bad, records)) << record;
    }
    // A file that ends inside the last record, even inside its tail.
    for (size_t cut : {size_t{1}, size_t{3}, size_t{100}}) {
        std::vector<uint8_t> truncated(good.begin(), good.end() - static_cast<long>(cut));
        EXPECT_FALSE(CheckKind2Records(truncated, records)) << cut;
    }
    std::vector<uint8_t> header(good.begin(), good.begin() + 63);
    EXPECT_FALSE(CheckKind2Records(header, 0));
    EXPECT_TRUE(CheckKind2Records(std::vector<uint8_t>(good.begin(), good.begin() + 64), 0));
}

}  // namespace
}  // namespace lumora::testing
