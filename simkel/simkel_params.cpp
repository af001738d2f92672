// The parameter screen engine: open, bind, draw, edit and leave; the device password;
// typed field access, field navigation, digit editing, the parameter list and the
// message view of the run display.
#include <cstring>

#include "simkel/simkel_state.h"

namespace lumora::simkel {

namespace {
bool Running() { return gFw.runFlags & 1; }
bool PasswordOn() { return gFw.header[2] == 2; }
const ParameterScreenType& Type() {
    return ParameterScreenTable[gFw.paramType < ParameterScreenTable.size() ? gFw.paramType : 0];
}
// The screens of the function blocks: timer, counter, time switch, analog and compare blocks,
// hour meters.
bool BlockScreen(uint8_t type) { return (type >= 1 && type <= 5) || type == kHourMeterScreen; }
uint8_t FieldCount() { return Type().fields ? Type().count : 0; }
uint8_t Col(const ParameterField& f) { return f.colVariant & 0x0F; }
uint8_t Variant(const ParameterField& f) { return f.colVariant >> 4; }
uint8_t Digits(const ParameterField& f) { return f.digitsNav & 0x0F; }
bool Live(const ParameterField& f) { return f.flags & 0x80; }
bool Conditional(const ParameterField& f) { return f.flags & 0x40; }

void PutText(int row, int col, int start, int width) {
    for (int i = 0; i < width; ++i) {
        int o = start + i;
        PutCell(row, col + i,
                o >= 0 && o < static_cast<int>(OptionTexts.size()) ? OptionTexts[static_cast<size_t>(o)] : 128);
    }
}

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

uint8_t* BlockRecord(uint8_t kindRow, uint8_t number) {
    uint8_t* p = gFw.prog;
    if (kindRow >= KindRowCount()) return nullptr;
    const ElementKind& k = ElementKindTable[kindRow];
    if (number < 1 || number > k.Count) return nullptr;
    int n = number - 1;
    switch (k.BlockKind) {
        case 1:
            return p + kTimerRecords + 7 * n;
        case 2:
            return p + kCounterRecords + 5 * n;
        case 3:
            return p + kTimeSwitchRecords + 7 * n;
        case 4:
            return p + kAnalogRecords + 6 * n;
        case 5:
            return p + kCompareRecords + 7 * n;
        case kHourMeterScreen:
            return gFw.hourMeters + kHourMeterEntrySize * n;
        default:
            return nullptr;
    }
}

uint8_t EditedBase() { return gFw.timerBaseEdit; }
bool TimerPresetField() { return gFw.paramType == 1 && gFw.field >= 5 && gFw.field <= 9; }
}  // namespace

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

static uint32_t FieldValue(int f) {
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
    if (c.kind == 0) v = (v & c.maximum) ? 1 : 0;
    if (v == Variant(d)) return true;
    return gFw.paramType == 1 && (f == 10 || f == 18) && v >= 4 && v <= 6;
}

int NextVisibleField(int f, int step) {
    const int count = FieldCount();
    if (count == 0) return 0;
    for (int i = 0; i < count && !Visible(f); ++i) f = (f + step + count) % count;
    return f;
}

static void CursorToField() {
    const ParameterField& d = FieldOf(gFw.field);
    gFw.cursorRow = d.row;
    gFw.cursorCol = Col(d);
}

static void MessageFieldStep(int step);

static void SelectNextField(int step) {
    if (gFw.paramType == 13 && Running() && gFw.mvActive && gFw.mvPosition != 0) {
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
            bool set = v & d.maximum;
            PutText(row, col, d.optionOffset + 1 + (set ? d.width : 0), d.width);
            break;
        }
        case 1:
        case 2:
        case 5: {
            int start = d.optionOffset + d.width * static_cast<int>(v) + 1;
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
    if (!gFw.refs[f] && d.kind != 14) return;
    uint32_t v = FieldValue(f);
    if (v < d.minimum) {
        v = d.minimum;
        SetFieldValue(gFw.refs[f], d.kind, v);
    }
    DrawValue(d, f, v);
}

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
    if (gFw.paramType != 13 || gFw.mvSelected == 255) {
        uint16_t& cell = gFw.ScreenBuffer[gFw.remRow * 12 + gFw.remCol];
        if (cell == 0 || cell == 1 || cell == 28) cell = gFw.covered;
    }
    if (gFw.paramType == 13) {
        if (Type().text) ShowText(Type().text);
        if (gFw.mvSelected != 255) {
            RenderMessage();
        } else {
            for (int f = 2; f < FieldCount(); ++f) DrawField(f);
        }
    } else {
        for (int f = 0; f < FieldCount(); ++f)
            if (Live(FieldOf(f)) && Visible(f)) DrawField(f);
    }
    TakeCoveredGlyph();
    if (gFw.paramType == 13 && gFw.mvSelected != 255) {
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
static void ValueToDigits(uint32_t v, uint8_t* out) {
    for (int i = gFw.editDigitCount - 1; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(v % 10);
        v /= 10;
    }
}
static int DigitCell(int i) {  // screen column of digit i of the edited field
    const ParameterField& d = FieldOf(gFw.field);
    int point = PointIndex(d);
    return Col(d) + i + (point >= 0 && i >= point ? 1 : 0);
}
static int gDigit = 0;  // the digit under the cursor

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

static uint16_t OtherHalf() {
    // the other byte of the timer preset being edited (minutes when editing seconds ...)
    FieldRef r = gFw.refs[5];
    if (!r) return 0;
    return gFw.field == 6 || gFw.field == 8 ? r[0] : r[1];
}

static void HoldAgainstMinimum(bool& noted) {
    uint32_t v = DigitsToValue();
    if (TimerPresetField()) {
        if (v <= gFw.editMin) noted = true;
    } else if (v < gFw.editMin) {
        ValueToDigits(gFw.editMin, gFw.editBuf);
    }
}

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
    if (noted && (EditedBase() == 0 || OtherHalf() == 0)) gFw.editBuf[i] = 1;
}

static void DigitDown(int i) {
    gFw.editBuf[i] = static_cast<uint8_t>(gFw.editBuf[i] == 0 ? 9 : gFw.editBuf[i] - 1);
    uint32_t v = DigitsToValue();
    if (TimerPresetField()) {
        if (v <= gFw.editMin && (EditedBase() == 0 || OtherHalf() == 0)) gFw.editBuf[i] = 9;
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
    int n = gFw.editDigitCount ? gFw.editDigitCount : 1;
    gDigit = (gDigit + step + n) % n;
    gFw.cursorCol = static_cast<uint8_t>(DigitCell(gDigit));
}

// ---- block screens and the parameter list ------------------------------------------------------
static bool BlockUsed(uint8_t kindRow, uint8_t number) {
    uint8_t* rec = BlockRecord(kindRow, number);
    return rec && (rec[0] & 1);
}

// The block kinds the parameter list walks, in order: T, C, the time switch, A, P and, with
// hour meters, H.
static int BlockKindCount() { return gFw.hourMetersPresent ? 6 : 5; }
static uint8_t BlockKindRow(int i) {
    static const uint8_t rows[6] = {10, 12, 14, 16, 18, 31};
    return rows[i];
}
static int BlockKindIndex(uint8_t kindRow) {
    const uint8_t open = OpenKindOf(kindRow);
    for (int i = 0; i < BlockKindCount(); ++i)
        if (BlockKindRow(i) == open) return i;
    return 0;
}
static uint8_t StepBlockKind(uint8_t kindRow, bool up) {
    const int n = BlockKindCount();
    return BlockKindRow((BlockKindIndex(kindRow) + (up ? 1 : n - 1)) % n);
}

static bool NextUsedBlock(bool takeValue) {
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
            uint8_t num = static_cast<uint8_t>((start - 1 + j) % k.Count + 1);
            if (BlockUsed(gFw.shownKind, num)) {
                gFw.blockNumber = num;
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
    gFw.field = 0;
    NextUsedBlock(false);
    gFw.fromList = true;
    gFw.screenOpen = false;
    gFw.editing = false;
    MakeCurrent(scrProtParamHost);
    gFw.returnScreen = Running() ? scrRunMenu : kNoScreen;
    if (gFw.messageJump) gFw.field = gFw.jumpField;
}

void OpenModbusScreen() {
    gFw.paramType = 12;
    gFw.field = 0;
    gFw.fromList = false;
    gFw.screenOpen = false;
    gFw.editing = false;
    gFw.returnScreen = scrProgram;
    MakeCurrent(scrProtParamHost);
}

static void BindBlock() {
    std::memset(gFw.refs, 0, sizeof gFw.refs);
    uint8_t* rec = BlockRecord(gFw.shownKind, gFw.blockNumber);
    if (!rec) return;
    const int n = gFw.blockNumber;
    const int e = EntryOf(gFw.shownKind, n);
    uint8_t* st = e >= 0 ? &gFw.state[e] : nullptr;
    FieldRef* r = gFw.refs;
    r[0] = &gFw.kindValue;
    r[1] = &gFw.numberValue;
    gFw.kindValue = gFw.shownKind;
    gFw.numberValue = static_cast<uint8_t>(n);
    gFw.blockLocked = rec[0] & 2;
    switch (gFw.paramType) {
        case 1: {
            TimerState& t = gFw.timers[n - 1];
            if (gFw.messageJump) t.EditSelect = gFw.jumpPreset;
            const uint8_t mode = rec[2];
            const bool second = (t.EditSelect & 1) && mode >= 3 && mode <= 6;
            uint8_t* preset = rec + (second ? 5 : 3);
            if (gFw.fieldWasBase) {
                uint8_t b = gFw.timerBaseEdit & 0x0F;
                rec[1] = second ? static_cast<uint8_t>((rec[1] & 0x0F) | (b << 4))
                                : static_cast<uint8_t>((rec[1] & 0xF0) | b);
                preset[0] = 1;
                preset[1] = 0;
                gFw.fieldWasBase = false;
            } else {
                gFw.timerBaseEdit = second ? rec[1] >> 4 : rec[1] & 0x0F;
            }
            r[2] = rec + 2;
            r[3] = &gFw.timerBaseEdit;
            r[4] = &gFw.timerBaseInForce[n - 1];
            r[5] = r[7] = r[9] = preset;
            r[6] = r[8] = preset + 1;
            r[10] = &t.EditSelect;
            r[11] = r[13] = r[15] = reinterpret_cast<uint8_t*>(&t.Current);
            r[12] = r[14] = reinterpret_cast<uint8_t*>(&t.Current) + 1;
            r[16] = r[17] = r[20] = st;
            r[18] = &t.Phase;
            r[19] = rec;
            break;
        }
        case 2:
            r[2] = rec + 1;
            r[3] = rec;
            r[4] = reinterpret_cast<uint8_t*>(&gFw.CounterValue[n]);
            r[5] = r[6] = r[7] = r[9] = st;
            r[8] = rec;
            break;
        case 3:
            r[2] = rec + 1;
            r[3] = rec + 2;
            r[4] = rec + 4;
            r[5] = rec + 3;
            r[6] = rec + 6;
            r[7] = rec + 5;
            r[8] = reinterpret_cast<uint8_t*>(&gFw.ClockNow) + 1;
            r[9] = reinterpret_cast<uint8_t*>(&gFw.ClockNow);
            r[10] = rec;
            r[11] = st;
            break;
        case 4:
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
        case 5:
        case 6:
            r[2] = rec + 1;
            r[3] = r[4] = rec;
            r[5] = rec + 2;
            r[6] = r[9] = rec + 3;
            r[7] = rec[1] >= 1 && rec[1] <= 16 ? reinterpret_cast<uint8_t*>(&gFw.CounterValue[rec[1]]) : nullptr;
            r[8] = rec[2] >= 1 && rec[2] <= 16 ? reinterpret_cast<uint8_t*>(&gFw.CounterValue[rec[2]]) : nullptr;
            r[10] = rec;
            r[11] = gFw.paramType == 5 ? st : nullptr;
            break;
        case kHourMeterScreen: {
            // the time base is edited in a byte of its own and goes into bits 2 and 3 of the flags
            if (gFw.fieldWasBase) {
                rec[0] = static_cast<uint8_t>((rec[0] & ~0x0C) | ((gFw.hourMeterBaseEdit & 3) << 2));
                gFw.fieldWasBase = false;
            } else {
                gFw.hourMeterBaseEdit = (rec[0] >> 2) & 3;
            }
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

void BindParameterScreen() {
    FieldRef* r = gFw.refs;
    switch (gFw.paramType) {
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case kHourMeterScreen:
            BindBlock();
            break;
        case 6:
            std::memset(gFw.refs, 0, sizeof gFw.refs);
            break;
        case 7:
            if (!gFw.screenModified) {
                ReadDeviceClock();
                gFw.snapDay = gFw.clkDay;
                gFw.snapMonth = gFw.clkMonth;
                gFw.snapYear = gFw.clkYear;
                gFw.snapHour = gFw.clkHour;
                gFw.snapMinute = gFw.clkMinute;
            } else {
                static const uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                uint8_t m = gFw.clkMonth >= 1 && gFw.clkMonth <= 12 ? gFw.clkMonth : 1;
                uint8_t max = m == 2 && gFw.clkYear % 4 == 0 ? 29 : days[m - 1];
                if (gFw.clkDay > max) gFw.clkDay = max;
            }
            r[0] = &gFw.clkDay;
            r[1] = &gFw.clkMonth;
            r[2] = &gFw.clkYear;
            r[3] = &gFw.clkHour;
            r[4] = &gFw.clkMinute;
            break;
        case 8:
            r[0] = r[1] = r[2] = &gFw.header[4];
            break;
        case 9:
            r[0] = &gFw.header[3];
            break;
        case 10:
        case 11:
            r[0] = reinterpret_cast<uint8_t*>(&gFw.typedPassword);
            break;
        case 12:
            r[0] = gFw.comm + 12;
            r[1] = gFw.comm + 11;
            r[2] = gFw.comm + 9;
            r[3] = gFw.comm + 10;
            break;
        case 13:
            StartRun();
            if (gFw.hasErrors || gFw.current == scrErrorList) return;
            r[0] = r[1] = nullptr;
            for (int i = 2; i <= 9; ++i) r[i] = &gFw.InputByte[0];
            for (int i = 10; i <= 13; ++i) r[i] = &gFw.OutputByte[0];
            r[14] = &gFw.clkHour;
            r[15] = &gFw.clkMinute;
            r[16] = &gFw.clkWeekday;
            break;
        case 14: {
            int z = ElementKindTable[gFw.rows.Z].Base;
            for (int i = 0; i < 4; ++i) r[i] = &gFw.state[z + i];
            static const int keyOf[8] = {0, 0, 1, 1, 2, 2, 3, 3};
            for (int i = 4; i < 12; ++i) r[i] = &gFw.state[z + keyOf[i - 4]];
            break;
        }
        case 15:
            StopRun();
            return;
        default:
            break;
    }
    gFw.screenModified = false;
    DrawParameterScreen();
}

void OpenParameterScreen() {
    if (gFw.editing) return;
    if (gFw.screenOpen) {
        if (Running()) DrawLiveFields();
        return;
    }
    gFw.screenOpen = true;
    if (!gFw.messageJump) gFw.field = 0;
    if (gFw.messageJump && (gFw.paramType == 1 || gFw.paramType == 2)) {
        uint8_t* rec = BlockRecord(gFw.shownKind, gFw.blockNumber);
        if (rec && (rec[0] & 2)) {
            // locked: the notice counts down on the one-second flag, then the caller's screen returns
            gFw.lockedCountdown = 2;
            gFw.messageJump = false;
            gFw.jumpReturnPending = false;
            gFw.screenOpen = false;
            MakeCurrent(scrParamHost);
            gFw.paramType = 13;
            gFw.returnScreen = scrRunMenu;
            gFw.fromList = false;
            return;
        }
    }
    CursorToField();
    BindParameterScreen();
    if (Running() && gFw.current != scrErrorList) DrawLiveFields();
}

// ---- leaving ------------------------------------------------------------------------------------
void LeaveParameterScreen() {
    const bool password = gFw.paramType == 10 || gFw.paramType == 11;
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
    if (gFw.paramType == 12) dest = scrProgram;
    if (dest == kNoScreen) dest = scrMain;
    Screen left = gFw.fromList ? scrParameters : host;
    MakeCurrent(dest);
    if (gFw.editorSaved && dest == scrLadderEditor) {
        gFw.cursorRung = gFw.savedRung;
        gFw.topRung = gFw.savedTop;
        gFw.cursorCol = gFw.savedCol;
        gFw.cursorRow = static_cast<uint8_t>(gFw.cursorRung - gFw.topRung);
        gFw.editorSaved = false;
        gFw.item = 0;
    } else {
        int item = gFw.paramType == 12 ? 3 : ItemLeadingTo(dest, left, gFw.paramType);
        gFw.item = static_cast<uint8_t>(item);
        gFw.cursorRow = gFw.item;
        gFw.cursorCol = 0;
        const MenuScreen& m = gScreens[dest];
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
    gFw.screenOpen = gFw.screenDrawn = gFw.screenModified = gFw.fromList = gFw.screenSaved = false;
    gFw.pendingProtected = password ? kNoScreen : gFw.pendingProtected;
    if (gFw.current == scrRunMenu && gFw.jumpReturnPending) {
        gFw.jumpReturnPending = false;
        gFw.messageJump = false;
        MenuBack();
        // back on the run display with the message page shown before the jump
        gFw.mvPosition = gFw.messagePageBeforeJump;
        gFw.secondCountdown = 10;
        gFw.mvRecount = true;
    }
    gFw.messageJump = false;
    ShowScreenText();
}

// ---- the password ---------------------------------------------------------------------------------
static void PasswordOk() {
    const uint16_t stored = Le16(gFw.header);
    const uint16_t typed = gFw.typedPassword;
    const bool gate = gFw.pendingProtected != kNoScreen;
    if (typed == stored && gate) {
        Screen target = gFw.pendingProtected;
        gFw.pendingProtected = kNoScreen;
        gFw.typedPassword = 0;
        gFw.wrongPasswords = 0;
        gFw.screenOpen = false;
        MakeCurrent(target);
        gFw.item = gFw.cursorRow = 0;
        gFw.cursorCol = 0;
        gFw.editFromParameters = target == scrParameters;
        return;
    }
    if (!Running() && typed != 0 && gate) {
        ShowText("INVALID\rPASSWORD\r...try later");
        Screen target = gFw.pendingProtected;
        gFw.screenOpen = false;
        MakeCurrent(scrMain);
        gFw.item = gFw.cursorRow = target == scrProgram ? 0 : target == scrParameters ? 2 : 3;
        gFw.cursorCol = 0;
        ++gFw.wrongPasswords;
        if (gFw.wrongPasswords >= 4) {
            gFw.wrongPasswords = 0;
            gFw.pendingProtected = kNoScreen;
            MakeCurrent(scrDeleteAllConfirm);
            gFw.item = gFw.cursorRow = 0;
        }
        return;
    }
    if (gFw.wrongPasswords >= 4) gFw.wrongPasswords = 0;
    if (!PasswordOn()) {
        if (typed == 0) return;
        gFw.header[0] = static_cast<uint8_t>(typed);
        gFw.header[1] = static_cast<uint8_t>(typed >> 8);
        gFw.header[2] = 2;
        ShowText("PASSWORD\rENABLED...");
        WriteSettingsHeader();
        LeaveParameterScreen();
        return;
    }
    if (typed == stored) {
        gFw.header[0] = gFw.header[1] = 0;
        gFw.header[2] = 0;
        ShowText("PASSWORD\rDISABLED...");
        WriteSettingsHeader();
        LeaveParameterScreen();
    }
}

// ---- keys -------------------------------------------------------------------------------------------
static void CommitEdit() {
    const ParameterField& d = FieldOf(gFw.field);
    gFw.cursorStyle = 0;
    gFw.editing = false;
    uint32_t v = ((d.kind >= 7 && d.kind <= 13) || d.kind == 16) ? DigitsToValue() : gFw.editValue;
    SetFieldValue(gFw.editRef, d.kind, v);
    CursorToField();
    if (BlockScreen(gFw.paramType) && (gFw.field == 0 || gFw.field == 1)) {
        NextUsedBlock(true);
    } else {
        gFw.screenModified = true;
    }
    if ((gFw.paramType == 1 || gFw.paramType == kHourMeterScreen) && gFw.field == 3) gFw.fieldWasBase = true;
    bool modified = gFw.screenModified;
    BindParameterScreen();
    gFw.screenModified = modified;
    CursorToField();
}

static void ZKeyToggle() {
    if (gFw.zKeyMode) {
        gFw.zKeyMode = false;
        Screen back = gFw.zReturn == scrRunLadderView ? scrRunLadderView : scrParamHost;
        if (back == scrParamHost) {
            gFw.paramType = 13;
            gFw.returnScreen = scrRunMenu;
            gFw.screenOpen = false;
        } else {
            gFw.ladderViewOpen = false;
        }
        MakeCurrent(Running() ? back : gFw.current);
        return;
    }
    if (!Running()) return;
    gFw.zKeyMode = true;
    gFw.zReturn = gFw.current;
}

static int OpenMessageField();

bool ParameterKey(uint8_t code) {
    if (gFw.keyHandled || code < 16 || code > 23) return false;
    gFw.keyHandled = true;
    if (gFw.jumpReturnPending) gFw.jumpInactivity = 10;
    const ParameterField& d = FieldOf(gFw.field);
    const bool runDisplay = gFw.paramType == 13 && Running();
    switch (code) {
        case 16:
        case 21: {
            int step = code == 16 ? 1 : -1;
            if (gFw.editing)
                DigitCursor(step);
            else
                SelectNextField(step);
            break;
        }
        case 17:
            LeaveParameterScreen();
            break;
        case 18:
        case 23: {
            const bool up = code == 18;
            if (runDisplay && gFw.mvActive) {
                if (up && gFw.mvPosition < gFw.mvActive) ++gFw.mvPosition;
                if (!up && gFw.mvPosition > 0) --gFw.mvPosition;
                gFw.secondCountdown = 10;
                gFw.mvRecount = true;
                gFw.mvSelected = 255;
                gFw.cursorRow = 3;
                gFw.cursorCol = 0;
                gFw.cursorInValue = false;
                break;
            }
            if (!gFw.editing) break;
            const uint8_t k = gFw.editKind;
            if (k == 0) {
                gFw.editValue ^= d.maximum;
            } else if (k == 14) {
                gFw.editValue = StepBlockKind(static_cast<uint8_t>(gFw.editValue), up);
            } else if ((k >= 1 && k <= 6) || k == 17) {
                int stepv = 1;
                int64_t v = static_cast<int64_t>(gFw.editValue) + (up ? stepv : -stepv);
                if (v > gFw.editMax) v = gFw.editMin;
                if (v < gFw.editMin) v = gFw.editMax;
                gFw.editValue = static_cast<uint32_t>(v);
            } else if ((k >= 7 && k <= 13) || k == 16) {
                up ? DigitUp(gDigit) : DigitDown(gDigit);
            }
            DrawEditField();
            break;
        }
        case 19:
            break;
        case 20:
            if (runDisplay && gFw.mvSelected != 255 && gFw.cursorInValue) {
                if (OpenMessageField() == 0) {
                    gFw.messagePageBeforeJump = gFw.mvPosition;
                    gFw.messageJump = true;
                    gFw.jumpReturnPending = true;
                    gFw.jumpInactivity = 10;
                    gFw.screenOpen = false;
                    MakeCurrent(scrRunMenu);
                    gFw.item = gFw.cursorRow = 2;
                    MakeCurrent(scrParameters);
                }
                break;
            }
            if ((gFw.paramType == 13 || gFw.paramType == 14) && gFw.current != scrProtParamHost &&
                (Running() || gFw.zKeyMode)) {
                ZKeyToggle();
                break;
            }
            if (gFw.paramType < 13 || gFw.paramType == kHourMeterScreen) {
                if (!gFw.editing) {
                    gFw.editing = true;
                    gFw.cursorStyle = 1;
                    BeginFieldEdit();
                } else {
                    CommitEdit();
                }
            }
            break;
        case 22:
            if (gFw.editing) {
                CommitEdit();
                break;
            }
            if (Running() && gFw.paramType != 10 && gFw.paramType != 11) break;
            switch (gFw.paramType) {
                case 1:
                case 2:
                case 3:
                case 4:
                case 5:
                case kHourMeterScreen:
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
                    break;
                case 6:
                    LeaveParameterScreen();
                    break;
                case 7:
                    SaveClock();
                    gFw.screenSaved = true;
                    LeaveParameterScreen();
                    break;
                case 8:
                case 9:
                    ShowText("SAVING DATA\r    ...WAIT");
                    WriteSettingsHeader();
                    gFw.screenSaved = true;
                    LeaveParameterScreen();
                    break;
                case 10:
                case 11:
                    PasswordOk();
                    break;
                case 12:
                    ShowText("SAVING DATA\r    ...WAIT");
                    WriteCommSettings();
                    LeaveParameterScreen();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

// ---- the message view --------------------------------------------------------------------------------
static const uint8_t* Message() { return gFw.mvSelected < 16 ? gFw.prog + kSoftTexts + 36 * gFw.mvSelected : nullptr; }

static void MessageFieldStep(int step) {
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

static int OpenMessageField() {
    const uint8_t* m = Message();
    int p = gFw.cursorRow * 12 + gFw.cursorCol;
    if (!m || p + 3 >= 36 || m[p] != 96) return 1;
    const uint8_t type = m[p + 1], index = m[p + 2], option = m[p + 3];
    if (index >= 16) return 1;
    gFw.jumpNumber = static_cast<uint8_t>(index + 1);
    if (type == 1) {
        if (option == 1) return 1;
        const uint8_t* rec = gFw.prog + kTimerRecords + 7 * index;
        uint8_t base = option == 2 ? rec[1] >> 4 : rec[1] & 0x0F;
        gFw.jumpBase = base <= 1 ? base : 2;
        gFw.jumpPreset = option == 2 ? 1 : 0;
        gFw.jumpKind = gFw.rows.T;
        gFw.jumpType = 1;
        gFw.jumpField = static_cast<uint8_t>(gFw.jumpBase == 0 ? 5 : gFw.jumpBase == 1 ? 6 : 8);
        return 0;
    }
    if (type == 2) {
        if (option == 1) return 1;
        gFw.jumpKind = gFw.rows.C;
        gFw.jumpType = 2;
        gFw.jumpField = 2;
        return 0;
    }
    return 1;
}

static void PutTwo(int cell, unsigned v) {
    if (cell >= 0 && cell + 1 < 36) {
        PutCell(cell / 12, cell % 12, static_cast<uint16_t>('0' + v / 10 % 10));
        PutCell((cell + 1) / 12, (cell + 1) % 12, static_cast<uint16_t>('0' + v % 10));
    }
}

void RenderMessage() {
    const uint8_t* m = Message();
    if (!m) return;
    auto put = [](int cell, uint16_t g) {
        if (cell >= 0 && cell < 36) PutCell(cell / 12, cell % 12, g);
    };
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
                TimerPresetInForce(index + 1, &base);
            } else {
                base = option == 2 ? rec[1] >> 4 : rec[1] & 0x0F;
                v = Le16(rec + (option == 2 ? 5 : 3));
            }
            cells = 5;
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
        i += cells;
    }

    PutCell(3, 7, static_cast<uint16_t>('0' + gFw.mvPosition / 10 % 10));
    PutCell(3, 8, static_cast<uint16_t>('0' + gFw.mvPosition % 10));
    PutCell(3, 9, '/');
    PutCell(3, 10, static_cast<uint16_t>('0' + gFw.mvActive / 10 % 10));
    PutCell(3, 11, static_cast<uint16_t>('0' + gFw.mvActive % 10));
}

}  // namespace lumora::simkel
