#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/tests/edition_fixture.h"

#include <set>
#include <string>

using namespace lumora;
using lumora::testing::EditionTest;

namespace {

struct Expected {
    const char* label;  // element text of element 1, normally open and normally closed
    const char* closedLabel;
    int16_t open, closed;
    ElementFamily family;
    bool contact, coil;
    int count;
    bool mardun;
};

using F = ElementFamily;
// The kinds of the ladder as the program model knows them, written out code by code.
const Expected kExpected[] = {
    {"A", "a", 65, 91, F::Block, true, false, 12, true},
    {"C", "c", 67, 93, F::Block, true, true, 16, true},
    {"H", "h", 72, 98, F::Block, true, true, 4, false},
    {"I", "i", 73, 99, F::Contact, true, false, 8, true},
    {"J", "j", 74, 100, F::Contact, true, false, 8, true},
    {"K", "k", 75, 101, F::Contact, true, false, 8, true},
    {"L", "l", 76, 102, F::Contact, true, false, 8, true},
    {"M", "m", 77, 103, F::Coil, true, true, 64, true},
    {"P", "p", 80, 106, F::Block, true, false, 16, true},
    {"Q", "q", 81, 107, F::Coil, true, true, 4, true},
    {"T", "t", 84, 110, F::Block, true, true, 16, true},
    {"U", "u", 85, 111, F::Coil, true, true, 4, true},
    {"V", "v", 86, 112, F::Coil, true, true, 4, true},
    {"W", "w", 87, 113, F::Coil, true, true, 4, true},
    {"X", "x", 88, 114, F::Block, false, true, 16, true},
    {"Z", "z", 90, 116, F::Contact, true, false, 4, true},
    {"\xC3\x98", "\xC3\xB8", 146, 156, F::Block, true, false, 16, true},
};

class ElementKindsTest : public EditionTest {};

}  // namespace

TEST(ElementKindsTable, HoldsEveryKindOnceWithItsFacts) {
    ASSERT_EQ(ElementKinds().size(), std::size(kExpected));
    std::set<int16_t> codes;
    for (size_t i = 0; i < std::size(kExpected); ++i) {
        const Expected& e = kExpected[i];
        const ElementKind& k = ElementKinds()[i];
        SCOPED_TRACE(e.label);
        EXPECT_EQ(k.openCode, e.open);
        EXPECT_EQ(k.closedCode, e.closed);
        EXPECT_EQ(k.family, e.family);
        EXPECT_EQ(k.openCaption, e.label);
        EXPECT_EQ(k.closedCaption, e.closedLabel);
        EXPECT_EQ(k.asContact, e.contact);
        EXPECT_EQ(k.asCoil, e.coil);
        EXPECT_EQ(k.count, e.count);
        EXPECT_TRUE(k.ExistsIn(Edition::Telvik));
        EXPECT_EQ(k.ExistsIn(Edition::Mardun), e.mardun);
        EXPECT_TRUE(codes.insert(k.openCode).second);
        EXPECT_TRUE(codes.insert(k.closedCode).second);
    }
}

// Every code a cell can hold, in the edition under test: the kind codes find their kind (the
// hour meter's 72 and 98 only in the Telvik build), every other code finds none, 172 (the time
// switch + 26) among them.
TEST_P(ElementKindsTest, EveryCodeFindsItsKindInItsEditionsOnly) {
    for (int code = -1; code <= 400; ++code) {
        const auto c = static_cast<int16_t>(code);
        const Expected* want = nullptr;
        for (const Expected& e : kExpected)
            if ((e.open == c || e.closed == c) && (telvik() || e.mardun)) want = &e;
        SCOPED_TRACE(code);
        const ElementKind* k = FindElementKind(c);
        ASSERT_EQ(k != nullptr, want != nullptr);
        EXPECT_EQ(FindElementKind(c, GetParam()), k);
        EXPECT_EQ(IsNormallyOpenElement(c), want && want->open == c);
        EXPECT_EQ(IsNormallyClosedElement(c), want && want->closed == c);
        EXPECT_EQ(ElementCountOfKind(c), want ? want->count : 0);
        if (k) {
            EXPECT_EQ(k->openCode, want->open);
        }
    }
    EXPECT_EQ(FindElementKind(kKindHourMeterH) != nullptr, telvik());
    EXPECT_EQ(FindElementKind(98) != nullptr, telvik());
    EXPECT_EQ(FindElementKind(kKindTimeSwitch + kInvertedOffset), nullptr);
}

// Where each kind's two forms lie in the run's operand image and which operand codes of the
// device program image they take, written out kind by kind: the inverted soft-text message has
// image code 31 only in the Mardun build, the hour meter 31 and 32 only in the Telvik build.
TEST(ElementKindsTable, OperandsAndImageCodesOfEachKind) {
    struct Operands {
        int16_t open;
        int noBase, ncBase;
        int imageOpen, imageClosedTelvik, imageClosedMardun;  // -1: no code
    };
    const Operands kOperands[] = {
        {65, 256, 268, 16, 17, 17},  {67, 104, 120, 12, 13, 13}, {72, 240, 244, 31, 32, -1}, {73, 0, 8, 0, 1, 1},
        {74, 16, 24, 2, 3, 3},       {75, 32, 40, 4, 5, 5},      {76, 48, 56, 6, 7, 7},      {77, 312, 376, 20, 21, 21},
        {80, 280, 296, 18, 19, 19},  {81, 176, 180, 22, 23, 23}, {84, 72, 88, 10, 11, 11},   {85, 184, 188, 24, 25, 25},
        {86, 192, 196, 26, 27, 27},  {87, 200, 204, 28, 29, 29}, {88, 208, 224, 30, -1, 31}, {90, 64, 68, 8, 9, 9},
        {146, 136, 152, 14, 15, 15},
    };
    ASSERT_EQ(ElementKinds().size(), std::size(kOperands));
    for (size_t i = 0; i < std::size(kOperands); ++i) {
        const Operands& e = kOperands[i];
        const ElementKind& k = ElementKinds()[i];
        SCOPED_TRACE(e.open);
        ASSERT_EQ(k.openCode, e.open);
        EXPECT_EQ(k.OperandBaseOf(k.openCode), e.noBase);
        EXPECT_EQ(k.OperandBaseOf(k.closedCode), e.ncBase);
        EXPECT_EQ(k.imageCode, e.imageOpen);
        EXPECT_EQ(k.ImageHasClosedForm(Edition::Telvik) ? k.imageCode + 1 : -1, e.imageClosedTelvik);
        EXPECT_EQ(k.ImageHasClosedForm(Edition::Mardun) ? k.imageCode + 1 : -1, e.imageClosedMardun);
    }
}

INSTANTIATE_EDITIONS(ElementKindsTest);
