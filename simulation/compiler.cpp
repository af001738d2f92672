/*
 * Turns the ladder grid into numbered tables of OR groups and AND terms, then records which final
 * group drives each coil. CompileProgram rejects one-ended wires, splits the rungs into networks
 * and builds five levels from left to right: OR, AND, OR, AND, OR. Each level refers to the one
 * before it by index, so the levels must be built in that order. The results stay in the shared
 * CompiledNetwork and CoilTables. A broken ladder rule stops the compile with a message and a dump
 * of the tables, while an index out of range is thrown and caught in CompileProgram.
 */
#include "simulation/compiler.h"

#include "editions/series.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/durable_file.h"
#include "platform/message_box.h"
#include "simulation/run_tables.h"
#include "simulation/text_helpers.h"

#include <algorithm>
#include <stdexcept>

namespace lumora {

// Read at the time of each dump, so a change takes effect with the next one. The default is the
// current working directory.
std::string gstrCompilerDumpFolder = ".";

namespace {

// A fault the compile steps cannot go on from (a table index out of range): reported as an
// unexpected failure.
struct CompileFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Does no range check: callers keep the rung below kRungCount and the column below kRungCells. A
// contact takes two cells (code, then number), which puts contacts at columns 0, 3 and 6 and the
// connections that follow them at 2, 5 and 8.
inline int16_t Cell(int rung, int column) { return gintLadderCells[rung * kRungCells + column]; }
// A connection cell is 128 plus one bit for each side that has a wire: 1 left, 2 up, 4 right, 8
// down. So 133 is left-right and 141 is left-right-down.
inline bool Has(int16_t cell, int16_t wire) { return (cell & wire) != 0; }

// The table size is deduced from the array itself, so the check follows when a table is resized.
// It works on real arrays only, not on pointers, which is why GroupingRule and SeriesRule check
// their indexes themselves.
template <typename T, size_t N>
T& At(T (&table)[N], int index) {
    if (index < 0 || index >= static_cast<int>(N)) throw CompileFault("Subscript out of range");
    return table[index];
}

// Expects a rung number counted from 1; 0 leaves the number off for faults that belong to no
// single rung. The tables are dumped here as well, so x.txt shows how far the compile had come
// when it stopped.
void CompileMessage(const char* literal, const std::string& texts, int rungNumber) {
    std::string text = TableText(4053, "Error no. :") + literal + "\r\n" + texts;
    if (rungNumber > 0) text += Num(rungNumber);
    MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, "Lumora");
    DumpCompiledTables();
}

// For each rung, the lowest group of a level whose output rung it is (-1 when none).
void LowestGroupByRung(const int16_t* outputRung, int count, int (&lowest)[kRungCount]) {
    // Walks the groups from the highest index down, so that when two groups share an output rung
    // the lower index is written last and stays.
    std::fill(std::begin(lowest), std::end(lowest), -1);
    for (int g = count - 1; g >= 0; --g) {
        const int rung = outputRung[g];
        if (rung >= 0 && rung < kRungCount) lowest[rung] = g;
    }
}

// The grouping rule at connection column `column`. `takeInput` appends the rung's inputs to
// the level's list and gives how many it appended.
template <typename Take>
bool GroupingRule(int column, int16_t* inputCount, int16_t* outputRung, int16_t& levelCount, bool termLevel,
                  Take takeInput) {
    // Index of the group being filled. It moves on only when a group closes, so an abandoned
    // group's entry is used again by the next one. Example: rung 0 = 141 and rung 1 = 131 give
    // count 1 with output rung 0, then count 2 and a close, so group 0 has two inputs and output
    // rung 0.
    int g = 0;
    // The tables arrive as plain pointers without a size, so the index must be checked before
    // every write.
    auto setCount = [&](int value) {
        if (g < 0 || g >= kNetworkTableSize) throw CompileFault("Subscript out of range");
        inputCount[g] = static_cast<int16_t>(value);
    };
    // May run several times for one group; the last rung with a wire to the right wins. With 141
    // above 135, the output rung is first 0 and then 1. This is why the readers of the table
    // search neighbouring rungs for the group.
    auto setOutput = [&](int rung) {
        if (g < 0 || g >= kNetworkTableSize) throw CompileFault("Subscript out of range");
        outputRung[g] = static_cast<int16_t>(rung);
    };
    for (int net = 0; net < CompiledNetwork.NetworkCount; ++net) {
        int count = 0;
        bool open = false;
        for (int r = CompiledNetwork.NetworkStart[net]; r <= CompiledNetwork.NetworkEnd[net]; ++r) {
            const int16_t c = Cell(r, column);
            switch (c) {
                // No wire at all: whatever was gathered above cannot continue past this rung, so
                // the count starts again.
                case 128:
                    count = 0;
                    open = false;
                    break;
                // These have a left wire and none going down, so this rung adds the group's last
                // input and closes it.
                case 131:
                case 133:
                case 135: {
                    const int taken = takeInput(r);
                    if (termLevel && taken == 0) break;  // no term on this rung: no group closes
                    count += termLevel ? taken : 1;
                    setCount(count);
                    // 131 has no wire to the right, so the output rung set by an earlier rung of
                    // the group must be kept.
                    if (c != 131) setOutput(r);
                    ++g;
                    count = 0;
                    open = false;
                    break;
                }
                // Up-right has no input of its own. It closes the group with the inputs gathered
                // above and makes this rung the output: 137 over 134 gives one input and output
                // rung 1. Without gathered inputs there is nothing to close.
                case 134:
                    if (open) {
                        setOutput(r);
                        setCount(count);
                        ++g;
                        open = false;
                    }
                    count = 0;
                    break;
                // A left wire that also goes down: the rung adds its input, but the group stays
                // open because more rungs may join below.
                case 137:
                case 139:
                case 141:
                case 143: {
                    const int taken = takeInput(r);
                    count += termLevel ? taken : 1;
                    open = true;
                    if (c == 141 || c == 143) setOutput(r);
                    break;
                }
                // Right-down has neither a left nor an up wire, so a new group starts here. It has
                // its output rung before it has any input; the inputs come from the rungs below.
                case 140:
                    setOutput(r);
                    count = 0;
                    open = false;
                    break;
                case 142:
                    setOutput(r);
                    break;
                default:  // 129, 130, 132, 136, 138 and anything else: nothing
                    break;
            }
        }
    }
    levelCount = static_cast<int16_t>(g);
    // False only when no network of the whole program produced a group; a single network without
    // one is not reported here.
    return g != 0;
}

// The series rule for the contacts of `contactColumn`, fed through connection column
// `feedColumn` by the groups of the level below.
bool SeriesRule(int contactColumn, int feedColumn, const int16_t* feedOutputRung, int feedCount, int16_t* termRung,
                int16_t* pairs, int16_t& termCount, bool secondLevel) {
    int lowest[kRungCount];
    LowestGroupByRung(feedOutputRung, feedCount, lowest);
    // A rung offers a group when its wire leads right and it is the recorded output rung. Since
    // only one output rung is kept per group, other rungs of the same group do not offer it and
    // must search for it.
    auto offers = [&](int s) { return Has(Cell(s, feedColumn), kWireRight) && lowest[s] >= 0; };
    const char* literalMissing = secondLevel ? " 10" : " 1";
    int t = 0;
    termCount = 0;
    for (int net = 0; net < CompiledNetwork.NetworkCount; ++net) {
        const int first = CompiledNetwork.NetworkStart[net], last = CompiledNetwork.NetworkEnd[net];
        for (int r = first; r <= last; ++r) {
            // An empty contact cell makes no term, so a path that merely passes through needs a
            // joining link in this cell to reach the next level.
            if (Cell(r, contactColumn) == kEmptyCell) continue;
            const int16_t c = Cell(r, feedColumn);
            int found = -1;
            switch (c) {
                // None of these has a wire to the right, so the contact on this rung would have no
                // feed.
                case 131:
                case 137:
                case 138:
                case 139:
                    CompileMessage(literalMissing,
                                   TableText(4266, " Left-down, left-up, up-down, or left-up-down ") +
                                       (secondLevel ? TableText(4274, "connection is there at line ")
                                                    : TableText(4270, " connection is at line ")),
                                   r + 1);
                    return false;
                // There is no vertical wire to follow, so the group must have its output on this
                // very rung.
                case 133:
                    found = lowest[r];
                    if (found < 0) {
                        CompileMessage(literalMissing, TableText(4265, "Left-right connection is missing at line "),
                                       r + 1);
                        return false;
                    }
                    break;
                // The wire comes from above, so the search goes from this rung up to the first
                // rung of the network and takes the nearest group.
                case 134:
                case 135:
                    for (int s = r; s >= first && found < 0; --s)
                        if (offers(s)) found = lowest[s];
                    if (found < 0) {
                        CompileMessage(" 1",
                                       TableText(4267, " Up-right or left-up-right ") +
                                           TableText(4271, " connection is missing at line "),
                                       r + 1);
                        return false;
                    }
                    break;
                // The wire goes down, so the search runs towards the end of the network. With 141
                // on rung 0 and 135 on rung 1 the group's output rung is 1, so the contact on rung
                // 0 finds the group one rung below.
                case 140:
                case 141:
                    for (int s = r; s <= last && found < 0; ++s)
                        if (offers(s)) found = lowest[s];
                    if (found < 0) {
                        CompileMessage(" 1",
                                       TableText(4268, " Down-right or left-down-right ") +
                                           TableText(4271, " connection is missing at line "),
                                       r + 1);
                        return false;
                    }
                    break;
                // Wires lead both ways. The rungs above are tried first, only as far as the up
                // wires run unbroken, and the rungs below only if that finds nothing.
                case 142:
                case 143:
                    for (int s = r; s >= first; --s) {
                        if (offers(s)) {
                            found = lowest[s];
                            break;
                        }
                        if (!Has(Cell(s, feedColumn), kWireUp)) break;
                    }
                    for (int s = r; s <= last && found < 0; ++s)
                        if (offers(s)) found = lowest[s];
                    if (found < 0) {
                        CompileMessage(" 1",
                                       TableText(4269, " Up-down-right or left-up-down-right ") +
                                           TableText(4271, " connection is missing at line "),
                                       r + 1);
                        return false;
                    }
                    break;
                default:  // 128, 129, 130, 132, 136 and anything else: nothing for this rung
                    continue;
            }
            if (t >= kNetworkTableSize) throw CompileFault("Subscript out of range");
            // A term is a pair: the index of the feeding group at the even place and the operand
            // of this contact at the odd one. Term 3 therefore uses entries 6 and 7.
            pairs[2 * t] = static_cast<int16_t>(found);
            pairs[2 * t + 1] = GetOperandIndex(r * kRungCells + contactColumn);
            termRung[t] = static_cast<int16_t>(r);
            ++t;
            // Kept up to date after each term, so that the dump made by a later error on another
            // rung still shows the terms built so far.
            termCount = static_cast<int16_t>(t);
        }
    }
    // At least one fed contact or joining link is needed in this column across the whole program,
    // since the next level takes its inputs from these terms only.
    if (t == 0) {
        CompileMessage(secondLevel ? " 54" : " 52", TableText(4272, "Error in AND operations. "), 0);
        return false;
    }
    return true;
}

// Appends the terms of rung r of a series level to the list of the grouping level above.
int TakeTerms(int r, const int16_t* termRung, int termCount, int16_t* list, int& position) {
    // SeriesRule makes at most one term per rung and level, so the result is 0 or 1. The caller's
    // position runs on across all groups, which places the inputs of one group after those of the
    // group before it.
    int taken = 0;
    for (int t = 0; t < termCount; ++t)
        if (termRung[t] == r) {
            if (position < 0 || position >= kNetworkTableSize) throw CompileFault("Subscript out of range");
            list[position++] = static_cast<int16_t>(t);
            ++taken;
        }
    return taken;
}

}  // namespace

