/*
 * Tests the program image, a record of fixed layout, and the data file that carries it behind a
 * 16-byte header. FillProgramImage and TakeProgramImage turn a model into a record and back in
 * either byte order; WriteProgramImage and ReadSimulatorDataFile do the same for the global
 * program through a file. The tests check offsets, byte order and restored tables, and that bad
 * input is refused before anything changes. Program, modules, path and folder are global, so the
 * fixture resets the program around each test and points the program folder at a temporary one.
 */
#include "model/program_image.h"

#include "model/block_params.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/tests/edition_fixture.h"
#include "model/tests/temp_folder.h"

#include <cstring>
#include <memory>
#include <unistd.h>

using namespace lumora;
using lumora::testing::EditionTest;
using lumora::testing::Exists;
using lumora::testing::ReadBytes;
using lumora::testing::TempFolder;
using lumora::testing::WriteBytes;

namespace {

// A program that uses every kind of table field with values the image restores.
void FillSample(ProgramModel& m) {
    // Sets the defaults first, so cells that are not filled below still hold valid values.
    NewProgramTables(m);
    const bool telvik = IsTelvik();
    for (int r = 0; r < 20; ++r) {
        m.gintLadderCells[CellIndex(r, 0)] = kKindInputI;
        // Gives 210 to 217, that is I1 to I8, because a number outside its kind would be refused
        // on reading.
        m.gintLadderCells[CellIndex(r, 1)] = static_cast<int16_t>(210 + r % 8);
        m.gintLadderCells[CellIndex(r, 2)] = static_cast<int16_t>(128 + (r % 16));
        m.gintLadderCells[CellIndex(r, 3)] = r % 2 ? kKindTimerT + kInvertedOffset : kKindTimeSwitchNC;
        m.gintLadderCells[CellIndex(r, 4)] = static_cast<int16_t>(210 + r % 16);
        m.gintLadderCells[CellIndex(r, 9)] = r % 3 ? kCoilSet : kCoilContactor;
        m.gintLadderCells[CellIndex(r, 10)] = kKindRelayM;
        // Gives 250 to 269, the relays M41 to M60, stored as the bytes 41 to 60.
        m.gintLadderCells[CellIndex(r, 11)] = static_cast<int16_t>(210 + 40 + r);
    }
    for (int i = 0; i < kTimerCount; ++i) {
        uint8_t* t = m.gbytTimerParams[i];
        // Runs through the timer modes of the current edition, so modes with one preset and with
        // two can both occur.
        const int mode = i % Series().timerModes;
        const uint8_t base1 = static_cast<uint8_t>(i % 3), base2 = static_cast<uint8_t>((i + 1) % 3);
        // Column 1 packs both time bases, the first in the low four bits and the second in the
        // high four: i = 1 gives 1 | (2 << 4) = 0x21. Columns 3 to 6 hold the digits of the first
        // preset and 7 to 10 those of the second.
        const uint8_t row[] = {static_cast<uint8_t>(i % 4),
                               static_cast<uint8_t>(base1 | (base2 << 4)),
                               static_cast<uint8_t>(mode),
                               1,
                               static_cast<uint8_t>(i % 10),
                               2,
                               5,
                               0,
                               3,
                               4,
                               static_cast<uint8_t>(9 - i % 10)};
        std::memcpy(t, row, sizeof row);
    }
    for (int i = 0; i < kCounterCount; ++i) {
        uint8_t* c = m.gbytCounterParams[i];
        c[0] = static_cast<uint8_t>((i % 4) | (i % 2 ? kCounterFlagRetentive : 0) | (telvik ? (i % 5) << 5 : 0));
        for (int d = 1; d <= 5; ++d) c[d] = static_cast<uint8_t>((i + d) % 10);
        // Columns 6 to 15 are filled for the Telvik edition alone; the comparison after reading
        // uses Series().counterColumns for the same reason.
        if (telvik) {
            const uint8_t pulses[] = {6, 5, 5, 3, 5}, units[] = {0, 1, 2, 3, 4};
            std::memcpy(c + 6, pulses, 5);
            std::memcpy(c + 11, units, 5);
        }
    }
    for (int i = 0; i < kTimeSwitchCount; ++i) {
        const uint8_t row[] = {
            static_cast<uint8_t>(i % 4), static_cast<uint8_t>(1 + i % 7), 7, static_cast<uint8_t>(i), 15, 23, 59};
        std::memcpy(m.gbytTimeSwitchParams[i], row, sizeof row);
    }
    for (int i = 0; i < kAnalogCount; ++i) {
        uint8_t* a = m.gbytAnalogParams[i];
        a[0] = static_cast<uint8_t>(1 | (telvik ? (i % 5) << 5 : 0));
        // Columns 1 and 2 are the high and low byte of one number: i = 1 gives 1 * 256 + 200 =
        // 456.
        a[1] = static_cast<uint8_t>(i);
        a[2] = 200;
        // Two layouts alternate. Odd entries set bit 7 and keep one index in bits 1 to 3, so i = 3
        // gives 0x86. Even entries leave bit 7 clear and add a second index in bits 4 to 6, so i =
        // 2 gives 4 | 80 = 0x54.
        a[3] = i % 2 ? static_cast<uint8_t>(0x80 | ((i % 8) << 1))
                     : static_cast<uint8_t>(((i % 8) << 1) | ((7 - i % 8) << 4));
        a[4] = static_cast<uint8_t>(i % 6);
        if (telvik) a[5] = i % 3 ? 45 : 0;
    }
    for (int i = 0; i < kCompareCount; ++i) {
        uint8_t* p = m.gbytCompareParams[i];
        const bool fixed = i % 2;
        p[0] = static_cast<uint8_t>((i % 4) | (fixed ? kCompareFlagAbsValue : 0) | ((i % 6) << 4));
        // One decimal digit per column, highest first: i = 3 gives 3, 6, 9, 2, 5, that is 36925.
        for (int d = 1; d <= 5; ++d) p[d] = static_cast<uint8_t>((i * d) % 10);
        // Without a fixed value the byte holds two indexes of four bits each: i = 2 gives 13 * 16
        // + 2 = 210.
        p[6] = fixed ? static_cast<uint8_t>(i) : static_cast<uint8_t>((15 - i) * 16 + i);
    }
    for (int i = 0; i < kHourMeterCount; ++i) {
        const uint8_t row[] = {static_cast<uint8_t>((i % 4) | ((i % 3) << 2)), 9, 8, 7, 6, static_cast<uint8_t>(i)};
        std::memcpy(m.gbytHourMeterParams[i], row, sizeof row);
    }
    for (int i = 0; i < kScalingCount; ++i) {
        const uint8_t row[] = {static_cast<uint8_t>(i % 5),
                               static_cast<uint8_t>(i % 2 ? 45 : 0),
                               3,
                               2,
                               7,
                               6,
                               static_cast<uint8_t>(i % 8),
                               static_cast<uint8_t>(i % 2 ? 0 : 45),
                               0,
                               1,
                               2,
                               3,
                               4};
        std::memcpy(m.gbytAnalogScaling[i], row, sizeof row);
    }
    for (int t = 0; t < kSoftTextCount; ++t) {
        for (int c = 0; c < kSoftTextCells; ++c) m.gbytSoftText[t][c] = static_cast<uint8_t>(c % 3 ? 'a' + t : 32);
        const uint8_t field[] = {96, static_cast<uint8_t>(1 << (t % 3)), static_cast<uint8_t>(t + 1), 2};
        // Has to follow the text loop, because the field of four cells replaces the characters in
        // cells 10 to 13.
        std::memcpy(&m.gbytSoftText[t][10], field, sizeof field);
    }
}

class ProgramImageTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        ResetProgram();
        savedFolder = gstrProgramFolder;
        // A program without a path writes its data file into this folder, so it must be the
        // temporary one before a test writes.
        gstrProgramFolder = folder.path();
    }
    void TearDown() override {
        gstrProgramFolder = savedFolder;
        // The program is global: without this reset its tables would be carried into later tests.
        ResetProgram();
        EditionTest::TearDown();
    }
    // The size follows the edition: 16 + 4190 = 4206 bytes for Telvik, 16 + 4066 = 4082 for the
    // other one.
    size_t FileSize() const { return kDataFileHeaderSize + static_cast<size_t>(ProgramImage::size()); }
    TempFolder folder;
    std::string savedFolder;
};

