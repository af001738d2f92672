/*
 * Works out which blocks the ladder uses and erases the data of the rest. UpdateBlockUsedFlags
 * clears the used bit of the block rows and sets it again from the contact and coil cells of each
 * rung. The two purge functions trust those bits, so the flags must be rebuilt after the last
 * change to the grid and before a purge. Element kinds that have no parameter table carry no such
 * bit, and for these PurgeUnusedBlocks searches the grid through IsElementUsed.
 */
#include "model/used_flags.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"

#include <algorithm>

namespace lumora {
namespace {

// Rows is deduced from the array, so the range check follows the size of the table passed in.
template <size_t Rows, size_t Cols>
void MarkUsed(uint8_t (&table)[Rows][Cols], int index) {
    // A number cell outside its kind's table comes only from a damaged grid: skip it.
    if (index >= 0 && index < static_cast<int>(Rows)) table[index][0] |= kFlagUsed;
}

template <size_t Rows, size_t Cols>
void ClearUsed(uint8_t (&table)[Rows][Cols]) {
    // Clears the used bit alone; other bits in byte 0, such as kFlagLocked, are settings that must
    // survive.
    for (auto& row : table) row[0] &= static_cast<uint8_t>(~kFlagUsed);
}

}  // namespace

void UpdateBlockUsedFlags(ProgramModel& m) {
    const bool hourMeters = Series().hasHourMeters;
    // All tables are cleared before the grid is read, because one cell can mark rows of two
    // tables: a compare contact also marks counters, and a later clear would lose that.
    ClearUsed(m.gbytTimerParams);
    ClearUsed(m.gbytCounterParams);
    ClearUsed(m.gbytAnalogParams);
    ClearUsed(m.gbytCompareParams);
    if (hourMeters) ClearUsed(m.gbytHourMeterParams);
    ClearUsed(m.gbytTimeSwitchParams);
    std::fill(std::begin(m.gbytSoftTextUsed), std::end(m.gbytSoftTextUsed), uint8_t{0});

    for (int rung = 0; rung < kRungCount; ++rung) {
        const int16_t* cells = &m.gintLadderCells[rung * kRungCells];
        // A rung has three contacts, each with its kind in column 3p and its number in column
        // 3p+1, so the third is read from columns 6 and 7.
        for (int p = 0; p < 3; ++p) {
            const int16_t kind = cells[3 * p];
            const int index = ElementIndexOf(cells[3 * p + 1]);
            switch (kind) {
                case kKindAnalogA:
                case kKindAnalogA + kInvertedOffset:
                    MarkUsed(m.gbytAnalogParams, index);
                    break;
                case kKindCounterC:
                case kKindCounterC + kInvertedOffset:
                    MarkUsed(m.gbytCounterParams, index);
                    break;
                case kKindHourMeterH:
                case kKindHourMeterH + kInvertedOffset:
                    if (hourMeters) MarkUsed(m.gbytHourMeterParams, index);
                    break;
                case kKindCompareP:
                case kKindCompareP + kInvertedOffset:
                    if (index >= 0 && index < kCompareCount) {
                        uint8_t* p6 = m.gbytCompareParams[index];
                        p6[0] |= kFlagUsed;
                        // The low nibble of byte 6 names one counter, and the high nibble a second
                        // one unless the row compares with a fixed value. For 0x53 that marks rows
                        // 3 and 5, or row 3 alone. A nibble reaches 15 and is not range checked,
                        // so the counter table needs at least 16 rows.
                        m.gbytCounterParams[p6[6] & 0x0F][0] |= kFlagUsed;
                        if (!(p6[0] & kCompareFlagAbsValue)) m.gbytCounterParams[(p6[6] >> 4) & 0x0F][0] |= kFlagUsed;
                    }
                    break;
                case kKindTimerT:
                case kKindTimerT + kInvertedOffset:
                    MarkUsed(m.gbytTimerParams, index);
                    break;
                case kKindTextX:
                    if (index >= 0 && index < kSoftTextCount) m.gbytSoftTextUsed[index] = 1;
                    break;
                case kKindTimeSwitch:
                case kKindTimeSwitchNC:
                    MarkUsed(m.gbytTimeSwitchParams, index);
                    break;
                default:
                    break;
            }
        }
        // Analog, compare and time switch blocks are marked from contacts alone; as coil kinds
        // they fall to the default. The coil's mode is not looked at, so a timer that is merely
        // reset counts as used.
        const int16_t coilKind = cells[kCoilKindColumn];
        const int coilIndex = ElementIndexOf(cells[kCoilNumberColumn]);
        switch (coilKind) {
            case kKindCounterC:
            case kKindCounterC + kInvertedOffset:
                MarkUsed(m.gbytCounterParams, coilIndex);
                break;
            case kKindHourMeterH:
            case kKindHourMeterH + kInvertedOffset:
                if (hourMeters) MarkUsed(m.gbytHourMeterParams, coilIndex);
                break;
            case kKindTimerT:
            case kKindTimerT + kInvertedOffset:
                MarkUsed(m.gbytTimerParams, coilIndex);
                break;
            case kKindTextX:
                if (coilIndex >= 0 && coilIndex < kSoftTextCount) m.gbytSoftTextUsed[coilIndex] = 1;
                break;
            default:
                break;
        }
    }
}

void UpdateBlockUsedFlags() { UpdateBlockUsedFlags(gProgram); }

// Searches the open program's grid directly and so does not depend on the used flags. The caller
// passes both the open and the closed kind, and elementIndex counts from 0. A counter named only
// inside a compare row is not found here.
bool IsElementUsed(int16_t kindOpen, int16_t kindClosed, int elementIndex) {
    for (int rung = 0; rung < kRungCount; ++rung)
        for (int p = 0; p < 3; ++p) {
            const int16_t kind = gintLadderCells[CellIndex(rung, 3 * p)];
            if ((kind == kindOpen || kind == kindClosed) &&
                ElementIndexOf(gintLadderCells[CellIndex(rung, 3 * p + 1)]) == elementIndex)
                return true;
        }
    for (int rung = 0; rung < kRungCount; ++rung) {
        const int16_t kind = gintLadderCells[CellIndex(rung, kCoilKindColumn)];
        if ((kind == kindOpen || kind == kindClosed) &&
            ElementIndexOf(gintLadderCells[CellIndex(rung, kCoilNumberColumn)]) == elementIndex)
            return true;
    }
    return false;
}

// Unused rows go back to their defaults, which are not all zero, and lose their comments. The zero
// fill also wipes the other bits of byte 0, the lock among them.
void PurgeUnusedBlocks() {
    const bool telvik = IsTelvik();
    for (int t = 0; t < kTimerCount; ++t)
        if (!(gbytTimerParams[t][0] & kFlagUsed)) {
            std::fill(std::begin(gbytTimerParams[t]), std::end(gbytTimerParams[t]), uint8_t{0});
            gstrTimerComments[t].clear();
        }
    for (int c = 0; c < kCounterCount; ++c)
        if (!(gbytCounterParams[c][0] & kFlagUsed)) {
            std::fill(std::begin(gbytCounterParams[c]), std::end(gbytCounterParams[c]), uint8_t{0});
            if (telvik) gbytCounterParams[c][10] = gbytCounterParams[c][15] = 1;
            // The run state lives outside the parameter table, so it is reset separately;
            // otherwise a purged counter would keep its old value.
            CounterRunState.Value[c] = 0;
            CounterRunState.Preset[c] = 0;
            gstrCounterComments[c].clear();
        }
    for (int a = 0; a < kAnalogCount; ++a)
        if (!(gbytAnalogParams[a][0] & kFlagUsed)) {
            std::fill(std::begin(gbytAnalogParams[a]), std::end(gbytAnalogParams[a]), uint8_t{0});
            gbytAnalogParams[a][2] = 128;
            gbytAnalogParams[a][3] = 128;
            gstrAnalogComments[a].clear();
        }
    for (int s = 0; s < kTimeSwitchCount; ++s)
        if (!(gbytTimeSwitchParams[s][0] & kFlagUsed)) {
            std::fill(std::begin(gbytTimeSwitchParams[s]), std::end(gbytTimeSwitchParams[s]), uint8_t{0});
            gstrClockComments[s].clear();
        }
    for (int p = 0; p < kCompareCount; ++p)
        if (!(gbytCompareParams[p][0] & kFlagUsed)) {
            std::fill(std::begin(gbytCompareParams[p]), std::end(gbytCompareParams[p]), uint8_t{0});
            gbytCompareParams[p][0] = 128;
            gstrCompareComments[p].clear();
        }
    // UpdateBlockUsedFlags rebuilds these rows only when Series().hasHourMeters is set, so this
    // block relies on that being so for Telvik.
    if (telvik)
        for (int h = 0; h < kHourMeterCount; ++h)
            if (!(gbytHourMeterParams[h][0] & kFlagUsed)) {
                std::fill(std::begin(gbytHourMeterParams[h]), std::end(gbytHourMeterParams[h]), uint8_t{0});
                gstrHourMeterComments[h].clear();
            }
    const int16_t plainKinds[] = {kKindInputI,  kKindInputJ,  kKindInputK,  kKindInputL, kKindOutputQ,
                                  kKindOutputU, kKindOutputV, kKindOutputW, kKindRelayM, kKindKeyZ};
    // Each comment of these kinds is kept when a contact or coil of the kind, or of the kind plus
    // kInvertedOffset, has its index. That costs up to one pass over the grid per comment.
    for (int16_t kind : plainKinds) {
        CommentArray comments = CommentsOfKind(kind);
        for (int i = 0; i < comments.count; ++i)
            if (!IsElementUsed(kind, static_cast<int16_t>(kind + kInvertedOffset), i)) comments.items[i].clear();
    }
}

// Goes by gbytSoftTextUsed, which has a byte of its own for each text instead of a flag in the
// row, so the whole text row can be zeroed.
void PurgeUnusedTextMessages() {
    for (int x = 0; x < kSoftTextCount; ++x)
        if (!(gbytSoftTextUsed[x] & 1)) {
            std::fill(std::begin(gbytSoftText[x]), std::end(gbytSoftText[x]), uint8_t{0});
            gstrSoftTextComments[x].clear();
        }
}

}  // namespace lumora