// Returns 0 for a cell outside the grid and for a code that names no element. The last cell of the
// grid is refused too, because the number is read from the cell after the code.
int16_t GetOperandIndex(int cell) {
    if (cell < 0 || cell + 1 >= kLadderCellCount) return 0;
    const int16_t code = gintLadderCells[cell];
    // Must come before the number is read: a joining link stands for a plain wire and its result
    // does not depend on the number cell.
    if (code == kJoiningLink) return kOperandJoiningLink;
    const int16_t number = gintLadderCells[cell + 1];
    // Numbers are stored above one of two bases, and a value that reaches kNumberBase uses that
    // one. A stored kNumberBase + 3 gives offset 3, which is added to the operand base of the
    // code.
    const int offset = number >= kNumberBase ? number - kNumberBase : number - kOldNumberBase;
    // The hour meter's codes name no operand in an edition without hour meters.
    const ElementKind* kind = FindElementKind(code);
    if (kind == nullptr) return 0;
    const int index = kind->OperandBaseOf(code) + offset;
    // An index outside the image is left for the scan to refuse; one beyond 16 bits is made
    // plainly invalid rather than wrapped onto a real operand.
    return index >= -32768 && index <= 32767 ? static_cast<int16_t>(index) : int16_t{-1};
}

// Fills the whole structure as one run of 16-bit values, so CoilTables may hold int16_t fields
// only. The filler is kNoLine rather than 0 because 0 is a valid group number.
void ClearCoilTables() {
    int16_t* first = reinterpret_cast<int16_t*>(&CoilTables);
    std::fill(first, first + sizeof(CoilTables) / sizeof(int16_t), kNoLine);
}