TEST_P(ProgramImageTest, OffsetsOfEveryBlockArea) {
    const ImageLayout& l = CurrentImageLayout();
    if (telvik()) {
        const int expected[] = {3000, 3112, 9, 3256, 3368, 3440, 3552, 3572, 4148, 4188, 4190};
        const int actual[] = {l.timer,     l.counter,  l.counterEntrySize, l.clock,    l.analog, l.compare,
                              l.hourMeter, l.softText, l.scaling,          l.reserved, l.size};
        for (int i = 0; i < 11; ++i) EXPECT_EQ(actual[i], expected[i]) << i;
        EXPECT_EQ(l.hourMeter + kHourMeterCount * kHourMeterEntrySize, l.softText);
        EXPECT_EQ(l.scaling + kScalingCount * kScalingEntrySize, l.reserved);
    } else {
        // -1 marks an area that the edition does not have. The record is 124 bytes shorter than
        // the Telvik one: 16 counters lose 4 bytes each (64), and the hour meters (20) and the
        // scaling (40) are missing.
        const int expected[] = {3000, 3112, 5, 3192, 3304, 3376, -1, 3488, -1, 4064, 4066};
        const int actual[] = {l.timer,     l.counter,  l.counterEntrySize, l.clock,    l.analog, l.compare,
                              l.hourMeter, l.softText, l.scaling,          l.reserved, l.size};
        for (int i = 0; i < 11; ++i) EXPECT_EQ(actual[i], expected[i]) << i;
        EXPECT_EQ(l.compare + kCompareCount * kCompareEntrySize, l.softText);
    }
    // The areas follow one another without gaps.
    EXPECT_EQ(l.timer, kImageLadderSize);
    EXPECT_EQ(l.timer + kTimerCount * kTimerEntrySize, l.counter);
    EXPECT_EQ(l.counter + kCounterCount * l.counterEntrySize, l.clock);
    EXPECT_EQ(l.clock + kTimeSwitchCount * kClockEntrySize, l.analog);
    EXPECT_EQ(l.analog + kAnalogCount * kAnalogEntrySize, l.compare);
    // The area after the soft texts depends on the edition, since without scaling the reserved
    // bytes follow directly.
    EXPECT_EQ(l.softText + kSoftTextCount * kSoftTextCells, telvik() ? l.scaling : l.reserved);
    EXPECT_EQ(l.reserved + 2, l.size);
    // The size is given by the layout, by the series and by the record; a change to one of them
    // has to reach the others.
    EXPECT_EQ(l.size, Series().imageSize);
    EXPECT_EQ(ProgramImage::size(), Series().imageSize);
}

