// The run display with its message view, the Z keys and the stop screen: binding them, the
// message pages, stepping between a message's value fields and jumping from one to its block.
#include "simkel/simkel_params_screens.h"

namespace lumora::simkel {

// Binds the run display and the Z key screen, and shows message texts with live values, from which
// the user can go to the block behind a value. MessagePageStep changes the page and drops the
// selected message. MessageFieldStep puts the cursor on a field marker in the text, and
// JumpFromMessageField reads that marker to choose the block and field to open. RenderMessage
// replaces the same markers with values. BindRunScreen also starts or stops the run, and returns
// false when the screen is not to be bound.
bool BindRunScreen() {
    FieldRef* r = gFw.refs;
    switch (gFw.paramType) {
        case kRunDisplayScreen:
            StartRun();
            // StartRun can end in errors, so this test must follow it and come before any field is
            // bound.
            if (gFw.hasErrors || gFw.current == scrErrorList) return false;
            r[0] = r[1] = nullptr;
            // Eight input fields share one byte and four output fields another; the bit for each
            // field is not chosen here.
            for (int i = 2; i <= 9; ++i) r[i] = &gFw.InputByte[0];
            for (int i = 10; i <= 13; ++i) r[i] = &gFw.OutputByte[0];
            r[14] = &gFw.clkHour;
            r[15] = &gFw.clkMinute;
            r[16] = &gFw.clkWeekday;
            break;
        case kZKeyScreen: {
            int z = ElementKindTable[gFw.rows.Z].Base;
            for (int i = 0; i < 4; ++i) r[i] = &gFw.state[z + i];
            // Fields 4 to 11 go in pairs to the four keys: field 9 takes keyOf[5] = 2 and so
            // state[z + 2].
            static const int keyOf[8] = {0, 0, 1, 1, 2, 2, 3, 3};
            for (int i = 4; i < 12; ++i) r[i] = &gFw.state[z + keyOf[i - 4]];
            break;
        }
        case kStopScreen:
            StopRun();
            return false;
        default:
            break;
    }
    return true;
}

// Leaving the mode returns to the ladder view if it was entered there, and otherwise to the run
// display. Entering it needs a running program and only records the current screen.
void ZKeyToggle() {
    if (gFw.zKeyMode) {
        gFw.zKeyMode = false;
        Screen back = gFw.zReturn == scrRunLadderView ? scrRunLadderView : scrParamHost;
        if (back == scrParamHost) {
            gFw.paramType = kRunDisplayScreen;
            gFw.returnScreen = scrRunMenu;
            // Marks the host's screen as not open, since paramType has just changed under it.
            gFw.screenOpen = false;
        } else {
            gFw.ladderViewOpen = false;
        }
        // If the run has ended meanwhile, the current screen is kept.
        MakeCurrent(Running() ? back : gFw.current);
        return;
    }
    if (!Running()) return;
    gFw.zKeyMode = true;
    gFw.zReturn = gFw.current;
}

// The position stays within 0 to mvActive, both included: with mvActive 3, a step up from 3 stays
// at 3. The cursor goes to its rest place even when the page can't move.
void MessagePageStep(bool up) {
    if (up && gFw.mvPosition < gFw.mvActive) ++gFw.mvPosition;
    if (!up && gFw.mvPosition > 0) --gFw.mvPosition;
    gFw.secondCountdown = 10;
    gFw.mvRecount = true;
    // 255 is outside the 16 texts, so Message returns nullptr and nothing is drawn or stepped
    // through until another message is selected.
    gFw.mvSelected = 255;
    gFw.cursorRow = 3;
    gFw.cursorCol = 0;
    gFw.cursorInValue = false;
}

// ---- the message view --------------------------------------------------------------------------------
namespace {
// Each text is 36 bytes, three rows of 12 cells, so text 2 starts 72 bytes in.
const uint8_t* Message() { return gFw.mvSelected < 16 ? gFw.prog + kSoftTexts + 36 * gFw.mvSelected : nullptr; }

}  // namespace

// The value 96 marks the start of a field. Row 3, column 0 is the rest place, from which a step
// forward searches from cell 0 and a step back from cell 35. With fields at cells 5 and 20,
// stepping forward visits row 0 column 5, then row 1 column 8, then the rest place again.
void MessageFieldStep(int step) {
    const uint8_t* m = Message();
    if (!m) return;
    const bool atRest = gFw.cursorRow == 3 && gFw.cursorCol == 0;
    int p = gFw.cursorRow * 12 + gFw.cursorCol;
    int found = -1;
    if (step == 1) {
        for (int i = atRest ? 0 : p + 1; i < 36; ++i)
            if (m[i] == 96) {
                found = i;
                break;
            }
    } else if (step == -1) {
        int from = atRest ? 35 : p - 1;
        if (!atRest && gFw.cursorInValue) from -= 4;
        for (int i = from; i >= 0; --i)
            if (m[i] == 96) {
                found = i;
                break;
            }
    }
    gFw.cursorInValue = found >= 0;
    if (found >= 0) {
        gFw.cursorRow = static_cast<uint8_t>(found / 12);
        gFw.cursorCol = static_cast<uint8_t>(found % 12);
    } else {
        gFw.cursorRow = 3;
        gFw.cursorCol = 0;
    }
}

namespace {
// Returns 0 when the field under the cursor leads to a block and 1 when it doesn't. A marker needs
// its type, index and option bytes after it, so cell 32 is the last possible start, and the rest
// place, cell 36, is refused.
int OpenMessageField() {
    const uint8_t* m = Message();
    int p = gFw.cursorRow * 12 + gFw.cursorCol;
    if (!m || p + 3 >= 36 || m[p] != 96) return 1;
    const uint8_t type = m[p + 1], index = m[p + 2], option = m[p + 3];
    if (index >= 16) return 1;
    gFw.jumpNumber = static_cast<uint8_t>(index + 1);
    if (type == 1) {
        // Option 1 shows the running value, which has no preset to edit.
        if (option == 1) return 1;
        const uint8_t* rec = gFw.prog + kTimerRecords + 7 * index;
        // One byte holds both bases, the second preset's in the high half. With 0x21, option 2
        // gives base 2 and field 8, while option 0 gives base 1 and field 6.
        uint8_t base = option == 2 ? rec[1] >> 4 : rec[1] & 0x0F;
        gFw.jumpBase = base <= 1 ? base : 2;
        gFw.jumpPreset = option == 2 ? 1 : 0;
        gFw.jumpKind = gFw.rows.T;
        gFw.jumpType = kTimerScreen;
        gFw.jumpField = static_cast<uint8_t>(gFw.jumpBase == 0 ? 5 : gFw.jumpBase == 1 ? 6 : 8);
        return 0;
    }
    if (type == 2) {
        if (option == 1) return 1;
        gFw.jumpKind = gFw.rows.C;
        gFw.jumpType = kCounterScreen;
        gFw.jumpField = 2;
        return 0;
    }
    return 1;
}

// Writes both digits or neither, so cell 35 is skipped. Hundreds are dropped: 123 shows as 23.
void PutTwo(int cell, unsigned v) {
    if (cell >= 0 && cell + 1 < 36) {
        PutCell(cell / 12, cell % 12, static_cast<uint16_t>('0' + v / 10 % 10));
        PutCell((cell + 1) / 12, (cell + 1) % 12, static_cast<uint16_t>('0' + v % 10));
    }
}

}  // namespace

void JumpFromMessageField() {
    if (OpenMessageField() == 0) {
        gFw.messagePageBeforeJump = gFw.mvPosition;
        // The flag and the jump values must be set before the screen changes, because
        // OpenParameterList uses them to place the cursor.
        gFw.messageJump = true;
        gFw.jumpReturnPending = true;
        gFw.jumpInactivity = 10;
        gFw.screenOpen = false;
        MakeCurrent(scrRunMenu);
        gFw.item = gFw.cursorRow = 2;
        MakeCurrent(scrParameters);
    }
}

void RenderMessage() {
    const uint8_t* m = Message();
    if (!m) return;
    auto put = [](int cell, uint16_t g) {
        if (cell >= 0 && cell < 36) PutCell(cell / 12, cell % 12, g);
    };
    // Fills from the right with leading zeros and drops digits that don't fit: 123456 in five
    // cells shows 23456.
    auto putDigits = [&](int cell, uint32_t v, int n) {
        for (int i = n - 1; i >= 0; --i) {
            put(cell + i, static_cast<uint16_t>('0' + v % 10));
            v /= 10;
        }
    };
    for (int i = 0; i < 36;) {
        if (m[i] != 96) {
            put(i, m[i]);
            ++i;
            continue;
        }
        // A marker cut off by the end of the text gets type 0 or an index of 255, or option 0, so
        // no byte past the 36 is read.
        const uint8_t type = i + 1 < 36 ? m[i + 1] : 0;
        const uint8_t index = i + 2 < 36 ? m[i + 2] : 255;
        const uint8_t option = i + 3 < 36 ? m[i + 3] : 0;
        int cells = 4;
        if (type == 1 && index < 16) {
            const uint8_t* rec = gFw.prog + kTimerRecords + 7 * index;
            uint8_t base;
            uint16_t v;
            if (option == 1) {
                v = gFw.timers[index].Current;
                // Called for the base alone, so that the running time is shown in the format of
                // the preset in force.
                TimerPresetInForce(index + 1, &base);
            } else {
                base = option == 2 ? rec[1] >> 4 : rec[1] & 0x0F;
                v = Le16(rec + (option == 2 ? 5 : 3));
            }
            cells = 5;
            // Base 0 is shown with one decimal, so 1234 becomes 123.4. Other bases keep two
            // numbers in the two bytes: 0x0C22 gives 12 and 34.
            if (base == 0) {
                putDigits(i, v / 10, 3);
                put(i + 3, '.');
                putDigits(i + 4, v % 10, 1);
            } else {
                PutTwo(i, v >> 8);
                put(i + 2, 29);
                PutTwo(i + 3, v & 0xFF);
            }
        } else if (type == 2 && index < 16) {
            const uint8_t* rec = gFw.prog + kCounterRecords + 5 * index;
            // The preset is four bytes, lowest first, after the flag byte. The top one is made
            // unsigned before the shift so that it can't run into the sign bit.
            uint32_t v = option == 1 ? gFw.CounterValue[index + 1]
                                     : static_cast<uint32_t>(rec[1] | (rec[2] << 8) | (rec[3] << 16)) |
                                           (static_cast<uint32_t>(rec[4]) << 24);
            cells = 5;
            putDigits(i, v, 5);
        } else if (type == 4 && index < 8) {
            putDigits(i, gFw.AnalogValue[index + 1], 4);
        } else if (type == 7) {
            if (option == 0) {
                cells = 8;
                PutTwo(i, gFw.clkDay);
                put(i + 2, '/');
                PutTwo(i + 3, gFw.clkMonth);
                put(i + 5, '/');
                PutTwo(i + 6, gFw.clkYear);
            } else {
                cells = 5;
                PutTwo(i, gFw.clkHour);
                put(i + 2, 29);
                PutTwo(i + 3, gFw.clkMinute);
            }
        } else {
            for (int k = 0; k < 4; ++k) put(i + k, '?');  // a field outside the tables
        }
        // A value may be wider than its four-byte marker, so the text bytes it covers are skipped
        // too: a date takes eight cells.
        i += cells;
    }

    // The page count goes on row 3, below the text's 36 cells, so a message can't overwrite it.
    PutCell(3, 7, static_cast<uint16_t>('0' + gFw.mvPosition / 10 % 10));
    PutCell(3, 8, static_cast<uint16_t>('0' + gFw.mvPosition % 10));
    PutCell(3, 9, '/');
    PutCell(3, 10, static_cast<uint16_t>('0' + gFw.mvActive / 10 % 10));
    PutCell(3, 11, static_cast<uint16_t>('0' + gFw.mvActive % 10));
}

}  // namespace lumora::simkel