// Rejects wires with a single end (left, up, right or down alone), which the later steps would
// silently skip. All cells are scanned, not just the connection columns, so these four values must
// stay unused in the other columns.
bool FindIllegalConnections() {
    for (int cell = 0; cell < kLadderCellCount; ++cell) {
        const int16_t v = gintLadderCells[cell];
        if (v == 129 || v == 130 || v == 132 || v == 136) {
            CompileMessage(" 99", TableText(4262, "Improper connection in one of the column of line "),
                           cell / kRungCells + 1);
            return false;
        }
    }
    return true;
}

namespace {

// Splits the rungs into networks (NetworkCount, NetworkStart, NetworkEnd) without a message.
void SplitRungsIntoNetworks() {
    // Example: rung 0 has a down wire in column 2, rung 1 has the matching up wire and rung 2
    // stands alone, which gives the networks 0 to 1 and 2 to 2.
    auto& n = CompiledNetwork;
    n.NetworkCount = 0;
    bool open = false;
    for (int r = 0; r < kRungCount; ++r) {
        bool used = false;
        for (int c = 0; c < kRungCells; ++c)
            if (Cell(r, c) != kEmptyCell) used = true;
        // Blank rungs neither open nor close a network, so one that lies inside an open network is
        // simply passed over.
        if (!used) continue;
        if (!open) {
            // A network can start only on a rung that nothing joins from above in any of the three
            // connection columns.
            if (Has(Cell(r, 2), kWireUp) || Has(Cell(r, 5), kWireUp) || Has(Cell(r, 8), kWireUp)) continue;
            n.NetworkStart[n.NetworkCount] = static_cast<int16_t>(r);
            open = true;
        }
        // Tested on the same rung that opened the network, so a rung without vertical wires is a
        // network of its own. The count rises only on closing, so start and end are both set for
        // every counted network.
        if (open) {
            if (Has(Cell(r, 2), kWireDown) || Has(Cell(r, 5), kWireDown) || Has(Cell(r, 8), kWireDown)) continue;
            n.NetworkEnd[n.NetworkCount] = static_cast<int16_t>(r);
            ++n.NetworkCount;
            open = false;
        }
    }
}

}  // namespace