TEST(ByteOrder, Routines) {
    EXPECT_EQ(SwapWordBytes(0xFFFE), 0xFEFF);
    EXPECT_EQ(SwapWordBytes(0x1234), 0x3412);
    EXPECT_EQ(SwapLongBytes(0x12345678u), 0x78563412u);
    EXPECT_EQ(SwapLongBytes(0x000000FFu), 0xFF000000u);
    // 1 and -1 both select the low byte, and 0 the high one.
    EXPECT_EQ(GetByteOfWord(0xABCD, 1), 0xCD);
    EXPECT_EQ(GetByteOfWord(0xABCD, -1), 0xCD);
    EXPECT_EQ(GetByteOfWord(0xABCD, 0), 0xAB);
    uint16_t v = 0x1234;
    SwapWordIfBigEndian(v, 1);
    EXPECT_EQ(v, 0x1234) << "only -1 swaps";
    SwapWordIfBigEndian(v, -1);
    EXPECT_EQ(v, 0x3412);
    SwapWordIfBigEndian(v, false);
    EXPECT_EQ(v, 0x3412);
    // A bool true swaps although the integer 1 did not, so the routine has to tell the two types
    // apart; a flag passed as 1 instead of true would be ignored.
    SwapWordIfBigEndian(v, true);
    EXPECT_EQ(v, 0x1234);
    int16_t s = static_cast<int16_t>(0xFFFE);
    SwapWordIfBigEndian(s, -1);
    // The cast avoids sign extension: the swapped value is negative as int16_t and would not equal
    // 0xFEFF as an int.
    EXPECT_EQ(static_cast<uint16_t>(s), 0xFEFF);
}

