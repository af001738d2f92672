/*
 * Translates grid cells into what the ladder window draws for a running program. Contacts are
 * looked up in the operand image, while coils go through the coil tables to the OR3 result of the
 * group that drives them, so a coil shows its line and not the state of its element. Both lookups
 * only read the shared run state, and they report a bad index by throwing ScanError.
 */
#include "simulation/live_states.h"

#include "editions/series.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "simulation/run_tables.h"

namespace lumora {

namespace {

// Two lookups, each with its own check: element to line, then line to result. An element without
// such a coil holds 255, which is beyond the 250 lines and therefore throws here, whereas LineOn
// answers false for it.
int16_t StateOfLine(const int16_t* table, int size, int n) {
    if (n < 0 || n >= size) throw ScanError("Subscript out of range");
    const int16_t line = table[n];
    if (line < 0 || line >= kNetworkTableSize) throw ScanError("Subscript out of range");
    return gintNetworkResults.Or3[line] != 0 ? 1 : 0;
}

// Takes the table by reference to deduce its length, so the bound follows each table's own size
// (4, 16 or 64).
template <int N>
int16_t StateOf(const int16_t (&table)[N], int n) {
    return StateOfLine(table, N, n);
}

}  // namespace

int16_t GetCellLiveState(int16_t code, int16_t numberCell) {
    const int n = ElementIndexOf(numberCell);
    // The hour meter's codes have no live state in an edition without hour meters.
    const ElementKind* kind = FindElementKind(code);
    if (kind == nullptr) return 0;
    const int index = kind->OperandBaseOf(code) + n;
    // Only the whole image bounds the index. A number too large for its own kind but still inside
    // the image reads another operand's entry.
    if (index < 0 || index >= kOperandImageSize) throw ScanError("Subscript out of range");
    return gintOperandImage[index] != 0 ? 1 : 0;
}

int16_t GetCoilLiveState(int16_t function, int16_t code, int16_t numberCell) {
    const int n = ElementIndexOf(numberCell);
    const auto& t = CoilTables;
    const bool telvik = IsTelvik();
    // The four output kinds share one mapping from coil function to table and differ only in the
    // tables passed in.
    auto output = [&](const int16_t(&d)[4], const int16_t(&p)[4], const int16_t(&s)[4],
                      const int16_t(&r)[4]) -> int16_t {
        switch (function) {
            case kCoilContactor:
                return StateOf(d, n);
            case kCoilLevel:
                return StateOf(p, n);
            case kCoilSet:
                return StateOf(s, n);
            case kCoilReset:
                return StateOf(r, n);
            default:
                return 0;
        }
    };
    switch (code) {
        case kKindOutputQ:
            return output(t.QD, t.QP, t.QS, t.QR);
        case kKindOutputU:
            return output(t.UD, t.UP, t.US, t.UR);
        case kKindOutputV:
            return output(t.VD, t.VP, t.VS, t.VR);
        case kKindOutputW:
            return output(t.WD, t.WP, t.WS, t.WR);
        case kKindRelayM:
            switch (function) {
                case kCoilContactor:
                    return StateOf(t.MD, n);
                case kCoilLevel:
                    return StateOf(t.MP, n);
                case kCoilSet:
                    return StateOf(t.MS, n);
                case kCoilReset:
                    return StateOf(t.MR, n);
                // The retentive functions have no tables of their own: in Telvik they read the
                // same entries as the plain level, set and reset coils, elsewhere they show 0.
                case kCoilLevelRetentive:
                    return telvik ? StateOf(t.MP, n) : 0;
                case kCoilSetRetentive:
                    return telvik ? StateOf(t.MS, n) : 0;
                case kCoilResetRetentive:
                    return telvik ? StateOf(t.MR, n) : 0;
                default:
                    return 0;
            }
        case kKindTimerT:
            if (function == kCoilTrigger) return StateOf(t.TT, n);
            if (function == kCoilReset) return StateOf(t.RT, n);
            return 0;
        case kKindCounterC:
            if (function == kCoilCount) return StateOf(t.CC, n);
            if (function == kCoilDirection) return StateOf(t.DC, n);
            if (function == kCoilReset) return StateOf(t.RC, n);
            return 0;
        case kKindHourMeterH:
            if (!Series().hasHourMeters) return 0;
            if (function == kCoilEnable) return StateOf(t.EH, n);
            if (function == kCoilReset) return StateOf(t.RH, n);
            if (function == kCoilResetAll) return StateOf(t.AH, n);
            return 0;
        case kKindTextX:
            if (function == kCoilContactor) return StateOf(t.XD, n);
            if (function == kCoilReset) return StateOf(t.XR, n);
            return 0;
        default:
            return 0;
    }
}

ScreenSlot CellToScreenSlot(int cell, int top) {
    const int rung = cell / kRungCells, column = cell % kRungCells;
    // Each rung has three contact slots, three connection slots and one coil slot, over a view of
    // ten rungs. With top 5, a cell in rung 7 and column 4 has d = 2 and becomes contact slot 2 *
    // 3 + 1 = 7.
    const int d = rung - top;
    // The remainder takes the sign of d, so a rung above the view matches no visible slot.
    switch (column) {
        case 0:
        case 1:
            return {kLiveKindContact, (d * 3) % 30};
        case 2:
            return {kLiveKindConnection, (d * 3) % 30};
        case 3:
        case 4:
            return {kLiveKindContact, (d * 3) % 30 + 1};
        case 5:
            return {kLiveKindConnection, (d * 3) % 30 + 1};
        case 6:
        case 7:
            return {kLiveKindContact, (d * 3) % 30 + 2};
        case 8:
            return {kLiveKindConnection, (d * 3) % 30 + 2};
        default:
            return {kLiveKindCoil, d % 10};
    }
}

}  // namespace lumora