// Rewrites the network part of CompiledNetwork as a side effect, but shows no message when the
// program is empty.
int16_t FindNumBlocksUsed() {
    SplitRungsIntoNetworks();
    if (CompiledNetwork.NetworkCount == 0) DumpCompiledTables();
    return CompiledNetwork.NetworkCount;
}

bool SplitNetworks() {
    auto& n = CompiledNetwork;
    SplitRungsIntoNetworks();
    if (n.NetworkCount == 0) {
        CompileMessage(" 50", TableText(4263, "There is no program to run."), 0);
        return false;
    }
    return true;
}

// The zeros in the input counts matter: the dump takes the first zero count as the end of the
// list.
void ClearOr1Tables() {
    auto& n = CompiledNetwork;
    std::fill(std::begin(n.Or1Operands), std::end(n.Or1Operands), int16_t{0});
    std::fill(std::begin(n.Or1InputCount), std::end(n.Or1InputCount), int16_t{0});
    std::fill(std::begin(n.Or1OutputRung), std::end(n.Or1OutputRung), int16_t{0});
    n.Or1Count = 0;
}

// Column 2 holds the first connections, and each rung with a left wire there brings in the contact
// of column 0. The list receives operands, while the two later grouping levels store term indexes.
bool BuildOr1Groups() {
    auto& n = CompiledNetwork;
    int position = 0;
    const bool ok = GroupingRule(2, n.Or1InputCount, n.Or1OutputRung, n.Or1Count, false, [&](int r) {
        At(n.Or1Operands, position) = GetOperandIndex(r * kRungCells);
        ++position;
        return 1;
    });
    if (!ok) CompileMessage(" 51", TableText(4264, "There are insufficient contacts in column 1."), 0);
    return ok;
}

