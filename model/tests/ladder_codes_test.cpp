/*
 * Checks how ladder cells are translated into the bytes of the program image and back. A test
 * fills cells of the model, RoundTrip writes them to the record and reads them into a fresh model,
 * and the test compares both the bytes and the cells that return. An element is a pair of kind and
 * number: the kind goes through a code table, the number is moved by 209. Coils add a function
 * code whose meaning depends on the kind. The tables differ between the editions, so expected
 * values often hang on telvik().
 */
#include "model/ladder_codes.h"

#include "model/program_image.h"
#include "model/program_model.h"
#include "model/tests/edition_fixture.h"

#include <memory>

using namespace lumora;
using lumora::testing::EditionTest;

namespace {

class LadderCodesTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        model = std::make_unique<ProgramModel>();
        ResetProgramTables(*model);
    }
    // Puts a coil into rung r: function, element kind, element number.
    void Coil(int r, int16_t function, int16_t kind, int16_t number) {
        // A coil fills the last three cells looked at here: columns 9, 10 and 11 hold function,
        // kind and number, in that order.
        model->gintLadderCells[CellIndex(r, 9)] = function;
        model->gintLadderCells[CellIndex(r, 10)] = kind;
        model->gintLadderCells[CellIndex(r, 11)] = number;
    }
    // Writes the model, reads the record back into a fresh model.
    std::unique_ptr<ProgramModel> RoundTrip() {
        // The record is a member, so a test can still inspect the bytes after the call.
        LadderToImage(*model, record, 0);
        auto back = std::make_unique<ProgramModel>();
        // The target starts from reset tables, so what a test finds there came from the record or
        // is the reset value, not a leftover of the source model.
        ResetProgramTables(*back);
        LadderFromImage(record, 0, *back);
        return back;
    }
    std::unique_ptr<ProgramModel> model;
    ProgramImage record;
};

TEST_P(LadderCodesTest, OperandCodesRoundTripForEveryKindOfTheEdition) {
    // The position in this list is the image code: 77 stands at index 20 and is written as 20. The
    // last two entries, 133 and 128, are outside that rule, which is why the first loop stops at
    // 31 and they are only checked for their return.
    const int16_t shared[] = {73, 99, 74,  100, 75,  101, 76,  102, 90,  116, 84,  110, 67,  93, 146, 156, 65,
                              91, 80, 106, 77,  103, 81,  107, 85,  111, 86,  112, 87,  113, 88, 133, 128};
    for (int i = 0; i < 31; ++i) EXPECT_EQ(ToImageOperandCode(shared[i]), i) << shared[i];
    for (int16_t code : shared) EXPECT_EQ(FromImageOperandCode(ToImageOperandCode(code)), code);
    // Image codes 31 and 32 depend on the edition: 31 reads as 72 here but as 114 in the other
    // one, so a record makes sense only with the tables of its own edition.
    if (telvik()) {
        EXPECT_EQ(ToImageOperandCode(72), 31);
        EXPECT_EQ(ToImageOperandCode(98), 32);
        EXPECT_EQ(FromImageOperandCode(31), 72);
        EXPECT_EQ(FromImageOperandCode(32), 98);
        EXPECT_EQ(ToImageOperandCode(114), 0) << "no inverted soft-text message in the Telvik edition";
    } else {
        EXPECT_EQ(ToImageOperandCode(114), 31);
        EXPECT_EQ(FromImageOperandCode(31), 114);
        EXPECT_EQ(FromImageOperandCode(32), 0);
        EXPECT_EQ(ToImageOperandCode(72), 0);
        EXPECT_EQ(ToImageOperandCode(98), 0);
    }
    // Unknown codes give 0 in both directions. On the image side 0 is also the code of 73, so a
    // caller cannot tell the two apart by the result.
    EXPECT_EQ(ToImageOperandCode(200), 0);
    EXPECT_EQ(FromImageOperandCode(40), 0);
}

TEST_P(LadderCodesTest, AuxiliaryRelayM64AsContact) {
    model->gintLadderCells[CellIndex(4, 3)] = kKindRelayM;
    // 273 - 209 = 64, so M64 is stored as the byte 64.
    model->gintLadderCells[CellIndex(4, 4)] = 273;
    auto back = RoundTrip();
    EXPECT_EQ(record[CellIndex(4, 3)], 20);
    EXPECT_EQ(record[CellIndex(4, 4)], 64);
    EXPECT_EQ(back->gintLadderCells[CellIndex(4, 3)], 77);
    EXPECT_EQ(back->gintLadderCells[CellIndex(4, 4)], 273);
}