TEST_P(ProgramImageTest, FieldByteOrderFollowsTheFlag) {
    // The digits 1, 2, 3, 4 make 1234, which is 0x04D2.
    const uint8_t row[] = {1, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
    std::memcpy(gbytTimerParams[0], row, sizeof row);
    gbytCompareParams[0][3] = 1;  // fixed value 100
    for (int swap : {-1, 0}) {
        ProgramImage r;
        FillProgramImage(gProgram, r, swap);
        // Entry 0 starts at 3000 and its preset word lies 3 bytes in. With -1 the high byte 0x04
        // comes first, with 0 the low byte 0xD2.
        EXPECT_EQ(r[3003], swap ? 0x04 : 0xD2);
        EXPECT_EQ(r[3004], swap ? 0xD2 : 0x04);
        const int c = CurrentImageLayout().compare + 3;
        const uint8_t big[] = {0, 0, 0, 100}, little[] = {100, 0, 0, 0};
        EXPECT_EQ(0, std::memcmp(&r.bytes[c], swap ? big : little, 4));
        // Reading with the matching flag gives 100 in either order; the comparison turns the -1
        // into the bool this call is given.
        EXPECT_EQ(GetImageLong(r, c, swap != 0), 100u);
    }
}

TEST_P(ProgramImageTest, WriteThenReadRestoresTheTables) {
    auto sample = std::make_unique<ProgramModel>();
    FillSample(*sample);
    for (int swap : {-1, 0}) {
        auto record = std::make_unique<ProgramImage>();
        FillProgramImage(*sample, *record, swap);
        EXPECT_EQ((*record)[CurrentImageLayout().reserved], 0);
        EXPECT_EQ((*record)[CurrentImageLayout().reserved + 1], 0);
        auto back = std::make_unique<ProgramModel>();
        NewProgramTables(*back);
        // Keeps the state before reading, to show which columns the record leaves alone.
        auto before = std::make_unique<ProgramModel>(*back);
        TakeProgramImage(*record, swap, *back);

        EXPECT_EQ(0, std::memcmp(back->gintLadderCells, sample->gintLadderCells, sizeof sample->gintLadderCells));
        for (int i = 0; i < kTimerCount; ++i) {
            // The second preset comes back only for modes that use two. For the others, columns 7
            // to 10 must still hold what the target had before, although the sample had filled
            // them.
            const bool two = IsTwoPresetTimerMode(sample->gbytTimerParams[i][2]);
            EXPECT_EQ(0, std::memcmp(back->gbytTimerParams[i], sample->gbytTimerParams[i], 7)) << i;
            EXPECT_EQ(0, std::memcmp(back->gbytTimerParams[i] + 7,
                                     (two ? sample->gbytTimerParams[i] : before->gbytTimerParams[i]) + 7, 4))
                << i;
        }
        const int counterColumns = Series().counterColumns;
        for (int i = 0; i < kCounterCount; ++i)
            EXPECT_EQ(0, std::memcmp(back->gbytCounterParams[i], sample->gbytCounterParams[i], counterColumns)) << i;
        EXPECT_EQ(0, std::memcmp(back->gbytTimeSwitchParams, sample->gbytTimeSwitchParams,
                                 sizeof sample->gbytTimeSwitchParams));
        for (int i = 0; i < kAnalogCount; ++i)
            EXPECT_EQ(0, std::memcmp(back->gbytAnalogParams[i], sample->gbytAnalogParams[i], Series().analogColumns))
                << i;
        EXPECT_EQ(0, std::memcmp(back->gbytCompareParams, sample->gbytCompareParams, sizeof sample->gbytCompareParams));
        EXPECT_EQ(0, std::memcmp(back->gbytSoftText, sample->gbytSoftText, sizeof sample->gbytSoftText));
        if (telvik()) {
            EXPECT_EQ(0, std::memcmp(back->gbytHourMeterParams, sample->gbytHourMeterParams,
                                     sizeof sample->gbytHourMeterParams));
            EXPECT_EQ(
                0, std::memcmp(back->gbytAnalogScaling, sample->gbytAnalogScaling, sizeof sample->gbytAnalogScaling));
        } else {
            // This edition has no place for hour meters and scaling in its record, so reading must
            // leave both tables as they were.
            EXPECT_EQ(0, std::memcmp(back->gbytHourMeterParams, before->gbytHourMeterParams,
                                     sizeof before->gbytHourMeterParams));
            EXPECT_EQ(
                0, std::memcmp(back->gbytAnalogScaling, before->gbytAnalogScaling, sizeof before->gbytAnalogScaling));
        }
    }
}

TEST_P(ProgramImageTest, NewProgramWithoutPathWritesLadLadInTheProgramFolder) {
    ProgramImage record;
    WriteProgramImage(record, 0);
    const std::string path = folder / "LAD.LAD";
    EXPECT_EQ(GetImageFileName(gstrProgramPath), path);
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), telvik() ? 4206u : 4082u);
    // No module is set, so the whole header is zero.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(0, std::memcmp(bytes.data() + 16, record.bytes, static_cast<size_t>(ProgramImage::size())));
    // The fallback name has no leading dot, unlike names derived from a program path.
    EXPECT_FALSE(IsHiddenFileName(path));
    EXPECT_EQ(bytes[16], 128) << "an empty ladder is 128s";
}