void ClearAnd1Tables() {
    auto& n = CompiledNetwork;
    std::fill(std::begin(n.And1Rung), std::end(n.And1Rung), int16_t{0});
    std::fill(std::begin(n.And1Pairs), std::end(n.And1Pairs), int16_t{0});
    n.And1Count = 0;
}

// Contacts of column 3, fed through connection column 2 by the first groups. Needs the output
// rungs and the count that BuildOr1Groups leaves.
bool BuildAnd1Terms() {
    auto& n = CompiledNetwork;
    return SeriesRule(3, 2, n.Or1OutputRung, n.Or1Count, n.And1Rung, n.And1Pairs, n.And1Count, false);
}

void ClearOr2Tables() {
    auto& n = CompiledNetwork;
    std::fill(std::begin(n.Or2Inputs), std::end(n.Or2Inputs), int16_t{0});
    std::fill(std::begin(n.Or2InputCount), std::end(n.Or2InputCount), int16_t{0});
    std::fill(std::begin(n.Or2OutputRung), std::end(n.Or2OutputRung), int16_t{0});
    n.Or2Count = 0;
}

// Groups the first series terms at connection column 5. A rung whose contact cell gave no term
// adds no input, which is what the term-level flag stands for.
bool BuildOr2Groups() {
    auto& n = CompiledNetwork;
    int position = 0;
    const bool ok = GroupingRule(5, n.Or2InputCount, n.Or2OutputRung, n.Or2Count, true,
                                 [&](int r) { return TakeTerms(r, n.And1Rung, n.And1Count, n.Or2Inputs, position); });
    if (!ok) CompileMessage(" 51", TableText(4273, "There are insufficient contacts in column 2."), 0);
    return ok;
}

void ClearAnd2Tables() {
    auto& n = CompiledNetwork;
    std::fill(std::begin(n.And2Rung), std::end(n.And2Rung), int16_t{0});
    std::fill(std::begin(n.And2Pairs), std::end(n.And2Pairs), int16_t{0});
    n.And2Count = 0;
}

// Contacts of column 6, fed through connection column 5 by the second groups; the last flag only
// selects the message numbers and texts.
bool BuildAnd2Terms() {
    auto& n = CompiledNetwork;
    return SeriesRule(6, 5, n.Or2OutputRung, n.Or2Count, n.And2Rung, n.And2Pairs, n.And2Count, true);
}

