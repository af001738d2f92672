/*
 * Holds the table of ladder element kinds and finds a kind by either of its two codes. The lookup
 * goes through the rows in order and skips kinds the edition lacks; the open and closed tests
 * build on it. The table is constant, so the spans and pointers handed out stay valid for the
 * whole run.
 */
#include "model/element_kinds.h"

#include "model/program_model.h"
#include "model/run_state.h"

#include <array>

namespace lumora {

namespace {

using F = ElementFamily;

// The size must match the number of rows: a larger one would compile and leave zeroed kinds at the
// end. The time switch captions are two bytes long in UTF-8, so a caption cannot be handled as a
// single char.
constexpr std::array<ElementKind, 17> kElementKinds{{
    {kKindAnalogA, 91, F::Block, "A", "a", true, false, 12, kInBoth, kOperandBaseA, 16, kInBoth},
    {kKindCounterC, 93, F::Block, "C", "c", true, true, 16, kInBoth, kOperandBaseC, 12, kInBoth},
    {kKindHourMeterH, 98, F::Block, "H", "h", true, true, 4, kInTelvik, kOperandBaseH, 31, kInTelvik},
    {kKindInputI, 99, F::Contact, "I", "i", true, false, 8, kInBoth, kOperandBaseI, 0, kInBoth},
    {kKindInputJ, 100, F::Contact, "J", "j", true, false, 8, kInBoth, kOperandBaseJ, 2, kInBoth},
    {kKindInputK, 101, F::Contact, "K", "k", true, false, 8, kInBoth, kOperandBaseK, 4, kInBoth},
    {kKindInputL, 102, F::Contact, "L", "l", true, false, 8, kInBoth, kOperandBaseL, 6, kInBoth},
    {kKindRelayM, 103, F::Coil, "M", "m", true, true, 64, kInBoth, kOperandBaseM, 20, kInBoth},
    {kKindCompareP, 106, F::Block, "P", "p", true, false, 16, kInBoth, kOperandBaseP, 18, kInBoth},
    {kKindOutputQ, 107, F::Coil, "Q", "q", true, true, 4, kInBoth, kOperandBaseQ, 22, kInBoth},
    {kKindTimerT, 110, F::Block, "T", "t", true, true, 16, kInBoth, kOperandBaseT, 10, kInBoth},
    {kKindOutputU, 111, F::Coil, "U", "u", true, true, 4, kInBoth, kOperandBaseU, 24, kInBoth},
    {kKindOutputV, 112, F::Coil, "V", "v", true, true, 4, kInBoth, kOperandBaseV, 26, kInBoth},
    {kKindOutputW, 113, F::Coil, "W", "w", true, true, 4, kInBoth, kOperandBaseW, 28, kInBoth},
    {kKindTextX, 114, F::Block, "X", "x", false, true, 16, kInBoth, kOperandBaseX, 30, kInMardun},
    {kKindKeyZ, 116, F::Contact, "Z", "z", true, false, 4, kInBoth, kOperandBaseZ, 8, kInBoth},
    {kKindTimeSwitch, kKindTimeSwitchNC, F::Block, "\xC3\x98", "\xC3\xB8", true, false, 16, kInBoth,
     kOperandBaseTimeSwitch, 14, kInBoth},
}};

// A letter kind's normally-closed code is its own code + 26.
constexpr bool LetterCodesHold() {
    // The time switch is exempt because its closed code is a constant of its own, not derived by
    // the offset.
    for (const ElementKind& k : kElementKinds)
        if (k.openCode != kKindTimeSwitch && k.closedCode != k.openCode + kInvertedOffset) return false;
    return true;
}
// The closed codes are typed in by hand, so a wrong one stops the build here.
static_assert(LetterCodesHold());

}  // namespace

std::span<const ElementKind> ElementKinds() { return kElementKinds; }

// With Mardun as the edition, both codes of the hour meter give nullptr, though its row is in the
// table.
const ElementKind* FindElementKind(int16_t code, Edition edition) {
    for (const ElementKind& k : kElementKinds)
        if ((k.openCode == code || k.closedCode == code) && k.ExistsIn(edition)) return &k;
    return nullptr;
}

const ElementKind* FindElementKind(int16_t code) { return FindElementKind(code, CurrentEdition()); }

// False also for a code of no kind in this edition, so false here does not mean normally closed.
bool IsNormallyOpenElement(int16_t code) {
    const ElementKind* k = FindElementKind(code);
    return k && k->openCode == code;
}

bool IsNormallyClosedElement(int16_t code) {
    const ElementKind* k = FindElementKind(code);
    return k && k->closedCode == code;
}

}  // namespace lumora