TEST_P(LadderCodesTest, EmptyRungAndJoiningLinksPassUnchanged) {
    // The links also fill the number columns, where they must come back as 133 and not raised by
    // 209.
    for (int c = 0; c < kRungCells; ++c) model->gintLadderCells[CellIndex(7, c)] = kJoiningLink;
    auto back = RoundTrip();
    for (int c = 0; c < kRungCells; ++c) {
        EXPECT_EQ(record[CellIndex(0, c)], 128) << c;
        EXPECT_EQ(back->gintLadderCells[CellIndex(0, c)], 128) << c;
        EXPECT_EQ(record[CellIndex(7, c)], 133) << c;
        EXPECT_EQ(back->gintLadderCells[CellIndex(7, c)], 133) << c;
    }
}

TEST_P(LadderCodesTest, CoilExamples) {
    struct Case {
        int16_t function, kind, number;
        uint8_t image[3];
        // Differs from function where two functions share an image code: 150 on kind 81 is written
        // as 0, and 0 reads back as 148.
        int16_t readFunction;
        bool telvikOnly;
    };
    // The function byte depends on the kind: 82 becomes 1 for kind 84, 2 for 67 and 3 for 77. In
    // the second counter example, {82, 67, 214}, the bytes are 2, 12 and 214 - 209 = 5.
    const Case cases[] = {
        {83, 81, 212, {2, 22, 3}, 83, false},   // set coil on Q3
        {82, 84, 214, {1, 10, 5}, 82, false},   // reset timer T5
        {82, 67, 214, {2, 12, 5}, 82, false},   // reset counter C5
        {82, 72, 211, {1, 31, 2}, 82, true},    // reset hour meter H2
        {82, 77, 210, {3, 20, 1}, 82, false},   // reset relay M1
        {150, 81, 210, {0, 22, 1}, 148, true},  // retentive function on an output
        {150, 77, 210, {4, 20, 1}, 150, true},  // retentive functions on a relay
        {151, 77, 211, {5, 20, 2}, 151, true},  {152, 77, 212, {6, 20, 3}, 152, true},
        {84, 84, 210, {0, 10, 1}, 84, false},  // timer trigger
        {67, 67, 210, {0, 12, 1}, 67, false},  // counter count input
        {68, 67, 210, {1, 12, 1}, 68, false},  // counter direction
        {69, 72, 210, {0, 31, 1}, 69, true},   // hour meter enable
        {65, 72, 210, {2, 31, 1}, 65, true},   // hour meter reset all
        {149, 81, 210, {1, 22, 1}, 149, false}, {148, 81, 210, {0, 22, 1}, 148, false},
    };
    int rung = 0;
    for (const Case& c : cases) {
        if (c.telvikOnly && !telvik()) continue;
        Coil(rung++, c.function, c.kind, c.number);
    }
    auto back = RoundTrip();
    rung = 0;
    for (const Case& c : cases) {
        // The same cases must be skipped as in the writing loop, or the rung numbers would no
        // longer match.
        if (c.telvikOnly && !telvik()) continue;
        const int r = rung++;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(record[CellIndex(r, 9 + i)], c.image[i]) << c.function << " col " << 9 + i;
        EXPECT_EQ(back->gintLadderCells[CellIndex(r, 9)], c.readFunction) << c.function;
        EXPECT_EQ(back->gintLadderCells[CellIndex(r, 10)], c.kind);
        EXPECT_EQ(back->gintLadderCells[CellIndex(r, 11)], c.number);
    }
}

TEST_P(LadderCodesTest, MardunCoilTablesHaveNoHourMeterOrRetentiveCodes) {
    if (telvik()) GTEST_SKIP() << "Mardun tables";
    EXPECT_EQ(ToImageCoilCode(150, 77), 0);
    EXPECT_EQ(ToImageCoilCode(151, 77), 0);
    EXPECT_EQ(ToImageCoilCode(152, 77), 0);
    EXPECT_EQ(ToImageCoilCode(69, 72), 0);
    EXPECT_EQ(ToImageCoilCode(65, 72), 0);
    // A reset on kind 72 still has a code here, 3, where the Telvik tables give 1.
    EXPECT_EQ(ToImageCoilCode(82, 72), 3);
    EXPECT_EQ(FromImageCoilCode(0, 31), 148);
    // The second argument is the image code of the kind, and it decides: function 1 reads as 82
    // with 10, as 68 with 12 and as 149 with 22.
    EXPECT_EQ(FromImageCoilCode(1, 10), 82);
    EXPECT_EQ(FromImageCoilCode(1, 12), 68);
    EXPECT_EQ(FromImageCoilCode(1, 22), 149);
    EXPECT_EQ(FromImageCoilCode(2, 12), 82);
    EXPECT_EQ(FromImageCoilCode(2, 10), 83);
    EXPECT_EQ(FromImageCoilCode(3, 10), 82);
    for (uint8_t code = 4; code <= 6; ++code) EXPECT_EQ(FromImageCoilCode(code, 20), 0);
    EXPECT_EQ(FromImageCoilCode(7, 20), 0);
}