TEST_P(ProgramImageTest, ModulesAAndCGiveFive) {
    gintExtModules[0] = 1;
    gintExtModules[2] = 1;
    ProgramImage record;
    WriteProgramImage(record, 0);
    // Header byte 4 adds up the modules: index 0 counts 1 and index 2 counts 4.
    EXPECT_EQ(ReadBytes(folder / "LAD.LAD")[4], 5);
}

TEST_P(ProgramImageTest, RewriteKeepsTheTailOfALongerFile) {
    gstrProgramPath = folder / "pump.lx3";
    const std::string path = GetImageFileName(gstrProgramPath);
    EXPECT_EQ(path, folder / ".pump.LAD");
    // Longer than the file of either edition, so a tail is left over in both.
    std::vector<unsigned char> old(8180);
    // Neighbouring bytes differ by 7, so a tail that was moved or cleared would show.
    for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<unsigned char>(i * 7 + 1);
    WriteBytes(path, old);
    ProgramImage record;
    WriteProgramImage(record, 0);
    const auto bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 8180u);
    // From this offset on the old bytes must survive: the file is overwritten in place and not cut
    // to the new length.
    const size_t written = FileSize();
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(0, std::memcmp(bytes.data() + 16, record.bytes, static_cast<size_t>(ProgramImage::size())));
    for (size_t i = written; i < 8180; ++i) ASSERT_EQ(bytes[i], old[i]) << i;
}

TEST_P(ProgramImageTest, DataFileIsAlwaysLittleEndian) {
    const uint8_t row[] = {1, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0};
    std::memcpy(gbytTimerParams[0], row, sizeof row);
    ProgramImage record;
    WriteProgramImage(record, -1);
    // With -1 the record has the high byte of 1234 first, while the file below has 0xD2 first. The
    // writer must therefore convert for the file without changing the record that the caller gets
    // back.
    EXPECT_EQ(record[3003], 0x04) << "the caller's record is in device order";
    const auto bytes = ReadBytes(folder / "LAD.LAD");
    EXPECT_EQ(bytes[16 + 3003], 0xD2);
    EXPECT_EQ(bytes[16 + 3004], 0x04);
}

TEST_P(ProgramImageTest, ValueOutsideItsFieldStopsTheWriteAndLeavesTheFile) {
    const std::vector<unsigned char> old(100, 0xAA);
    WriteBytes(folder / "LAD.LAD", old);
    // 0x80 in the high byte gives 128 * 256 = 32768, one more than a signed 16-bit word holds.
    gbytAnalogParams[0][1] = 0x80;  // 32768 does not fit
    gbytAnalogParams[0][2] = 0;
    if (telvik()) gbytAnalogParams[0][5] = 0;
    ProgramImage record;
    EXPECT_THROW(WriteProgramImage(record, 0), ImageError);
    // The old bytes are all there, so the values must be checked before the file is touched.
    EXPECT_EQ(ReadBytes(folder / "LAD.LAD"), old);
}

