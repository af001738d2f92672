// The parameter screen engine: typed field access, field visibility and navigation, drawing,
// digit editing, opening, binding, leaving and the keys. What each screen binds and saves is in
// the files of its family (simkel_params_screens.h).
#include <cstring>

#include "simkel/simkel_params_screens.h"

namespace lumora::simkel {

namespace {
// Cells that fall outside the option table are drawn blank.
void PutText(int row, int col, int start, int width) {
    for (int i = 0; i < width; ++i) {
        int o = start + i;
        PutCell(row, col + i,
                o >= 0 && o < static_cast<int>(OptionTexts.size()) ? OptionTexts[static_cast<size_t>(o)] : 128);
    }
}

// The digits are laid from the right and the point takes one of the cells: 125 over four cells
// with the point at index 2 gives 12.5.
void PutDigits(int row, int col, uint32_t value, int digits, int point) {
    // point: index of the "." cell among the cells, or -1
    int cells = digits;
    for (int c = cells - 1; c >= 0; --c) {
        if (c == point) {
            PutCell(row, col + c, '.');
            continue;
        }
        PutCell(row, col + c, static_cast<uint16_t>('0' + value % 10));
        value /= 10;
    }
}

int PointIndex(const ParameterField& f) { return (f.kind == 12 || f.kind == 13) ? f.width - 1 : -1; }
}  // namespace

// An index outside the current screen yields a shared empty field, so callers may ask without
// checking first.
const ParameterField& FieldOf(int f) {
    static const ParameterField none{};
    if (f < 0 || f >= FieldCount()) return none;
    return Type().fields[f];
}

// ---- typed access ---------------------------------------------------------------------------
uint16_t GetFieldValue(FieldRef ref, uint8_t kind) {
    if (!ref) return 0;
    switch (kind) {
        case 1:
        case 3:
            return ref[0] >> 4;
        case 2:
        case 4:
            return ref[0] & 0x0F;
        case 8:
        case 12:
            return Le16(ref);
        case 16:
        case 15:
            return 0;
        case 17:
            return (ref[0] >> 4) & 7;
        default:
            return ref[0];
    }
}

uint32_t GetLongFieldValue(FieldRef ref, uint8_t kind) {
    if (!ref || kind != 16) return 0;
    uint32_t v;
    std::memcpy(&v, ref, 4);
    return v;
}

// Writes back just the bits that belong to the field, because others may share its byte: value 3
// of kind 17 turns 0x95 into 0xB5, keeping bit 7 and the low half. An unbound field is ignored.
void SetFieldValue(FieldRef ref, uint8_t kind, uint32_t value) {
    if (!ref || kind == 15) return;
    switch (kind) {
        case 1:
        case 3:
            ref[0] = static_cast<uint8_t>((ref[0] & 0x0F) | ((value & 0x0F) << 4));
            break;
        case 2:
        case 4:
            ref[0] = static_cast<uint8_t>((ref[0] & 0xF0) | (value & 0x0F));
            break;
        case 8:
        case 12:
            ref[0] = static_cast<uint8_t>(value);
            ref[1] = static_cast<uint8_t>(value >> 8);
            break;
        case 16:
            std::memcpy(ref, &value, 4);
            break;
        case 17:
            ref[0] = static_cast<uint8_t>((ref[0] & 0x8F) | ((value & 7) << 4));
            break;
        default:
            ref[0] = static_cast<uint8_t>(value);
            break;
    }
}

// The index has to be a field of the current screen, since refs is read directly with it.
uint32_t FieldValue(int f) {
    const ParameterField& d = FieldOf(f);
    return d.kind == 16 ? GetLongFieldValue(gFw.refs[f], 16) : GetFieldValue(gFw.refs[f], d.kind);
}

// ---- visibility and navigation ----------------------------------------------------------------
static bool Visible(int f) {
    const ParameterField& d = FieldOf(f);
    if (!Conditional(d)) return true;
    int ctrl = d.flags & 0x3F;
    if (ctrl >= FieldCount()) return false;
    const ParameterField& c = FieldOf(ctrl);
    uint32_t v = FieldValue(ctrl);
    // A field of kind 0 is a bit inside a byte with maximum as its mask, so it is reduced to 0 or
    // 1 before the comparison.
    if (c.kind == 0) v = (v & c.maximum) ? 1 : 0;
    if (v == Variant(d)) return true;
    return gFw.paramType == kTimerScreen && (f == 10 || f == 18) && v >= 4 && v <= 6;
}

// Returns f itself if it is visible. Otherwise it steps with wrap-around, -1 from field 0 going to
// the last one, and after a full circle without success it is back where it began.
int NextVisibleField(int f, int step) {
    const int count = FieldCount();
    if (count == 0) return 0;
    for (int i = 0; i < count && !Visible(f); ++i) f = (f + step + count) % count;
    return f;
}

void CursorToField() {
    const ParameterField& d = FieldOf(gFw.field);
    gFw.cursorRow = d.row;
    gFw.cursorCol = Col(d);
}

// Looks for the next field the cursor may stand on. Live fields are passed over, and so are hidden
// ones. During a run more are barred: those with navigation bit 0x40, and those with bit 0x80 when
// the block is locked. If no field qualifies, the cursor stays where it was.
static void SelectNextField(int step) {
    if (gFw.paramType == kRunDisplayScreen && Running() && gFw.mvActive && gFw.mvPosition != 0) {
        gFw.secondCountdown = 10;
        MessageFieldStep(step);
        return;
    }
    const int count = FieldCount();
    if (count == 0) return;
    int f = gFw.field;
    for (int tries = 0; tries < count; ++tries) {
        f = (f + step + count) % count;
        if (Running())
            for (int k = 0; k < count && (FieldOf(f).digitsNav & 0x40); ++k) f = (f + step + count) % count;
        f = NextVisibleField(f, step);
        const ParameterField& d = FieldOf(f);
        if (Live(d)) continue;
        if (!Running()) {
            gFw.field = static_cast<uint8_t>(f);
            break;
        }
        bool lockProtected = (d.digitsNav & 0x80) && gFw.blockLocked;
        if (!lockProtected && !gFw.messageJump) {
            gFw.field = static_cast<uint8_t>(f);
            break;
        }
        // On a screen reached from a message, the cursor stops on conditional fields alone,
        // leaving out kind 5.
        if (gFw.messageJump && Conditional(d) && d.kind != 5) {
            gFw.field = static_cast<uint8_t>(f);
            break;
        }
    }
    CursorToField();
}

// ---- drawing ------------------------------------------------------------------------------
static void DrawValue(const ParameterField& d, int f, uint32_t v) {
    const int row = d.row, col = Col(d);
    switch (d.kind) {
        case 0: {
            // The two texts lie side by side, the one for a cleared bit first: with offset 10 and
            // width 3 they begin at 11 and 14.
            bool set = v & d.maximum;
            PutText(row, col, d.optionOffset + 1 + (set ? d.width : 0), d.width);
            break;
        }
        case 1:
        case 2:
        case 5: {
            int start = d.optionOffset + d.width * static_cast<int>(v) + 1;
            // With offset 0, values from 4 up take their text from another place, and the start
            // wraps like a byte: width 3 and value 4 give 12 - 112 = -100, which becomes 156.
            if (d.optionOffset == 0 && v >= 4) start = (d.width * static_cast<int>(v) - 113 + 1) & 0xFF;
            PutText(row, col, start, d.width);
            break;
        }
        case 17:
            PutText(row, col, d.optionOffset + d.width * static_cast<int>(v) + 1, d.width);
            break;
        case 3:
        case 4:
        case 6:
            // One cell per value: 0 to 9 are digits, 10 becomes glyph 219 and so on up to glyph
            // 321, and anything above is a question mark.
            PutCell(row, col, static_cast<uint16_t>(v < 10 ? '0' + v : (209 + v <= 321 ? 209 + v : '?')));
            break;
        case 7:
        case 10:
        case 11:
        case 8:
        case 16:
            PutDigits(row, col, v, Digits(d), -1);
            break;
        case 9:
            PutDigits(row, col, v, Digits(d), -1);
            PutCell(row, col + 2, 29);
            break;
        case 12:
        case 13:
            PutDigits(row, col, v, Digits(d), PointIndex(d));
            break;
        case 14:
            PutCell(row, col, v < static_cast<uint32_t>(KindRowCount()) ? ElementKindTable[v].Code : '?');
            break;
        default:
            break;
    }
    (void)f;
}

static void DrawField(int f) {
    const ParameterField& d = FieldOf(f);
    if (d.kind == 15) {
        if (gFw.mvSelected != 255) RenderMessage();
        return;
    }
    // An unbound field is left out, except kind 14, which then reads as 0 and shows the first row
    // of the kind table.
    if (!gFw.refs[f] && d.kind != 14) return;
    uint32_t v = FieldValue(f);
    // Drawing can change the data: a value below the minimum is raised to it and stored in the
    // bound memory, not just shown that way.
    if (v < d.minimum) {
        v = d.minimum;
        SetFieldValue(gFw.refs[f], d.kind, v);
    }
    DrawValue(d, f, v);
}

// The screen text comes first because it covers the whole layout and the fields are drawn into it.
// Live fields appear only during a run.
void DrawParameterScreen() {
    if (Type().text) ShowText(Type().text);
    for (int f = 0; f < FieldCount(); ++f) {
        if (!Visible(f)) continue;
        if (Live(FieldOf(f)) && !Running()) continue;
        DrawField(f);
    }
    TakeCoveredGlyph();
}

void DrawLiveFields() {
    // Take the cursor glyph off first, so that the glyph under it is the field's own, not a
    // block left by an earlier blink (or by the cursor's previous field).
    if (gFw.paramType != kRunDisplayScreen || gFw.mvSelected == 255) {
        uint16_t& cell = gFw.ScreenBuffer[gFw.remRow * 12 + gFw.remCol];
        if (cell == 0 || cell == 1 || cell == 28) cell = gFw.covered;
    }
    if (gFw.paramType == kRunDisplayScreen) {
        if (Type().text) ShowText(Type().text);
        // A selected message takes the place of the inputs, outputs and other fields of the run
        // display.
        if (gFw.mvSelected != 255) {
            RenderMessage();
        } else {
            for (int f = 2; f < FieldCount(); ++f) DrawField(f);
        }
    } else {
        for (int f = 0; f < FieldCount(); ++f)
            if (Live(FieldOf(f)) && Visible(f)) DrawField(f);
    }
    // The glyph under the cursor is taken from the fresh drawing before the cursor is put on
    // again; the other way round the cursor itself would be remembered.
    TakeCoveredGlyph();
    if (gFw.paramType == kRunDisplayScreen && gFw.mvSelected != 255) {
        // the message view blinks by blanking the cell under the cursor
        if (gFw.blinkPhase)
            PutCell(gFw.cursorRow, gFw.cursorCol, 128);
        else
            PutCell(3, 0, 'E');
    } else if (gFw.blinkPhase) {
        ToggleCursor();
    }
}

// ---- editing ----------------------------------------------------------------------------------
static uint32_t DigitsToValue() {
    uint32_t v = 0;
    for (int i = 0; i < gFw.editDigitCount; ++i) v = v * 10 + gFw.editBuf[i];
    return v;
}
// Writes exactly editDigitCount digits, highest first and padded with zeros, so the value, minimum
// and maximum can be compared digit by digit.
static void ValueToDigits(uint32_t v, uint8_t* out) {
    for (int i = gFw.editDigitCount - 1; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(v % 10);
        v /= 10;
    }
}
// Digits from the point on sit one cell further right: with the point at index 2, digits 0, 1 and
// 2 are in cells 0, 1 and 3.
static int DigitCell(int i) {  // screen column of digit i of the edited field
    const ParameterField& d = FieldOf(gFw.field);
    int point = PointIndex(d);
    return Col(d) + i + (point >= 0 && i >= point ? 1 : 0);
}
static int gDigit = 0;  // the digit under the cursor

// Copies the field into the edit buffers. The stored value stays untouched until CommitEdit, which
// is why LeaveParameterScreen can cancel an edit by calling this and redrawing.
static void BeginFieldEdit() {
    const ParameterField& d = FieldOf(gFw.field);
    CursorToField();
    gFw.editRef = gFw.refs[gFw.field];
    gFw.editKind = d.kind;
    gFw.editDigits = Digits(d);
    gFw.editPoint = d.width;
    gFw.editValue = d.kind == 16 ? GetLongFieldValue(gFw.editRef, 16) : GetFieldValue(gFw.editRef, d.kind);
    gFw.editMin = d.minimum;
    gFw.editMax = d.kind == 16 ? 99999u : d.maximum;
    // The point occupies a cell but is no digit. The count has to be final before the
    // ValueToDigits calls below, which depend on it.
    gFw.editDigitCount = static_cast<uint8_t>(PointIndex(d) >= 0 ? Digits(d) - 1 : Digits(d));
    if (gFw.editDigitCount > 12) gFw.editDigitCount = 12;
    if ((d.kind >= 7 && d.kind <= 13) || d.kind == 16) {
        ValueToDigits(gFw.editValue, gFw.editBuf);
        ValueToDigits(gFw.editMax, gFw.maxDigits);
        ValueToDigits(gFw.editMin, gFw.minDigits);
        if (d.kind == 9) PutCell(d.row, Col(d) + 2, 29);
    }
    gDigit = 0;
}

static void DrawEditField() {
    const ParameterField& d = FieldOf(gFw.field);
    if ((d.kind >= 7 && d.kind <= 13) || d.kind == 16)
        DrawValue(d, gFw.field, DigitsToValue());
    else
        DrawValue(d, gFw.field, gFw.editValue);
    TakeCoveredGlyph();
}

// A value below the minimum snaps to it as a whole, so 05 with a minimum of 10 becomes 10. A timer
// preset is left as typed and merely noted, and DigitUp deals with it at the end.
static void HoldAgainstMinimum(bool& noted) {
    uint32_t v = DigitsToValue();
    if (TimerPresetField()) {
        if (v <= gFw.editMin) noted = true;
    } else if (v < gFw.editMin) {
        ValueToDigits(gFw.editMin, gFw.editBuf);
    }
}

// Raises one digit, 9 going to 0, without a carry. Above the maximum, a digit larger than the one
// in the maximum goes to 0, and otherwise the lower digits are cleared. With a maximum of 23,
// raising the units of 23 gives 20, and raising the tens of 19 gives 20 as well.
static void DigitUp(int i) {
    bool noted = false;
    gFw.editBuf[i] = static_cast<uint8_t>((gFw.editBuf[i] + 1) % 10);
    HoldAgainstMinimum(noted);
    if (gFw.editKind != 16 && DigitsToValue() > gFw.editMax) {
        if (gFw.editBuf[i] > gFw.maxDigits[i]) {
            gFw.editBuf[i] = 0;
            HoldAgainstMinimum(noted);
        } else {
            for (int j = i + 1; j < gFw.editDigitCount; ++j) gFw.editBuf[j] = 0;
        }
    }
    if (noted && TimerPresetWhollyEdited()) gFw.editBuf[i] = 1;
}

// Lowers one digit, 0 going to 9, then brings the result back under the maximum. With a maximum of
// 23, lowering the units of 20 gives 29, which borrows from the tens and becomes 19. Lowering the
// tens of 05 gives 95, then 25, and at last the maximum 23.
static void DigitDown(int i) {
    gFw.editBuf[i] = static_cast<uint8_t>(gFw.editBuf[i] == 0 ? 9 : gFw.editBuf[i] - 1);
    uint32_t v = DigitsToValue();
    if (TimerPresetField()) {
        if (v <= gFw.editMin && TimerPresetWhollyEdited()) gFw.editBuf[i] = 9;
    } else if (v < gFw.editMin) {
        gFw.editBuf[i] = 9;
    }
    if (gFw.editKind != 16 && DigitsToValue() > gFw.editMax) {
        if (i == 0 || i == 2) {
            gFw.editBuf[i] = gFw.maxDigits[i];
            if (DigitsToValue() > gFw.editMax) std::memcpy(gFw.editBuf, gFw.maxDigits, gFw.editDigitCount);
        } else {
            if (gFw.editBuf[i - 1] > 0) --gFw.editBuf[i - 1];
            for (int j = i; j < gFw.editDigitCount; ++j) gFw.editBuf[j] = 9;
        }
    }
}

static void DigitCursor(int step) {
    // At least 1, so the remainder below is defined for a field without digits.
    int n = gFw.editDigitCount ? gFw.editDigitCount : 1;
    gDigit = (gDigit + step + n) % n;
    gFw.cursorCol = static_cast<uint8_t>(DigitCell(gDigit));
}

// ---- opening and binding ----------------------------------------------------------------------
void BindParameterScreen() {
    switch (gFw.paramType) {
        case kTimerScreen:
        case kCounterScreen:
        case kTimeSwitchScreen:
        case kAnalogScreen:
        case kCompareScreen:
        case kHourMeterScreen:
            BindBlock();
            break;
        case kCompareScreenNoContact:
            std::memset(gFw.refs, 0, sizeof gFw.refs);
            break;
        case kClockScreen:
        case kExtModulesScreen:
        case kBacklightScreen:
        case kPasswordScreen:
        case kPasswordScreen2:
        case kModbusScreen:
            BindSettingsScreen();
            break;
        case kRunDisplayScreen:
        case kZKeyScreen:
        case kStopScreen:
            // When BindRunScreen returns false, nothing is drawn here and screenModified keeps its
            // value.
            if (!BindRunScreen()) return;
            break;
        default:
            break;
    }
    gFw.screenModified = false;
    DrawParameterScreen();
}

// The action of the parameter hosts, so it is called again on each pass. The first call binds and
// draws, later ones refresh the live fields during a run, and an edit in progress is left
// undisturbed.
void OpenParameterScreen() {
    if (gFw.editing) return;
    if (gFw.screenOpen) {
        if (Running()) DrawLiveFields();
        return;
    }
    gFw.screenOpen = true;
    // A jump from a message keeps the field that was set before the screen opened.
    if (!gFw.messageJump) gFw.field = 0;
    if (gFw.messageJump && (gFw.paramType == kTimerScreen || gFw.paramType == kCounterScreen)) {
        uint8_t* rec = BlockRecord(gFw.shownKind, gFw.blockNumber);
        if (rec && (rec[0] & 2)) {
            // locked: the notice counts down on the one-second flag, then the caller's screen returns
            gFw.lockedCountdown = 2;
            gFw.messageJump = false;
            gFw.jumpReturnPending = false;
            gFw.screenOpen = false;
            MakeCurrent(scrParamHost);
            gFw.paramType = kRunDisplayScreen;
            gFw.returnScreen = scrRunMenu;
            gFw.fromList = false;
            return;
        }
    }
    CursorToField();
    BindParameterScreen();
    // When the error list has become current, live fields would overwrite its rows.
    if (Running() && gFw.current != scrErrorList) DrawLiveFields();
}

// ---- leaving ------------------------------------------------------------------------------------
void LeaveParameterScreen() {
    const bool password = PasswordScreen(gFw.paramType);
    if (password) gFw.wrongPasswords = 0;
    if (Running()) gFw.hasErrors = false;
    if (gFw.editing) {
        gFw.editing = false;
        gFw.cursorStyle = 0;
        BeginFieldEdit();
        DrawParameterScreen();
        return;
    }
    const Screen host = gFw.current;
    Screen dest = gFw.returnScreen != kNoScreen ? gFw.returnScreen : gScreens[host].parent;
    if (gFw.paramType == kModbusScreen) dest = scrProgram;
    if (dest == kNoScreen) dest = scrMain;
    // A block opened from the list was reached through the PARAMETERS item, so that screen, not
    // the host, is what the menu is searched for.
    Screen left = gFw.fromList ? scrParameters : host;
    MakeCurrent(dest);
    // The way back into the ladder editor restores the saved rung and window; the row follows from
    // both, so rung 12 with top rung 10 gives row 2.
    if (gFw.editorSaved && dest == scrLadderEditor) {
        gFw.cursorRung = gFw.savedRung;
        gFw.topRung = gFw.savedTop;
        gFw.cursorCol = gFw.savedCol;
        gFw.cursorRow = static_cast<uint8_t>(gFw.cursorRung - gFw.topRung);
        gFw.editorSaved = false;
        gFw.item = 0;
    } else {
        int item = gFw.paramType == kModbusScreen ? 3 : ItemLeadingTo(dest, left, gFw.paramType);
        gFw.item = static_cast<uint8_t>(item);
        gFw.cursorRow = gFw.item;
        gFw.cursorCol = 0;
        const MenuScreen& m = gScreens[dest];
        // Saved settings lead straight to the utilities. Settings left without saving go to the
        // menu that offers EDIT, SAVE & EXIT and EXIT.
        if (gFw.screenSaved) {
            MakeCurrent(scrUtilities);
        } else if (gFw.item < (m.header & 0x0F) && m.kinds[gFw.item] == 3) {
            if (password) {
                if (dest != scrUtilities) {
                    MakeCurrent(scrMain);
                    gFw.item = gFw.cursorRow = 0;
                }
            } else {
                MakeCurrent(scrSettingsEdit);
                gFw.item = gFw.cursorRow = 0;
            }
        }
    }
    // Cleared only now, because fromList and screenSaved were still needed above.
    gFw.screenOpen = gFw.screenDrawn = gFw.screenModified = gFw.fromList = gFw.screenSaved = false;
    gFw.pendingProtected = password ? kNoScreen : gFw.pendingProtected;
    if (gFw.current == scrRunMenu && gFw.jumpReturnPending) {
        gFw.jumpReturnPending = false;
        gFw.messageJump = false;
        // From the run menu this step reopens the run display. The message page is restored after
        // it, once the display has been set up again.
        MenuBack();
        // back on the run display with the message page shown before the jump
        gFw.mvPosition = gFw.messagePageBeforeJump;
        gFw.secondCountdown = 10;
        gFw.mvRecount = true;
    }
    gFw.messageJump = false;
    ShowScreenText();
}

// ---- keys -------------------------------------------------------------------------------------------
namespace {
// Stores the edited value and binds the screen again, since the change can show or hide other
// fields.
void CommitEdit() {
    const ParameterField& d = FieldOf(gFw.field);
    gFw.cursorStyle = 0;
    gFw.editing = false;
    uint32_t v = ((d.kind >= 7 && d.kind <= 13) || d.kind == 16) ? DigitsToValue() : gFw.editValue;
    SetFieldValue(gFw.editRef, d.kind, v);
    CursorToField();
    // On block screens the first two fields choose which block is shown. Changing them moves to
    // another used block and does not count as a modification.
    if (BlockScreen(gFw.paramType) && (gFw.field == 0 || gFw.field == 1)) {
        NextUsedBlock(true);
    } else {
        gFw.screenModified = true;
    }
    if ((gFw.paramType == kTimerScreen || gFw.paramType == kHourMeterScreen) && gFw.field == 3) gFw.fieldWasBase = true;
    // BindParameterScreen clears the modified flag, so it is carried over the call.
    bool modified = gFw.screenModified;
    BindParameterScreen();
    gFw.screenModified = modified;
    CursorToField();
}

// Z3 and Z1: the next or previous field; while editing, the next or previous digit.
void StepKey(int step) {
    if (gFw.editing)
        DigitCursor(step);
    else
        SelectNextField(step);
}

// Up and Down: the next or previous value of the edited field; on the run display, the next or
// previous message page.
void UpDownKey(bool up) {
    if (gFw.paramType == kRunDisplayScreen && Running() && gFw.mvActive) {
        MessagePageStep(up);
        return;
    }
    if (!gFw.editing) return;
    const ParameterField& d = FieldOf(gFw.field);
    const uint8_t k = gFw.editKind;
    if (k == 0) {
        // Flips the bit of the mask and keeps the others: with mask 0x08, 0x21 becomes 0x29 and
        // then 0x21 again.
        gFw.editValue ^= d.maximum;
    } else if (k == 14) {
        gFw.editValue = StepBlockKind(static_cast<uint8_t>(gFw.editValue), up);
    } else if ((k >= 1 && k <= 6) || k == 17) {
        int stepv = 1;
        // Calculated with a sign in 64 bits, so a step below 0 shows up as negative: with a range
        // of 0 to 3, Down from 0 gives -1 and wraps to 3.
        int64_t v = static_cast<int64_t>(gFw.editValue) + (up ? stepv : -stepv);
        if (v > gFw.editMax) v = gFw.editMin;
        if (v < gFw.editMin) v = gFw.editMax;
        gFw.editValue = static_cast<uint32_t>(v);
    } else if ((k >= 7 && k <= 13) || k == 16) {
        up ? DigitUp(gDigit) : DigitDown(gDigit);
    }
    DrawEditField();
}

// Alt: from a value field of a message, the jump to its block; on the run display and the Z
// keys, the Z keys on or off; elsewhere the start or the end of an edit.
void AltKey() {
    const bool runDisplay = gFw.paramType == kRunDisplayScreen && Running();
    // Tested before the next condition, which would also apply on the run display and switch the
    // key mode instead of jumping.
    if (runDisplay && gFw.mvSelected != 255 && gFw.cursorInValue) {
        JumpFromMessageField();
        return;
    }
    if ((gFw.paramType == kRunDisplayScreen || gFw.paramType == kZKeyScreen) && gFw.current != scrProtParamHost &&
        (Running() || gFw.zKeyMode)) {
        ZKeyToggle();
        return;
    }
    if (gFw.paramType < kRunDisplayScreen || gFw.paramType == kHourMeterScreen) {
        if (!gFw.editing) {
            gFw.editing = true;
            gFw.cursorStyle = 1;
            BeginFieldEdit();
        } else {
            CommitEdit();
        }
    }
}

// OK: the end of an edit; else the screen saved and left (during a run only the password's).
void OkKey() {
    if (gFw.editing) {
        CommitEdit();
        return;
    }
    if (Running() && !PasswordScreen(gFw.paramType)) return;
    if (BlockScreen(gFw.paramType))
        SaveBlockScreen();
    else if (gFw.paramType == kCompareScreenNoContact)
        LeaveParameterScreen();
    else
        SaveSettingsScreen();
}
}  // namespace

// Accepts the parameter codes, which lie in one unbroken range from kParamZ3 to kParamDown. A key
// in that range counts as handled even if it has no effect, so FirmwarePass treats it as used.
bool ParameterKey(uint8_t code) {
    if (gFw.keyHandled || code < kParamZ3 || code > kParamDown) return false;
    gFw.keyHandled = true;
    // Each key restarts the wait after which FirmwarePass returns to the message by itself.
    if (gFw.jumpReturnPending) gFw.jumpInactivity = 10;
    switch (code) {
        case kParamZ3:
            StepKey(1);
            break;
        case kParamZ1:
            StepKey(-1);
            break;
        case kParamEsc:
            LeaveParameterScreen();
            break;
        case kParamUp:
            UpDownKey(true);
            break;
        case kParamDown:
            UpDownKey(false);
            break;
        case kParamAlt:
            AltKey();
            break;
        case kParamOk:
            OkKey();
            break;
        default:  // Del does nothing here
            break;
    }
    return true;
}

}  // namespace lumora::simkel