TEST_P(LadderCodesTest, UnknownElementCodeWritesZeroAndReadsAsInputI) {
    // Picks a code that the running edition lacks but the other one knows.
    const int16_t unknown = telvik() ? 114 : 98;
    model->gintLadderCells[CellIndex(2, 0)] = unknown;
    model->gintLadderCells[CellIndex(2, 1)] = 212;
    auto back = RoundTrip();
    EXPECT_EQ(record[CellIndex(2, 0)], 0);
    // The unknown kind was written as 0, the code of input I, so the element changes its kind
    // while its number 212 survives as 3 + 209.
    EXPECT_EQ(back->gintLadderCells[CellIndex(2, 0)], kKindInputI);
    EXPECT_EQ(back->gintLadderCells[CellIndex(2, 1)], 212);
}

TEST_P(LadderCodesTest, OldEncodedNumberIsWrittenUnchangedAndReadBack209Higher) {
    model->gintLadderCells[CellIndex(1, 0)] = kKindRelayM;
    // 50 is below the range that starts at 210, so nothing is subtracted on writing. Reading adds
    // 209 all the same and gives 259, which is M50.
    model->gintLadderCells[CellIndex(1, 1)] = 50;  // old encoding of M2
    auto back = RoundTrip();
    EXPECT_EQ(record[CellIndex(1, 1)], 50);
    EXPECT_EQ(back->gintLadderCells[CellIndex(1, 1)], 259);  // 50 + 209
}

TEST_P(LadderCodesTest, CellsThatDoNotFitAByteStopTheWrite) {
    model->gintLadderCells[CellIndex(3, 2)] = -1;
    EXPECT_THROW(LadderToImage(*model, record, 0), ImageError);
    // Clears the -1; otherwise the next write would throw because of the old cell and prove
    // nothing about 465.
    ResetProgramTables(*model);
    model->gintLadderCells[CellIndex(3, 0)] = kKindRelayM;
    // 465 - 209 = 256 is one too many for a byte, while 464 gives 255 and fits.
    model->gintLadderCells[CellIndex(3, 1)] = 465;
    EXPECT_THROW(LadderToImage(*model, record, 0), ImageError);
    model->gintLadderCells[CellIndex(3, 1)] = 464;
    EXPECT_NO_THROW(LadderToImage(*model, record, 0));
    EXPECT_EQ(record[CellIndex(3, 1)], 255);
}

TEST_P(LadderCodesTest, ElementNumberOutsideItsKindIsRefusedWithTheModelUnchanged) {
    // Writing a reset model gives a valid record, so the pair changed below is the sole reason for
    // a refusal.
    LadderToImage(*model, record, 0);
    record[CellIndex(5, 0)] = 0;  // input I
    record[CellIndex(5, 1)] = 9;  // I9 does not exist
    auto target = std::make_unique<ProgramModel>();
    ResetProgramTables(*target);
    // The marker sits in rung 0 and the bad pair in rung 5: a reader that stored cells while
    // checking would have overwritten the marker before it threw.
    target->gintLadderCells[0] = kKindOutputQ;
    EXPECT_THROW(LadderFromImage(record, 0, *target), ImageError);
    EXPECT_EQ(target->gintLadderCells[0], kKindOutputQ) << "nothing is taken from a refused record";
    // 8 is the highest input number, and it reads as 8 + 209 = 217.
    record[CellIndex(5, 1)] = 8;
    EXPECT_NO_THROW(LadderFromImage(record, 0, *target));
    EXPECT_EQ(target->gintLadderCells[CellIndex(5, 1)], 217);
    record[CellIndex(5, 1)] = 0;  // number 0 names no element
    EXPECT_THROW(LadderFromImage(record, 0, *target), ImageError);
}

INSTANTIATE_EDITIONS(LadderCodesTest);

}  // namespace
