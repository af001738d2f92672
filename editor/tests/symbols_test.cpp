/*
 * Checks the symbol routines by drawing into a CellPicture, which holds a list of lines and an
 * optional circle, and comparing whole-pixel end points. A routine replaces what the picture held,
 * so tests reuse one picture and count its lines. The expected numbers come from a cell 96 wide
 * and 48 high, whose centre is (48, 24), mostly at scale 1.
 */
#include "editor/symbols.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

CellPicture Pic(float w = 96, float h = 48) {
    CellPicture p;
    p.width = w;
    p.height = h;
    return p;
}

::testing::AssertionResult HasLine(const CellPicture& p, int x1, int y1, int x2, int y2) {
    // The match is exact and directed: the same line with its ends swapped is not found.
    for (const auto& l : p.lines)
        if (l.x1 == x1 && l.y1 == y1 && l.x2 == x2 && l.y2 == y2) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
}

TEST(RoundHalfEven, ExactHalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(22.5), 22);
    EXPECT_EQ(RoundHalfEven(23.5), 24);
    EXPECT_EQ(RoundHalfEven(40.5), 40);
    EXPECT_EQ(RoundHalfEven(55.5), 56);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
}

// The worked example: W = 96, H = 48, s = 1.
TEST(Symbols, PlcContactsOfTheWorkedExample) {
    CellPicture p = Pic();
    DrawPlcNOContact(p, kWhite, 0xFF, 1.0f);
    ASSERT_EQ(p.lines.size(), 4u);
    EXPECT_TRUE(HasLine(p, -2, 24, 43, 24));
    EXPECT_TRUE(HasLine(p, 43, 14, 43, 34));
    EXPECT_TRUE(HasLine(p, 53, 14, 53, 34));
    EXPECT_TRUE(HasLine(p, 53, 24, 96, 24));
    DrawPlcNCContact(p, kWhite, 0xFF, 1.0f);
    ASSERT_EQ(p.lines.size(), 5u);
    EXPECT_TRUE(HasLine(p, 43, 34, 53, 14));
}

TEST(Symbols, ElectricalContactsOfTheWorkedExample) {
    CellPicture p = Pic();
    DrawElectricalNOContact(p, kWhite, 0xFF, 1.0f);
    // The ends at 40 and 56 are what 48 - 7.5 and 48 + 7.5 give when halves round to even.
    EXPECT_TRUE(HasLine(p, -2, 24, 40, 24));
    EXPECT_TRUE(HasLine(p, 40, 24, 57, 34));
    EXPECT_TRUE(HasLine(p, 56, 24, 96, 24));
    DrawElectricalNCContact(p, kWhite, 0xFF, 1.0f);
    ASSERT_EQ(p.lines.size(), 3u);
    // The blade end alone tells the two contacts apart: y = 34, below the wire, for open, and y =
    // 20, above it, for closed.
    EXPECT_TRUE(HasLine(p, 40, 24, 57, 20));
}

TEST(Symbols, CoilCircleIsFilledWithTheCellColourOverTheWire) {
    CellPicture p = Pic();
    DrawCoilCircle(p, kSelectionColour, 0xFF, 1.0f);
    // The wire runs the full width under the circle, so without the fill it would show through the
    // middle of the coil.
    EXPECT_TRUE(HasLine(p, -2, 24, 96, 24));
    ASSERT_TRUE(p.circle.has_value());
    EXPECT_EQ(p.circle->cx, 48);
    EXPECT_EQ(p.circle->cy, 24);
    EXPECT_FLOAT_EQ(p.circle->radius, 8.0f);
    EXPECT_EQ(p.circle->fill, kSelectionColour);
    EXPECT_EQ(p.back, kSelectionColour);
}

TEST(Symbols, ALargerScaleKeepsThePlcGapOfTenPixels) {
    CellPicture p = Pic();
    DrawPlcNCContact(p, kWhite, 0xFF, 2.0f);
    EXPECT_TRUE(HasLine(p, 38, 4, 38, 44));  // left plate at W/2 - 10, 20 pixels each way
    // The right plate sits a fixed 10 to the right of the left one, 38 + 10 = 48, while the slash
    // spans the scaled 2 * 10 and so ends at 58.
    EXPECT_TRUE(HasLine(p, 48, 4, 48, 44));  // right plate at W/2
    EXPECT_TRUE(HasLine(p, 38, 44, 58, 4));  // slash ends at W/2 + 10
    DrawCoilCircle(p, kWhite, 0xFF, 2.0f);
    EXPECT_FLOAT_EQ(p.circle->radius, 16.0f);
}

TEST(Symbols, ConnectionWiresFollowTheBits) {
    struct Case {
        int16_t bits;
        size_t solid;
    } cases[] = {{128, 0}, {128 + 1 + 4, 2}, {128 + 2 + 8, 2}, {128 + 15, 4}};
    for (const auto& c : cases) {
        CellPicture p = Pic();
        // The low four bits are the wires: 1 and 4 horizontal, 2 and 8 vertical. The two dotted
        // guides do not depend on them, so 128 alone yields no solid line.
        DrawConnectionWires(p, kConnectionBackColour, 0xFF, c.bits, 1.0f);
        size_t dotted = 0, solid = 0;
        for (const auto& l : p.lines) (l.dotted ? dotted : solid)++;
        EXPECT_EQ(dotted, 2u) << c.bits;  // the black cross
        EXPECT_EQ(solid, c.solid) << c.bits;
        for (const auto& l : p.lines) {
            if (l.dotted) {
                EXPECT_EQ(l.colour, kGuideLineColour);
            }
        }
    }
    CellPicture p = Pic();
    DrawConnectionWires(p, kConnectionBackColour, 0xFF, 128 + 2 + 8, 1.0f);
    EXPECT_TRUE(HasLine(p, 48, 24, 48, -2));
    EXPECT_TRUE(HasLine(p, 48, 24, 48, 48));
}

TEST(Symbols, EveryRoutineClearsWhatThePictureShowedBefore) {
    CellPicture p = Pic();
    DrawCoilCircle(p, kWhite, 0xFF, 1.0f);
    DrawJoiningLink(p, kContactBackColour, 0xFF, 1.0f);
    EXPECT_FALSE(p.circle.has_value());
    // The coil's wire has the same end points as the link, so only the count shows that it was
    // removed.
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_TRUE(HasLine(p, -2, 24, 96, 24));
    DrawDottedGuide(p, kWhite, 0, false, 1.0f);
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_TRUE(p.lines[0].dotted);
}

TEST(Symbols, WireWithGapIsCentredOnTheCell) {
    CellPicture p = Pic();
    // Rounding both ends to even makes the gap of 31 come out as 32 pixels, from 32 to 64.
    DrawWireWithGap(p, kWhite, 0xFF, 1.0f, 31.0f);
    EXPECT_TRUE(HasLine(p, -2, 24, 32, 24));  // 48 - 15.5 = 32.5 -> 32
    EXPECT_TRUE(HasLine(p, 64, 24, 96, 24));  // 48 + 15.5 = 63.5 -> 64
}

}  // namespace
}  // namespace lumora