void ClearOr3Tables() {
    auto& n = CompiledNetwork;
    std::fill(std::begin(n.Or3Inputs), std::end(n.Or3Inputs), int16_t{0});
    std::fill(std::begin(n.Or3InputCount), std::end(n.Or3InputCount), int16_t{0});
    std::fill(std::begin(n.Or3OutputRung), std::end(n.Or3OutputRung), int16_t{0});
    n.Or3Count = 0;
}

// The groups made here at connection column 8 are the ones the coils refer to.
bool BuildOr3Groups() {
    auto& n = CompiledNetwork;
    int position = 0;
    const bool ok = GroupingRule(8, n.Or3InputCount, n.Or3OutputRung, n.Or3Count, true,
                                 [&](int r) { return TakeTerms(r, n.And2Rung, n.And2Count, n.Or3Inputs, position); });
    if (!ok) CompileMessage(" 55", TableText(4273, "There are insufficient contacts in column 2."), 0);
    return ok;
}

// Clears its tables itself, unlike the build steps, so a coil that finds no group keeps kNoLine.
// If two rungs drive the same element in the same table, the later rung's group replaces the
// earlier one.
void MapCoilsToGroups() {
    ClearCoilTables();
    const auto& n = CompiledNetwork;
    int lowest[kRungCount];
    LowestGroupByRung(n.Or3OutputRung, n.Or3Count, lowest);
    auto offers = [&](int s) { return Has(Cell(s, 8), kWireRight) && lowest[s] >= 0; };
    const bool telvik = IsTelvik();
    auto& t = CoilTables;
    for (int i = 0; i < kRungCount; ++i) {
        if (!Has(Cell(i, 8), kWireRight)) continue;
        int g = -1;
        // Looks for the group upwards first, as long as up wires connect the rungs, and then
        // downwards, because the group's recorded output rung need not be the rung of the coil.
        for (int s = i; s >= 0; --s) {
            if (offers(s)) {
                g = lowest[s];
                break;
            }
            if (!Has(Cell(s, 8), kWireUp)) break;
        }
        for (int s = i; s < kRungCount && g < 0; ++s)
            if (offers(s)) g = lowest[s];
        if (g < 0) continue;  // the coil stays unconnected
        const int16_t number = Cell(i, kCoilNumberColumn);
        const int offset = number >= kNumberBase ? number - kNumberBase : number - kOldNumberBase;
        const int16_t function = Cell(i, kCoilFunctionColumn), kind = Cell(i, kCoilKindColumn);
        const int16_t G = static_cast<int16_t>(g);
        // The element's offset is checked against the size of the chosen table, as tables may
        // differ in length. The throw ends the whole compile, and its text names the rung counted
        // from 1.
        auto store = [&](auto& table) {
            if (offset < 0 || offset >= static_cast<int>(std::size(table)))
                throw CompileFault("Coil element number out of range at line " + Num(i + 1));
            table[offset] = G;
        };
        // The function cell and then the kind cell choose the table; a pair that is not listed
        // stores nothing and raises no error.
        switch (function) {
            case kCoilContactor:
                if (kind == kKindRelayM)
                    store(t.MD);
                else if (kind == kKindOutputQ)
                    store(t.QD);
                else if (kind == kKindOutputU)
                    store(t.UD);
                else if (kind == kKindOutputV)
                    store(t.VD);
                else if (kind == kKindOutputW)
                    store(t.WD);
                else if (kind == kKindTextX)
                    store(t.XD);
                break;
            case kCoilLevel:
                if (kind == kKindRelayM)
                    store(t.MP);
                else if (kind == kKindOutputQ)
                    store(t.QP);
                else if (kind == kKindOutputU)
                    store(t.UP);
                else if (kind == kKindOutputV)
                    store(t.VP);
                else if (kind == kKindOutputW)
                    store(t.WP);
                break;
            // The retentive functions share the tables of their plain counterparts, so the
            // compiled result does not show which of the two was used. They count only for relay M
            // and only when IsTelvik is true.
            case kCoilLevelRetentive:
                if (telvik && kind == kKindRelayM) store(t.MP);
                break;
            case kCoilSet:
                if (kind == kKindRelayM)
                    store(t.MS);
                else if (kind == kKindOutputQ)
                    store(t.QS);
                else if (kind == kKindOutputU)
                    store(t.US);
                else if (kind == kKindOutputV)
                    store(t.VS);
                else if (kind == kKindOutputW)
                    store(t.WS);
                break;
            case kCoilSetRetentive:
                if (telvik && kind == kKindRelayM) store(t.MS);
                break;
            case kCoilReset:
                if (kind == kKindCounterC)
                    store(t.RC);
                else if (kind == kKindHourMeterH && telvik)
                    store(t.RH);
                else if (kind == kKindRelayM)
                    store(t.MR);
                else if (kind == kKindOutputQ)
                    store(t.QR);
                else if (kind == kKindTimerT)
                    store(t.RT);
                else if (kind == kKindOutputU)
                    store(t.UR);
                else if (kind == kKindOutputV)
                    store(t.VR);
                else if (kind == kKindOutputW)
                    store(t.WR);
                else if (kind == kKindTextX)
                    store(t.XR);
                break;
            case kCoilResetRetentive:
                if (telvik && kind == kKindRelayM) store(t.MR);
                break;
            case kCoilTrigger:
                if (kind == kKindTimerT) store(t.TT);
                break;
            case kCoilCount:
                if (kind == kKindCounterC) store(t.CC);
                break;
            case kCoilDirection:
                if (kind == kKindCounterC) store(t.DC);
                break;
            case kCoilEnable:
                if (telvik && kind == kKindHourMeterH) store(t.EH);
                break;
            case kCoilResetAll:
                if (telvik && kind == kKindHourMeterH) store(t.AH);
                break;
            default:
                break;
        }
    }
}

