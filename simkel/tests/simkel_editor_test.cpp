// The keypad ladder editor as C++, and field navigation through the exports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "simkel/simkel_state.h"
#include "simkel/tests/simkel_fixture.h"

using namespace lumora::simkel;

namespace {
// Tests the ladder editor at two levels. EditorTest calls LadderEditKey on a blank grid in gFw and
// checks single cells, placing the cursor by writing its fields. NavigationTest, further down,
// loads a program into the library and works through keys, clock and screen alone, so it also
// covers the way into a screen and the cursor's blink.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset must come first, since it would wipe the grid and the current screen set
        // below.
        gFw = FirmwareState{};
        CheckTypeTable();
        std::memset(gFw.prog, 128, kGridCells);
        gFw.current = scrLadderEditor;
    }
    void Press(uint8_t code) {
        gFw.keyHandled = false;
        LadderEditKey(code);
    }
    uint8_t Cell(int rung, int col) { return gFw.prog[rung * 12 + col]; }
};
// The same keys as the fixture's device codes, each 8 higher: Up is 2 there and 10 here.
enum { kRight = 8, kEscape = 9, kUpKey = 10, kDelete = 11, kAltKey = 12, kLeft = 13, kOkKey = 14, kDownKey = 15 };
}  // namespace

TEST_F(EditorTest, ContactKindsCycleOverContactPositionsOnly) {
    Press(kAltKey);
    EXPECT_EQ(Cell(0, 0), 0);
    EXPECT_EQ(Cell(0, 1), 1);
    EXPECT_EQ(gFw.editMode, 1);
    uint8_t seen[40];
    // Forty presses follow the cycle well past its first kinds; the assertion stops at the first
    // press that yields X.
    for (int i = 0; i < 40; ++i) {
        Press(kUpKey);
        seen[i] = Cell(0, 0);
        ASSERT_NE(seen[i], 30) << "X never stands in a contact position";
    }
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[1], 2);
}

TEST_F(EditorTest, CoilFunctionsCycle) {
    gFw.cursorCol = gFw.logicalCol = 10;
    Press(kAltKey);
    EXPECT_EQ(Cell(0, 10), gFw.rows.Q);
    EXPECT_EQ(Cell(0, 9), 0);
    gFw.cursorCol = gFw.logicalCol = 9;
    // Four coil functions, so five presses from 0 pass through 3, return to 0 and start again. T
    // has only two.
    int q[5];
    for (int& v : q) {
        Press(kUpKey);
        v = Cell(0, 9);
    }
    EXPECT_EQ(q[0], 1);
    EXPECT_EQ(q[2], 3);
    EXPECT_EQ(q[3], 0);
    gFw.prog[10] = gFw.rows.T;
    gFw.prog[9] = 0;
    Press(kUpKey);
    EXPECT_EQ(Cell(0, 9), 1);
    Press(kUpKey);
    EXPECT_EQ(Cell(0, 9), 0) << "T: 0, 1, 0";
}

// Contacts stand at columns 0, 3 and 6, with wires at 2, 5 and 8. The skipped second position is
// filled with links, while the first is left empty.
TEST_F(EditorTest, ContactInPositionThreeWiresToTheLeft) {
    gFw.cursorCol = gFw.logicalCol = 6;
    Press(kAltKey);
    EXPECT_EQ(Cell(0, 6), 0);
    EXPECT_EQ(Cell(0, 3), 133);
    EXPECT_EQ(Cell(0, 4), 133);
    EXPECT_EQ(Cell(0, 5), 133);
    EXPECT_EQ(Cell(0, 2), 132) << "a right-only wire: error 99 until position 1 is filled";
}

TEST_F(EditorTest, DownFromTheLastRung) {
    gFw.cursorRung = 249;
    gFw.topRung = 246;
    Press(kDownKey);
    EXPECT_EQ(gFw.cursorRung, 0);
    gFw.cursorRung = 249;
    gFw.topRung = 246;
    // Wire editing, with the cursor on wire column 2: here Down must stay on the last rung instead
    // of wrapping to 0.
    gFw.editMode = 2;
    gFw.cursorCol = 2;
    Press(kDownKey);
    EXPECT_EQ(gFw.cursorRung, 249);
}

TEST_F(EditorTest, DeleteOnColumnZeroOfAUsedRung) {
    Press(kAltKey);  // I1
    // Alt left the editor in mode 1; Delete is tested from plain cursor movement.
    gFw.editMode = 0;
    gFw.prog[10] = 22;  // and a coil
    gFw.prog[11] = 1;
    gFw.prog[9] = 0;
    Press(kDelete);
    EXPECT_EQ(Cell(0, 0), 128);
    EXPECT_EQ(Cell(0, 10), 22) << "only the element in column 0 goes";
    // an empty rung is deleted: the rungs below move up
    gFw.prog[12] = 4;
    std::memset(gFw.prog, 128, 12);
    Press(kDelete);
    EXPECT_EQ(Cell(0, 0), 4);
}

// OK inserts a blank rung at the cursor and pushes the old one down. Escape leads to the check
// result, not straight to a menu.
TEST_F(EditorTest, InsertAndLeave) {
    gFw.prog[0] = 0;
    gFw.prog[1] = 1;
    Press(kOkKey);
    EXPECT_EQ(Cell(0, 0), 128);
    EXPECT_EQ(Cell(1, 0), 0);
    Press(kEscape);
    EXPECT_EQ(gFw.current, scrCheckResult);
}

// ---- navigation through the exports -------------------------------------------------------
using namespace simkel_test;

class NavigationTest : public SimkelTest {
protected:
    int CursorCell() {
        // Polls for up to 1500 ms, longer than a full blink of 1200 ms, so the shown phase of the
        // cursor cannot be missed.
        for (int i = 0; i < 30; ++i) {
            auto s = Screen();
            auto it = std::find(s.begin(), s.end(), 0);
            if (it != s.end()) return static_cast<int>(it - s.begin());
            Advance(50);
        }
        return -1;
    }
};

TEST_F(NavigationTest, MinutesAndSecondsPresetNeverBecomesZero) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kT, 1);
    p.Timer(1, 0, 50, 0, 1);  // 00:50
    Start(p, 0);
    Keys({kDown, kDown, kOk, kZ3, kZ3, kZ3, kZ3, kZ3});  // to the seconds
    // Raising the tens digit from 5 would wrap to 0 and make the preset 00:00, so it moves on to
    // 1.
    Keys({kAlt, kUp});
    EXPECT_EQ(Text(3, 4, 5), "00{29}10");
    Keys({kZ3, kDown});  // the units digit: 0 becomes 9
    EXPECT_EQ(Text(3, 4, 5), "00{29}19");
}

TEST_F(NavigationTest, RunningBlockScreensSkipModeAndBase) {
    Program p;
    p.Rung(0, {{kI, 1}}, 0, kT, 1);
    p.Timer(1, 0, 50);
    Start(p, 0);
    Keys({kDown, kOk, kOk, kEsc, kDown, kDown, kOk});  // run, run menu, PAR RUN
    EXPECT_EQ(Screen()[10], 'T');
    // Two presses suffice here, whereas the stopped screen also stops at mode and time base.
    Keys({kZ3, kZ3});
    EXPECT_EQ(CursorCell(), 3 * 12 + 4) << "number, then past mode, base and live fields to the preset";
    Key(kOk);
    EXPECT_EQ(Screen()[10], 'T') << "OK does nothing while running";
    Key(kEsc);
    EXPECT_EQ(Row(0), "PAUSE");
    EXPECT_EQ(CursorCell() / 12, 2) << "PAR RUN highlighted";
}
