// Element kinds, the element image, the structural check and the ladder scan.
#include <cstring>

#include "simkel/simkel_state.h"

namespace lumora::simkel {

FirmwareState gFw;
HostState gHost;

// The row index is the kind stored in the grid, so moving a row changes what existing programs
// mean. Rows come in pairs, normally open then normally closed, sharing one Base because both read
// the same element. The last column is that Base, the first index in gFw.state: 'T' has 16 from
// 36, so 'C' starts at 52. The hour meters stand last so that KindRowCount can cut them off.
const std::array<ElementKind, 33> ElementKindTable = {{
    {'I', 8, 1, 0, 0, 0, 0},
    {'i', 8, 1, 0, 0, 0, 0},
    {'J', 8, 1, 0, 0, 0, 8},
    {'j', 8, 1, 0, 0, 0, 8},
    {'K', 8, 1, 0, 0, 0, 16},
    {'k', 8, 1, 0, 0, 0, 16},
    {'L', 8, 1, 0, 0, 0, 24},
    {'l', 8, 1, 0, 0, 0, 24},
    {'Z', 4, 1, 0, 0, 0, 32},
    {'z', 4, 1, 0, 0, 0, 32},
    {'T', 16, 4, 1, 2, 4, 36},
    {'t', 16, 1, 1, 0, 0, 36},
    {'C', 16, 4, 2, 3, 6, 52},
    {'c', 16, 1, 2, 0, 0, 52},
    {146, 16, 1, 3, 0, 0, 68},
    {156, 16, 1, 3, 0, 0, 68},
    {'A', 12, 1, 4, 0, 0, 84},
    {'a', 12, 1, 4, 0, 0, 84},
    {'P', 16, 1, 5, 0, 0, 96},
    {'p', 16, 1, 5, 0, 0, 96},
    {'M', 64, 4, 0, 4, 0, 112},
    {'m', 64, 1, 0, 4, 0, 112},
    {'Q', 4, 4, 0, 4, 0, 176},
    {'q', 4, 1, 0, 4, 0, 176},
    {'U', 4, 4, 0, 4, 0, 180},
    {'u', 4, 1, 0, 4, 0, 180},
    {'V', 4, 4, 0, 4, 0, 184},
    {'v', 4, 1, 0, 4, 0, 184},
    {'W', 4, 4, 0, 4, 0, 188},
    {'w', 4, 1, 0, 4, 0, 188},
    {'X', 16, 2, 6, 1, 0, 192},
    // the hour meters: enable "E", reset "R" and reset all "A" coils
    {'H', 4, 4, kHourMeterScreen, 3, 9, 208},
    {'h', 4, 1, kHourMeterScreen, 0, 0, 208},
}};

// Indexed by a kind's CoilGlyphOffset plus the function: 'C' starts at 6, so its function 2 shows
// entry 8, 'R'.
const std::array<uint16_t, 12> CoilGlyphs = {{148, 149, 'S', 'R', 'T', 'R', 'C', 'D', 'R', 'E', 'R', 'A'}};

// Without hour meters in the program their rows don't exist for the editor, the check or the scan,
// as these all take their limit from here.
int KindRowCount() {
    return gFw.hourMetersPresent ? static_cast<int>(ElementKindTable.size()) : kKindRowsWithoutHourMeters;
}

// For M coils, functions 4 to 6 act as 1 to 3, so 5 becomes 2. Callers apply this before they
// compare with CoilFunctions or shift a bit by the function.
uint8_t CoilFunctionOf(uint8_t kindRow, uint8_t function) {
    if (function >= 4 && function <= 6 && kindRow == gFw.rows.M) return static_cast<uint8_t>(function - 3);
    return function;
}

// Past the grid it gives 127, which is neither a wire piece nor a table row, so EntryOf refuses it
// as a kind.
uint8_t GridCell(uint16_t address) { return address < kGridCells ? gFw.prog[address] : 127; }

static uint8_t Cell(int rung, int col) { return GridCell(static_cast<uint16_t>(rung * kCellsPerRung + col)); }

// Turns a kind and its number, counted from 1, into the index in gFw.state and gFw.drive: 'T' 3
// gives 36 + 3 - 1 = 38. Gives -1 for a wire cell, a number of 0 or above Count, and hour meters
// when absent, so callers can pass raw grid cells but must test the result.
int EntryOf(int kindRow, int number) {
    if (kindRow < 0 || kindRow >= KindRowCount()) return -1;
    const ElementKind& k = ElementKindTable[static_cast<size_t>(kindRow)];
    if (number < 1 || number > k.Count) return -1;
    int e = k.Base + number - 1;
    return e < kElements ? e : -1;
}

// On and off are separate bits, so a closed contact tests kOff instead of negating kOn. An element
// with neither bit set conducts through neither contact, and an invalid one gives false for both
// kinds.
bool ContactState(int kindRow, int number) {
    int e = EntryOf(kindRow, number);
    if (e < 0) return false;
    return (gFw.state[e] & (ClosedKind(kindRow) ? kOff : kOn)) != 0;
}

// SetOn and SetOff replace the top two bits and keep the lower six, where LadderScan puts the coil
// bits.
void SetOn(int e) { gFw.state[e] = static_cast<uint8_t>((gFw.state[e] & 0x3F) | kOn); }
void SetOff(int e) { gFw.state[e] = static_cast<uint8_t>((gFw.state[e] & 0x3F) | kOff); }
// Swaps on and off provided exactly one of them is set.
void Toggle(int e) { gFw.state[e] ^= 0xC0; }

// Searches the full table, including hour-meter rows that KindRowCount may hide, so the row
// numbers don't depend on the loaded program.
static int RowOfCode(uint8_t code) {
    for (size_t i = 0; i < ElementKindTable.size(); ++i)
        if (ElementKindTable[i].Code == code) return static_cast<int>(i);
    return -1;
}

// Confirms that the kinds fill the state array without gaps or overlaps, then notes the row of
// each open kind in gFw.rows. This has to pass before CoilFunctionOf looks for M or EditorAlt for
// Q; on failure gFw.rows stays unchanged.
bool CheckTypeTable() {
    const auto& t = ElementKindTable;
    bool ok = t[0].Base == 0 && t[0].Count == t[1].Count;
    for (size_t i = 0; ok && i + 1 < 30; i += 2) {  // the pairs I to W
        if (t[i].Count != t[i + 1].Count || t[i].Base != t[i + 1].Base) ok = false;
        // Each pair starts where the one before ends: 'J' at 0 + 8 = 8, 'K' at 8 + 8 = 16.
        if (i >= 2 && t[i].Base != t[i - 2].Base + t[i - 2].Count) ok = false;
    }
    const ElementKind& x = t[30];
    if (x.Base != t[28].Base + t[28].Count || x.Base >= kElements) ok = false;
    // the hour meters follow the messages
    const ElementKind& h = t[31];
    if (h.Count != t[32].Count || h.Base != t[32].Base || h.Base != x.Base + x.Count || h.Base + h.Count > kElements)
        ok = false;
    KindRows& r = gFw.rows;
    int found[17] = {RowOfCode('I'), RowOfCode('J'), RowOfCode('K'), RowOfCode('L'), RowOfCode('Z'), RowOfCode('T'),
                     RowOfCode('C'), RowOfCode(146), RowOfCode('A'), RowOfCode('P'), RowOfCode('M'), RowOfCode('Q'),
                     RowOfCode('U'), RowOfCode('V'), RowOfCode('W'), RowOfCode('X'), RowOfCode('H')};
    for (int v : found)
        if (v < 0) ok = false;
    if (ok) {
        // The order must match that of found above, as the two are paired by index.
        uint8_t* dst[17] = {&r.I, &r.J, &r.K, &r.L, &r.Z, &r.T, &r.C, &r.S, &r.A,
                            &r.P, &r.M, &r.Q, &r.U, &r.V, &r.W, &r.X, &r.H};
        for (int i = 0; i < 17; ++i) *dst[i] = static_cast<uint8_t>(found[i]);
    }
    return ok;
}

// Rungs 0..249: empty rungs are squeezed out; the used-rung count is the first empty one.
void CompactRungs() {
    auto empty = [](int r) {
        for (int c = 0; c < kCellsPerRung; ++c)
            if (gFw.prog[r * kCellsPerRung + c] != 128) return false;
        return true;
    };
    int write = 0;
    for (int r = 0; r < kRungs; ++r) {
        if (empty(r)) continue;
        // write never passes r, so a rung is read before anything overwrites it, and the order is
        // kept. With rung 1 empty, rung 2 is copied to 1 and its old place is blanked below.
        if (write != r) std::memcpy(gFw.prog + write * kCellsPerRung, gFw.prog + r * kCellsPerRung, kCellsPerRung);
        ++write;
    }
    for (int r = write; r < kRungs; ++r) std::memset(gFw.prog + r * kCellsPerRung, 128, kCellsPerRung);
    gFw.usedRungs = static_cast<uint16_t>(write);
}

// Every index a rung takes from the program area lies inside its table. 0 when it does; 99 for a
// broken connection (a link in the first contact position, a connection cell outside the wire
// pieces); kNotRunnable, with the element in `kind` and `number`, for an element or a coil
// function the simulator has no table row for.
static uint8_t RungIndexesValid(int r, uint8_t& kind, uint8_t& number) {
    for (int c : {0, 3, 6}) {
        uint8_t k = Cell(r, c);
        if (k == 128) continue;
        // 133 in a contact position is a wire straight through, so there is no number to check. In
        // column 0 it would have nothing on its left to carry.
        if (k == 133) {
            if (c == 0) return 99;
            continue;
        }
        if (EntryOf(k, Cell(r, c + 1)) < 0) {
            kind = k;
            number = Cell(r, c + 1);
            return kNotRunnable;
        }
    }
    for (int c : {2, 5, 8}) {
        uint8_t w = Cell(r, c);
        if (w < 128 || w > 143) return 99;
    }
    uint8_t fn = Cell(r, 9);
    // Without a function the rung has no coil, and its kind and number aren't looked at.
    if (fn == 128) return 0;
    uint8_t k = Cell(r, 10);
    kind = k;
    number = Cell(r, 11);
    // This test has to come before the table access below, because k can be any byte.
    if (EntryOf(k, number) < 0) return kNotRunnable;
    const ElementKind& element = ElementKindTable[k];
    fn = CoilFunctionOf(k, fn);
    return fn < element.CoilFunctions && element.CoilGlyphOffset + fn < CoilGlyphs.size() ? 0 : kNotRunnable;
}

// Returns 0 when the program can run, else 1 with up to four entries in gFw.errors. It closes up
// empty rungs first, so the program itself changes and the rungs reported are those of the
// compacted grid. The coil requests and use marks are renewed only on success.
int ValidateLadder() {
    CompactRungs();
    gFw.errorCount = 0;
    const int n = gFw.usedRungs;
    // Returns true when the fourth entry is filled; callers must stop then, or the next one would
    // go past the limit.
    auto record = [](uint8_t code, int rung, uint8_t kind = 0, uint8_t number = 0) {
        gFw.errors[gFw.errorCount] = ErrorEntry{code, static_cast<uint16_t>(rung), kind, number};
        ++gFw.errorCount;
        return gFw.errorCount >= 4;
    };
    for (int i = 0; i < n; ++i) {
        uint8_t kind = 0, number = 0;
        const uint8_t code = RungIndexesValid(i, kind, number);
        if (code && record(code, i, kind, number)) return 1;
    }
    // Per rung: an error flag and the code noted for it; a noted code is recorded at the
    // rung's next visit, so a code noted at column 8, the last one walked, is never recorded.
    bool errorFlag[kRungs] = {};
    uint8_t noted[kRungs] = {};
    bool skip[kRungs] = {};
    for (int e = 0; e < gFw.errorCount; ++e) skip[gFw.errors[e].rung] = true;
    auto recordRung = [&](int i) {
        errorFlag[i] = false;
        return record(noted[i], i);
    };
    for (int c : {2, 5, 8}) {
        bool inputMissing = false, outputMissing = false;
        for (int i = 0; i < n; ++i) {
            if (skip[i]) continue;  // already reported for its indexes
            uint8_t cell = Cell(i, c);
            bool doRecord = false;
            if (cell == 128) {
                // An empty connection is wrong if something stands beside it: c - 1 is the number
                // of the contact before it, c + 2 the number of the next contact or, at column 8,
                // the coil kind.
                if (Cell(i, c - 1) != 128 || Cell(i, c + 2) != 128) {
                    noted[i] = 99;
                    doRecord = true;
                } else {
                    doRecord = errorFlag[i];
                }
            } else if (cell == 129 || cell == 132 || cell == 130 || cell == 136) {
                errorFlag[i] = true;
                noted[i] = 99;
            } else {
                uint8_t bits = static_cast<uint8_t>(cell - 128);
                // A piece without an up side starts a vertical group. Across the group some rung
                // must bring power from the left and some rung must take it to the right; the
                // verdict falls at the rung without a down side. 141 over 131 passes. 137 over 131
                // has two inputs but no output, so code 51 is recorded at the lower rung.
                if (!(bits & 2)) inputMissing = outputMissing = true;
                if (bits & 1) inputMissing = false;
                if (bits & 4) outputMissing = false;
                if (bits & 8) {
                    doRecord = errorFlag[i];
                } else if (inputMissing) {
                    noted[i] = 51;
                    errorFlag[i] = true;
                } else if (outputMissing) {
                    noted[i] = 51;
                    doRecord = true;
                } else {
                    doRecord = errorFlag[i];
                }
            }
            if (doRecord && recordRung(i)) return 1;
        }
    }
    // A program with no used rung can't run either and gets code 50.
    if (n == 0 && record(50, 0)) return 1;
    if (gFw.errorCount) return 1;
    BuildCoilRequests();
    MarkUsedBlocks();
    return 0;
}

void BuildCoilRequests() {
    // Bit 7 survives; the rest is rebuilt from the grid. Bits 0 to 3 say which coil functions
    // drive an element, and several rungs add up: function 2 on one rung and 3 on another give 4 +
    // 8 = 12.
    for (uint8_t& d : gFw.drive) d &= 0x80;
    for (int r = 0; r < kRungs; ++r) {
        uint8_t fn = Cell(r, 9);
        if (fn == 128) continue;
        fn = CoilFunctionOf(Cell(r, 10), fn);
        if (fn > 3) continue;
        int e = EntryOf(Cell(r, 10), Cell(r, 11));
        if (e >= 0) gFw.drive[e] |= static_cast<uint8_t>(1u << fn);
    }
}

// Bit 0 of a block record's first byte means the program uses it. All marks are cleared before the
// rungs are walked, so a block whose last contact was deleted loses its mark.
void MarkUsedBlocks() {
    gFw.noBlocksUsed = true;
    uint8_t* p = gFw.prog;
    for (int n = 0; n < 16; ++n) {
        p[kTimerRecords + 7 * n] &= 0xFE;
        p[kCounterRecords + 5 * n] &= 0xFE;
        p[kTimeSwitchRecords + 7 * n] &= 0xFE;
        p[kCompareRecords + 7 * n] &= 0xFE;
    }
    for (int n = 0; n < 12; ++n) p[kAnalogRecords + 6 * n] &= 0xFE;
    for (int n = 0; n < kHourMeterCount; ++n) gFw.hourMeters[kHourMeterEntrySize * n] &= 0xFE;
    auto useCounter = [&](int num) {
        // The number comes from a compare record, where it may be 0 or out of range; without the
        // test the write would land outside the counter records.
        if (num >= 1 && num <= 16) p[kCounterRecords + 5 * (num - 1)] |= 1;
    };
    for (int r = 0; r < kRungs; ++r) {
        for (int c : {0, 3, 6, 10}) {
            uint8_t k = Cell(r, c);
            if (k >= 128 && k <= 143) continue;
            if (k >= KindRowCount()) continue;
            int num = Cell(r, c + 1);
            if (EntryOf(k, num) < 0) continue;
            uint8_t code = ElementKindTable[k].Code;
            bool contact = c != 10;
            bool used = false;
            if ((code == 'A' || code == 'a') && contact) {
                p[kAnalogRecords + 6 * (num - 1)] |= 1;
                used = true;
            } else if ((code == 'C' || code == 'c') && Cell(r, 9) == 0) {
                p[kCounterRecords + 5 * (num - 1)] |= 1;
                used = true;
            } else if ((code == 'T' || code == 't') && Cell(r, 9) == 0) {
                p[kTimerRecords + 7 * (num - 1)] |= 1;
                used = true;
            } else if ((code == 'P' || code == 'p') && contact) {
                uint8_t* rec = p + kCompareRecords + 7 * (num - 1);
                // A compare contact also puts the counters it compares to use, even if no rung
                // shows them. With bit 3 set in the first byte, the third byte isn't taken as a
                // counter number.
                rec[0] |= 1;
                useCounter(rec[1]);
                if (!(rec[0] & 8)) useCounter(rec[2]);
                used = true;
            } else if ((code == 146 || code == 156) && contact) {
                p[kTimeSwitchRecords + 7 * (num - 1)] |= 1;
                used = true;
            } else if (code == 'H' || code == 'h') {
                // a meter is in use wherever its contact or one of its coils stands
                gFw.hourMeters[kHourMeterEntrySize * (num - 1)] |= 1;
                used = true;
            }
            if (used) gFw.noBlocksUsed = false;
        }
    }
}

// The scan walks column by column; rungs joined by vertical wires share one group value,
// kept in NodeValue of the group's head rung.
void LadderScan() {
    const int n = gFw.usedRungs;
    int head[kRungs];
    // Notes for each rung the top rung of its vertical group in this column, or -1 if there is no
    // wire, and clears the group's value. The next column overwrites head and NodeValue, so path
    // must use them before collect runs again.
    auto groups = [&](int col) {
        int current = -1;
        for (int r = 0; r < n; ++r) {
            uint8_t cell = Cell(r, col);
            if (cell < 128 || cell > 143 || cell == 128) {
                head[r] = -1;
                continue;
            }
            if (!((cell - 128) & 2) || current < 0) {
                current = r;
                gFw.NodeValue[r] = 0;
            }
            head[r] = current;
        }
    };
    // Joins the left sides of a group as a parallel circuit: one live rung makes the whole group
    // live. With 141 over 131 in column 2, a closed contact on either rung sets NodeValue of the
    // upper one. In column 2 the power comes from the contacts in column 0, later from PathValue.
    auto collect = [&](int col, bool fromContact) {
        groups(col);
        for (int r = 0; r < n; ++r) {
            if (head[r] < 0) continue;
            uint8_t bits = static_cast<uint8_t>(Cell(r, col) - 128);
            if (!(bits & 1)) continue;
            uint8_t v = fromContact ? (ContactState(Cell(r, 0), Cell(r, 1)) ? 1 : 0) : gFw.PathValue[r];
            gFw.NodeValue[head[r]] |= v;
        }
    };
    // Takes the group's value through the contact right of the connection, as a series circuit. A
    // rung without a right side gets 0, and a link (133) passes the value unchanged.
    auto path = [&](int col, int contactCol) {
        for (int r = 0; r < n; ++r) {
            gFw.PathValue[r] = 0;
            if (head[r] < 0) continue;
            uint8_t bits = static_cast<uint8_t>(Cell(r, col) - 128);
            if (!(bits & 4)) continue;
            uint8_t v = gFw.NodeValue[head[r]];
            uint8_t k = Cell(r, contactCol);
            if (k == 133)
                gFw.PathValue[r] = v ? 1 : 0;
            else
                gFw.PathValue[r] = (v && ContactState(k, Cell(r, contactCol + 1))) ? 1 : 0;
        }
    };
    // The order is fixed: collect fills what path reads for the same column, and path fills
    // PathValue for the next collect.
    collect(2, true);
    path(2, 3);
    collect(5, false);
    path(5, 6);
    collect(8, false);
    // Coils are written last, into the low four bits of the state, apart from the on and off bits
    // that ContactState reads; a coil therefore doesn't alter a contact within the same scan. If
    // two rungs drive the same element with the same function, the lower rung decides.
    for (int r = 0; r < n; ++r) {
        gFw.CoilValue[r] = 0;
        if (head[r] < 0) continue;
        uint8_t bits = static_cast<uint8_t>(Cell(r, 8) - 128);
        // With no way through to the coil, CoilValue is 0 but the element's bit keeps its last
        // value.
        if (!(bits & 4)) continue;
        uint8_t fn = CoilFunctionOf(Cell(r, 10), Cell(r, 9));
        int e = EntryOf(Cell(r, 10), Cell(r, 11));
        if (fn > 3 || e < 0) continue;  // no coil: the rung is skipped
        uint8_t v = gFw.NodeValue[head[r]];
        gFw.CoilValue[r] = v ? 1 : 0;
        if (v)
            gFw.state[e] |= static_cast<uint8_t>(1u << fn);
        else
            gFw.state[e] &= static_cast<uint8_t>(~(1u << fn));
    }
}

}  // namespace lumora::simkel