// Each level is cleared just before it is built, so a compile that stops early leaves the later
// levels and the coil tables as they were. Callers must not use the tables after false.
bool CompileProgram() {
    try {
        if (!FindIllegalConnections()) return false;
        if (!SplitNetworks()) return false;
        ClearOr1Tables();
        if (!BuildOr1Groups()) return false;
        ClearAnd1Tables();
        if (!BuildAnd1Terms()) return false;
        ClearOr2Tables();
        if (!BuildOr2Groups()) return false;
        ClearAnd2Tables();
        if (!BuildAnd2Terms()) return false;
        ClearOr3Tables();
        if (!BuildOr3Groups()) return false;
        MapCoilsToGroups();
    } catch (const std::exception& e) {
        // Catches CompileFault along with any other standard exception. No dump is made on this
        // path, unlike the errors reported by CompileMessage.
        ShowUnexpectedError(e);
        return false;
    }
    DumpCompiledTables();
    return true;
}

// ---- x.txt ---------------------------------------------------------------------------------

namespace {

// Puts a space or a minus sign in front and a space behind, so numbers can be joined without a
// separator: 5 gives " 5 " and -1 gives "-1 ".
std::string PrintNumber(long v) { return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " "; }

// Pads to the next multiple of 14 and always adds at least one space: 11 characters become 14, and
// 14 become 28.
void NextZone(std::string& line) { line.resize((line.size() / 14 + 1) * 14, ' '); }

void OrSection(std::string& out, const char* label, const char* listLabel, const int16_t* inputCount,
               const int16_t* outputRung, const int16_t* list) {
    // Runs on across the groups, because the list stores their inputs back to back. With counts 2
    // and 1, group 0 prints entries 0 and 1 and group 1 prints entry 2.
    int position = 0;
    // Stops at the first zero count or after 64 groups, so a longer table is cut off in the dump.
    for (int g = 0; g <= 63 && inputCount[g] != 0; ++g) {
        std::string line = label + PrintNumber(g);
        NextZone(line);
        line += "no of inputs: " + PrintNumber(inputCount[g]);
        NextZone(line);
        line += "Ouput line no: " + PrintNumber(outputRung[g]);
        NextZone(line);
        line += listLabel;
        for (int k = 0; k < inputCount[g] && position < kNetworkTableSize; ++k) line += PrintNumber(list[position++]);
        out += line + "\r\n";
    }
}

// Takes the count from the caller instead of looking for a zero entry, since rung 0 and group 0
// are valid values here.
void AndSection(std::string& out, const char* label, int count, const int16_t* rung, const int16_t* pairs) {
    for (int t = 0; t < count && t < kNetworkTableSize; ++t) {
        std::string line = label + PrintNumber(t);
        NextZone(line);
        line += "Line No: " + PrintNumber(rung[t]);
        NextZone(line);
        line += "OR1  no: " + PrintNumber(pairs[2 * t]);
        NextZone(line);
        line += "Dev ID : " + PrintNumber(pairs[2 * t + 1]);
        out += line + "\r\n";
    }
}

template <size_t N>
void CoilLine(std::string& out, const char* label, const int16_t (&table)[N]) {
    // Prints every entry, including those still at kNoLine, so the place in the line tells the
    // element's offset.
    std::string line = label;
    NextZone(line);
    for (int16_t v : table) {
        line += PrintNumber(v);
        NextZone(line);
    }
    out += line + "\r\n";
}

}  // namespace

