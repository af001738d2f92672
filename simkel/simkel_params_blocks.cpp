// The screens of the function blocks and the parameter list that walks the blocks in use:
// the block records, the kinds of the list, the time switch, analog, compare and hour meter
// screens (the timers and counters have files of their own) and saving from the list.
#include <cstring>

#include "simkel/simkel_params_screens.h"

namespace lumora::simkel {

// Finds the record of a function block, walks the blocks in use and ties the fields of a block's
// screen to the bytes they show and edit. OpenParameterList starts the walk, and NextUsedBlock
// settles it on a used block, leaving its kind and number in gFw.shownKind and gFw.blockNumber.
// BindBlock turns that pair into a record through BlockRecord and fills gFw.refs with pointers
// into the record, the run's state or an edit copy. SaveBlockScreen writes the program area if the
// screen was opened from the list.
bool BlockScreen(uint8_t type) { return (type >= kTimerScreen && type <= kCompareScreen) || type == kHourMeterScreen; }

// Numbers count from 1, so timer 3 starts at kTimerRecords + 14. A row past the table, a number
// outside 1 to Count or a kind without records gives nullptr, which callers must test for. Hour
// meters lie in gFw.hourMeters, outside the program area.
uint8_t* BlockRecord(uint8_t kindRow, uint8_t number) {
    uint8_t* p = gFw.prog;
    if (kindRow >= KindRowCount()) return nullptr;
    const ElementKind& k = ElementKindTable[kindRow];
    if (number < 1 || number > k.Count) return nullptr;
    int n = number - 1;
    switch (k.BlockKind) {
        case kTimerScreen:
            return p + kTimerRecords + 7 * n;
        case kCounterScreen:
            return p + kCounterRecords + 5 * n;
        case kTimeSwitchScreen:
            return p + kTimeSwitchRecords + 7 * n;
        case kAnalogScreen:
            return p + kAnalogRecords + 6 * n;
        case kCompareScreen:
            return p + kCompareRecords + 7 * n;
        case kHourMeterScreen:
            return gFw.hourMeters + kHourMeterEntrySize * n;
        default:
            return nullptr;
    }
}

namespace {
// Bit 0 of a record's first byte marks the block as in use; a block without a record counts as
// unused.
bool BlockUsed(uint8_t kindRow, uint8_t number) {
    uint8_t* rec = BlockRecord(kindRow, number);
    return rec && (rec[0] & 1);
}

// The block kinds the parameter list walks, in order: T, C, the time switch, A, P and, with
// hour meters, H.
int BlockKindCount() { return gFw.hourMetersPresent ? 6 : 5; }
// The hour meter row must stay last, because BlockKindCount leaves it out just by ending the walk
// one step earlier.
uint8_t BlockKindRow(int i) {
    static const uint8_t rows[6] = {10, 12, 14, 16, 18, 31};
    return rows[i];
}
// A kind outside the walk, such as open kind 31 without hour meters, gives index 0, the timers.
int BlockKindIndex(uint8_t kindRow) {
    const uint8_t open = OpenKindOf(kindRow);
    for (int i = 0; i < BlockKindCount(); ++i)
        if (BlockKindRow(i) == open) return i;
    return 0;
}
}  // namespace

// Stepping down adds n - 1 so that the sum can't go negative before the remainder. With five
// kinds, down from index 0 gives 4 % 5 = 4, which is row 18.
uint8_t StepBlockKind(uint8_t kindRow, bool up) {
    const int n = BlockKindCount();
    return BlockKindRow((BlockKindIndex(kindRow) + (up ? 1 : n - 1)) % n);
}

// Returns false when a used block was found and true when there was none. On the number field the
// search stays within the shown kind; on another field it goes on through the remaining kinds.
// takeValue first adopts the edited number or kind.
bool NextUsedBlock(bool takeValue) {
    const bool numberField = gFw.field == 1;
    if (numberField) {
        if (takeValue) gFw.blockNumber = gFw.numberValue;
    } else if (takeValue) {
        gFw.shownKind = gFw.kindValue;
    }
    gFw.shownKind = BlockKindRow(BlockKindIndex(gFw.shownKind));
    for (int kinds = 0; kinds < BlockKindCount(); ++kinds) {
        const ElementKind& k = ElementKindTable[gFw.shownKind];
        if (!numberField) gFw.paramType = k.BlockKind;
        int start = gFw.blockNumber >= 1 ? gFw.blockNumber : 1;
        for (int j = 0; j < k.Count; ++j) {
            // The present number is tried first and the search wraps: with Count 16 and start 15
            // it tries 15, 16, then 1 to 14. The remainder also brings a number above Count back
            // into range.
            uint8_t num = static_cast<uint8_t>((start - 1 + j) % k.Count + 1);
            if (BlockUsed(gFw.shownKind, num)) {
                gFw.blockNumber = num;
                // The edit copies follow the block found, so the fields show where the search
                // ended and not what was entered.
                gFw.kindValue = gFw.shownKind;
                gFw.numberValue = num;
                return false;
            }
        }
        if (numberField) return true;
        gFw.shownKind = StepBlockKind(gFw.shownKind, true);
    }
    return true;
}

void OpenParameterList(uint8_t kind, uint8_t type, uint8_t number) {
    MarkUsedBlocks();
    if (gFw.noBlocksUsed) {
        if (Running()) {
            MakeCurrent(scrRunMenu);
            ShowScreenText();
        } else {
            MakeCurrent(scrMain);
            gFw.item = gFw.cursorRow = 2;
            ShowText("SPECIAL\rFUNCTIONS\rNOT USED.");
        }
        return;
    }
    gFw.shownKind = kind;
    gFw.paramType = type;
    gFw.kindValue = kind;
    gFw.blockNumber = number;
    gFw.numberValue = number;
    // Field 0 lets NextUsedBlock search beyond the given kind, so a message jump can set its own
    // field only after the search.
    gFw.field = 0;
    NextUsedBlock(false);
    gFw.fromList = true;
    gFw.screenOpen = false;
    gFw.editing = false;
    MakeCurrent(scrProtParamHost);
    gFw.returnScreen = Running() ? scrRunMenu : kNoScreen;
    if (gFw.messageJump) gFw.field = gFw.jumpField;
}

// The pointers are worked out from the present values, so this must run again when the block
// changes. Clearing refs first leaves null the fields a screen doesn't bind, or all of them if
// there is no record.
void BindBlock() {
    std::memset(gFw.refs, 0, sizeof gFw.refs);
    uint8_t* rec = BlockRecord(gFw.shownKind, gFw.blockNumber);
    if (!rec) return;
    const int n = gFw.blockNumber;
    const int e = EntryOf(gFw.shownKind, n);
    uint8_t* st = e >= 0 ? &gFw.state[e] : nullptr;
    FieldRef* r = gFw.refs;
    // These two fields edit copies; the shown block changes only when NextUsedBlock takes them
    // over.
    r[0] = &gFw.kindValue;
    r[1] = &gFw.numberValue;
    gFw.kindValue = gFw.shownKind;
    gFw.numberValue = static_cast<uint8_t>(n);
    gFw.blockLocked = rec[0] & 2;
    switch (gFw.paramType) {
        case kTimerScreen:
            BindTimerScreen(rec, n, st);
            break;
        case kCounterScreen:
            BindCounterScreen(rec, n, st);
            break;
        case kTimeSwitchScreen:
            r[2] = rec + 1;
            r[3] = rec + 2;
            // Two-byte values are bound second byte first: offset 4 before 3, 6 before 5, and
            // ClockNow likewise.
            r[4] = rec + 4;
            r[5] = rec + 3;
            r[6] = rec + 6;
            r[7] = rec + 5;
            r[8] = reinterpret_cast<uint8_t*>(&gFw.ClockNow) + 1;
            r[9] = reinterpret_cast<uint8_t*>(&gFw.ClockNow);
            r[10] = rec;
            r[11] = st;
            break;
        case kAnalogScreen:
            r[2] = rec + 1;
            r[3] = rec + 3;
            r[4] = rec;
            r[5] = rec + 2;
            r[6] = r[9] = rec + 4;
            r[7] = reinterpret_cast<uint8_t*>(&gFw.AnalogShown[n][0]);
            r[8] = reinterpret_cast<uint8_t*>(&gFw.AnalogShown[n][1]);
            r[10] = rec;
            r[11] = st;
            break;
        case kCompareScreen:
        case kCompareScreenNoContact:
            r[2] = rec + 1;
            r[3] = r[4] = rec;
            r[5] = rec + 2;
            r[6] = r[9] = rec + 3;
            // The compared counters are chosen by the numbers in the record: 5 binds
            // CounterValue[5], while 0 or 17 binds null. Editing such a number needs a new bind
            // before the shown count follows.
            r[7] = rec[1] >= 1 && rec[1] <= 16 ? reinterpret_cast<uint8_t*>(&gFw.CounterValue[rec[1]]) : nullptr;
            r[8] = rec[2] >= 1 && rec[2] <= 16 ? reinterpret_cast<uint8_t*>(&gFw.CounterValue[rec[2]]) : nullptr;
            r[10] = rec;
            r[11] = gFw.paramType == kCompareScreen ? st : nullptr;
            break;
        case kHourMeterScreen: {
            // the time base is edited in a byte of its own and goes into bits 2 and 3 of the flags
            if (gFw.fieldWasBase) {
                // An edited base must be stored before it could be reloaded, or the edit would be
                // lost. With flags 0x05 and a new base of 2, clearing bits 2 and 3 leaves 0x01 and
                // adding 0x08 gives 0x09.
                rec[0] = static_cast<uint8_t>((rec[0] & ~0x0C) | ((gFw.hourMeterBaseEdit & 3) << 2));
                gFw.fieldWasBase = false;
            } else {
                gFw.hourMeterBaseEdit = (rec[0] >> 2) & 3;
            }
            // hourMeterRun counts from 0, unlike CounterValue and AnalogShown, which take the
            // block number itself.
            HourMeterState& h = gFw.hourMeterRun[n - 1];
            r[2] = rec + 1;
            r[3] = &gFw.hourMeterBaseEdit;
            r[4] = reinterpret_cast<uint8_t*>(&h.Shown[0]);
            r[5] = reinterpret_cast<uint8_t*>(&h.Shown[1]);
            r[6] = st;
            r[7] = rec;
            break;
        }
        default:
            break;
    }
}

void SaveBlockScreen() {
    if (gFw.fromList) {
        ShowText("SAVING DATA\r    ...WAIT");
        WriteProgramArea();
        gFw.screenOpen = gFw.fromList = false;
        MakeCurrent(scrMain);
        gFw.item = gFw.cursorRow = 2;
        gFw.cursorCol = 0;
        ShowScreenText();
    } else {
        LeaveParameterScreen();
    }
}

}  // namespace lumora::simkel