TEST_P(ProgramImageTest, DataFileReadBackSetsModulesAndTables) {
    FillSample(gProgram);
    gintExtModules[1] = 1;
    gstrProgramPath = folder / "tank.lx3";
    ProgramImage record;
    WriteProgramImage(record, 0);
    // The copy must be taken before NewProgram clears the tables it is compared with.
    auto written = std::make_unique<ProgramModel>(gProgram);
    NewProgram();
    // The modules are set the wrong way round on purpose: reading has to switch index 1 on and
    // index 2 off.
    gintExtModules[1] = 0;
    gintExtModules[2] = 1;
    // The name is derived again from gstrProgramPath, so NewProgram has to leave the path as it
    // was.
    ReadSimulatorDataFile(GetImageFileName(gstrProgramPath));
    EXPECT_EQ(gintExtModules[0], 0);
    EXPECT_EQ(gintExtModules[1], 1);
    EXPECT_EQ(gintExtModules[2], 0);
    EXPECT_EQ(0, std::memcmp(gintLadderCells, written->gintLadderCells, sizeof gintLadderCells));
    EXPECT_EQ(0, std::memcmp(gbytCompareParams, written->gbytCompareParams, sizeof gbytCompareParams));
}

TEST_P(ProgramImageTest, DamagedDataFileIsRefusedAndNothingIsTaken) {
    ProgramImage record;
    WriteProgramImage(record, 0);
    auto bytes = ReadBytes(folder / "LAD.LAD");
    // Asks for three modules in an otherwise valid header. None may be switched on, because the
    // record behind it is refused.
    bytes[4] = 7;
    // A field takes four cells from its marker on, and after the last cell of a text there is no
    // room for the other three.
    bytes[16 + CurrentImageLayout().softText + 35] = 96;  // field marker in the last cell
    WriteBytes(folder / "LAD.LAD", bytes);
    gintLadderCells[0] = kKindInputJ;
    EXPECT_THROW(ReadSimulatorDataFile(folder / "LAD.LAD"), ImageError);
    EXPECT_EQ(gintLadderCells[0], kKindInputJ);
    EXPECT_EQ(gintExtModules[0], 0);

    // One byte short of header and record, which must be refused as well.
    bytes.resize(FileSize() - 1);
    WriteBytes(folder / "LAD.LAD", bytes);
    EXPECT_THROW(ReadSimulatorDataFile(folder / "LAD.LAD"), ImageError);
    EXPECT_THROW(ReadSimulatorDataFile(folder / "missing.LAD"), ImageError);
}

TEST_P(ProgramImageTest, UploadIntoEmptyProgramTakesParametersOfUnusedBlocks) {
    auto device = std::make_unique<ProgramModel>();
    NewProgramTables(*device);
    const uint8_t row[] = {0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0};  // used bit clear
    std::memcpy(device->gbytTimerParams[6], row, sizeof row);
    ProgramImage record;
    // The record is made in device order, and the reading call below has to be given the same
    // flag.
    FillProgramImage(*device, record, -1);
    NewProgram();
    ReadProgramImage(record, -1);
    // The entry was not marked as used, yet its digits arrive, so the reader may not skip unused
    // blocks when the program is empty.
    EXPECT_EQ(gbytTimerParams[6][5], 2);
    EXPECT_EQ(gbytTimerParams[6][6], 3);
}

TEST_P(ProgramImageTest, DataFileIsNotFollowedThroughALink) {
    gstrProgramPath = folder / "pump.lx3";
    const std::string target = folder / "elsewhere";
    WriteBytes(target, {1, 2, 3});
    // A link takes the place of the data file. Writing has to throw, and the three bytes of the
    // target must stay.
    ASSERT_EQ(0, ::symlink(target.c_str(), GetImageFileName(gstrProgramPath).c_str()));
    ProgramImage record;
    EXPECT_THROW(WriteProgramImage(record, 0), ImageError);
    EXPECT_EQ(ReadBytes(target).size(), 3u);
}

INSTANTIATE_EDITIONS(ProgramImageTest);

}  // namespace