// Only reads the tables, so it can run at any stage, even after a failed step. The tables for
// outputs U, V and W and for text X are filled by the compile but not printed.
void DumpCompiledTables(const std::string& folder) {
    const auto& n = CompiledNetwork;
    const auto& t = CoilTables;
    const std::string blank3 = "\r\n\r\n\r\n";
    std::string out;
    OrSection(out, "OR1 No: ", "", n.Or1InputCount, n.Or1OutputRung, n.Or1Operands);
    out += blank3;
    AndSection(out, "AND1 No: ", n.And1Count, n.And1Rung, n.And1Pairs);
    out += blank3;
    OrSection(out, "OR2 No: ", "AND1 Nos: ", n.Or2InputCount, n.Or2OutputRung, n.Or2Inputs);
    out += blank3;
    AndSection(out, "AND2 No: ", n.And2Count, n.And2Rung, n.And2Pairs);
    out += blank3;
    OrSection(out, "OR3 No: ", "AND2 Nos: ", n.Or3InputCount, n.Or3OutputRung, n.Or3Inputs);
    out += "\r\n\r\n";
    CoilLine(out, "QD", t.QD);
    CoilLine(out, "QP", t.QP);
    CoilLine(out, "QS", t.QS);
    CoilLine(out, "QR", t.QR);
    out += "\r\n";
    CoilLine(out, "MD", t.MD);
    CoilLine(out, "MP", t.MP);
    CoilLine(out, "MS", t.MS);
    CoilLine(out, "MR", t.MR);
    out += "\r\n";
    CoilLine(out, "TT", t.TT);
    CoilLine(out, "RT", t.RT);
    out += "\r\n";
    CoilLine(out, "CC", t.CC);
    CoilLine(out, "RC", t.RC);
    CoilLine(out, "DC", t.DC);
    // Hour meter coils are stored only under this same condition, so otherwise these lines would
    // hold nothing but kNoLine.
    if (IsTelvik()) {
        out += "\r\n";
        CoilLine(out, "EH", t.EH);
        CoilLine(out, "RH", t.RH);
        CoilLine(out, "AH", t.AH);
    }
    const std::string path = (folder.empty() ? std::string(".") : folder) + "/x.txt";
    // A diagnostic file: a folder it cannot be written in leaves it out.
    (void)WriteFileReplacing(path, out, Durability::Fast);
}

void DumpCompiledTables() { DumpCompiledTables(gstrCompilerDumpFolder); }

}  // namespace lumora
