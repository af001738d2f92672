// The message view: the editor's picture of one stored message.
#include "softtext/editor_model.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "simulation/text_helpers.h"

namespace lumora {

namespace {

std::string Digit(int value) { return std::to_string(value); }
// A block number in the cells: a space and the digit below 10, else two digits.
std::string CellNumber(int n) { return n < 10 ? " " + Digit(n) : Digit(n); }
std::string TwoDigitNumber(int n) { return n < 10 ? "0" + Digit(n) : Digit(n); }

struct FieldRow {
    int cells = 0;            // 0: not a field this edition can show
    std::string captions[5];  // captions of the first cells; the rest keep theirs
    std::string overlay;
};

// The row of a stored field starting at cell c, or cells 0 when its bytes name no field of
// this edition (an unknown type, a number outside its blocks, a field past its line).
FieldRow RowOfField(const uint8_t* m, int c) {
    FieldRow row;
    if (c % 12 > 8) return row;  // type, number and option must stay on the line
    const uint8_t type = m[c + 1], number = m[c + 2], option = m[c + 3];
    const bool telvik = IsTelvik();
    const std::string mark(1, static_cast<char>(kEmbeddedFieldMark));
    const int width = StoredFieldWidth(type, option);
    if (width == 0 || c % 12 + width > 12) return row;
    if ((type == kFieldCounter || type == kFieldTimer || type == kFieldHourMeter) && option > 9) return row;
    switch (type) {
        case kFieldCounter:
            if (number < 1 || number > kCounterCount) return row;
            row.captions[0] = mark;
            row.captions[1] = "2";
            row.captions[2] = CellNumber(number).substr(0, 1);
            row.captions[3] = CellNumber(number).substr(1, 1);
            row.captions[4] = Digit(option);
            row.overlay = "C  " + TwoDigitNumber(number) +
                          (option == 0 ? " :-  " + TableText(4047, "SP") : " :- " + TableText(4116, "PV"));
            break;
        case kFieldTimer: {
            if (number < 1 || number > kTimerCount) return row;
            row.captions[0] = mark;
            row.captions[1] = "1";
            row.captions[2] = CellNumber(number).substr(0, 1);
            row.captions[3] = CellNumber(number).substr(1, 1);
            row.captions[4] = Digit(option);
            const int mode = gbytTimerParams[number - 1][2];
            const bool twoPreset = mode >= 3 && mode <= (telvik ? 7 : 6);
            std::string text = option == 1                ? TableText(4118, "PV")
                               : option == 0 && twoPreset ? TableText(4119, "SP OFF")
                                                          : TableText(4117, "SP");
            row.overlay = "T  " + TwoDigitNumber(number) + " :- " + text;
            break;
        }
        case kFieldHourMeter:
            if (number < 1 || number > kHourMeterCount) return row;
            row.captions[0] = mark;
            row.captions[1] = "8";
            row.captions[2] = " ";
            row.captions[3] = Digit(number);
            row.captions[4] = Digit(option);
            row.overlay = option == 0   ? "H  " + TwoDigitNumber(number) + " :-  " + TableText(4047, "SP")
                          : option == 1 ? "H  " + TwoDigitNumber(number) + " :- " + TableText(4319, "MT")
                          : option == 2 ? "H  " + TwoDigitNumber(number) + " :- " + TableText(4320, "OT")
                                        : " ";
            break;
        case kFieldAnalog:
            if (number < 1 || number > 8) return row;
            row.captions[0] = mark;
            row.captions[1] = "4";
            row.captions[2] = Digit(number);
            row.captions[3] = " ";
            row.overlay = "V  " + TwoDigitNumber(number);
            break;
        case kFieldDateTime:
            if (option > 1) return row;
            row.captions[0] = mark;
            row.captions[1] = "7";
            row.captions[2] = " ";
            row.captions[3] = Digit(option);
            row.captions[4] = " ";
            row.overlay = option == 0 ? " " + TableText(4050, "Date :") : " " + TableText(4051, "Time");
            break;
        default:
            return row;
    }
    row.cells = width;
    return row;
}

}  // namespace

void SoftTextEditor::DrawField(int c, bool& drawn, int& next) {
    const uint8_t* m = gbytSoftText[message];
    const FieldRow row = RowOfField(m, c);
    drawn = row.cells > 0;
    if (!drawn) return;
    clearAllEnabled = true;
    const int ln = c / 12;
    int chosen = -1;
    if (!Label2[2 * ln].visible)
        chosen = 2 * ln;
    else if (!Label2[2 * ln + 1].visible)
        chosen = 2 * ln + 1;
    for (int k = 0; k < row.cells; ++k) colour[c + k] = kSoftCellField;
    for (int k = 0; k < 5 && k < row.cells; ++k)
        if (!row.captions[k].empty()) Label1[c + k] = row.captions[k];
    if (chosen >= 0) {
        // A third field on one line (never written by the editor) has no overlay of its own.
        SoftTextOverlay& overlay = Label2[chosen];
        overlay.visible = true;
        overlay.colour = kSoftOverlayWhite;
        overlay.cell = c;
        overlay.width = row.cells;
        overlay.caption = row.overlay;
    }
    next = c + row.cells;
}

void SoftTextEditor::ShowSoftTextMessage(int msg) {
    if (msg < 0 || msg >= kSoftTextCount) return;
    message = msg;
    caption = TableText(4133, "Soft Text Message") + " " + std::to_string(msg + 1);
    clearAllEnabled = false;
    uint8_t* m = gbytSoftText[msg];
    int c = 0;
    while (c <= 35) {
        int last = c;
        bool drawn = false;
        if (m[c] == kEmbeddedFieldMark) {
            int next = c + 1;
            DrawField(c, drawn, next);
            if (drawn) last = next - 1;
        }
        if (!drawn) {
            // A plain cell; a field mark whose bytes name no field is shown as the character.
            Label1[c] = m[c] == 0 ? std::string(" ") : std::string(1, static_cast<char>(m[c]));
            if (Label1[c] != " ") clearAllEnabled = true;
            colour[c] = kSoftCellPlain;
        }
        if (m[last] == 0) m[last] = 32;
        c = last + 1;
    }
    // The cursor goes to the first cell that is not a field cell.
    Timer1 = false;
    for (int cell = 0; cell < 36; ++cell) {
        if (IsFieldCell(cell)) continue;
        MoveCursor(cell % 12, cell / 12);
        break;
    }
    Timer1 = true;
}

}  // namespace lumora
