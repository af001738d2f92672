/*
 * Turns a rung or an element of the ladder into one line of text and back. PerformCutCopy and
 * PerformPaste are the entries: both return at once in run mode, remember the selection, take an
 * undo step before cells change and reselect at the end. Copying reads gintLadderCells at
 * gintCurrentCell[0] and formats the values; pasting goes through PasteFromText, which parses the
 * text, checks the values against the column rules and then writes to the same cells. Parsing and
 * checking leave the cells untouched, so a refusal has nothing to roll back.
 */
#include "editor/clipboard_text.h"

#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/ladder_ops.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "platform/pump.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace lumora {

namespace {

constexpr const char* kCountLabel = "Number of Elements: ";

// Both forms end in a space, and ParseLadderClipboardText counts on it when it cuts the text at
// header.size() - 1.
std::string Header(bool element) { return std::string(kClipboardHeader) + (element ? "Element: " : "Line: "); }

// The leading number of a text (spaces skipped, sign, digits, decimals); 0 when there is none.
double LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    // No digit was read: "-" leaves i at digits, and a lone "." leaves it one further. ".5" and
    // "5." get past this test and give 0.5 and 5.
    if (i == digits || (i == digits + 1 && text[digits] == '.')) return 0;
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

bool ToInt16(double v, int16_t* out) {
    const double r = std::nearbyint(v);
    if (!(r >= -32768 && r <= 32767)) return false;
    *out = static_cast<int16_t>(r);
    return true;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool IsContactKindCode(int16_t v) {
    if (v == kEmptyCell || v == kJoiningLink) return true;
    return FindElementKind(v) != nullptr;
}

// Apart from the empty cell, a coil takes only the open code of a kind marked asCoil; a closed
// code that differs from it is refused.
bool IsCoilKindCode(int16_t v) {
    if (v == kEmptyCell) return true;
    const ElementKind* kind = FindElementKind(v);
    return kind && kind->asCoil && v == kind->openCode;
}

// Some modes hang on the flags of Series(), so a rung copied under one edition can fail this test
// under another.
bool IsCoilModeCode(int16_t v) {
    switch (v) {
        case kEmptyCell:
        case kCoilContactor:
        case kCoilLevel:
        case kCoilSet:
        case kCoilReset:
        case kCoilTrigger:
        case kCoilCount:
        case kCoilDirection:
            return true;
        case kCoilLevelRetentive:
        case kCoilSetRetentive:
        case kCoilResetRetentive:
            return Series().hasRetentiveCoils;
        case kCoilEnable:
        case kCoilResetAll:
            return Series().hasHourMeters;
        default:
            return false;
    }
}

// A kind with elements needs a number from kNumberBase to kNumberBase + count - 1, so a count of
// 16 ends at kNumberBase + 15. Beside an empty cell, a joining link or a kind without elements,
// the number cell must itself be empty or a joining link.
bool IsNumberFor(int16_t kind, int16_t v) {
    const int count = ElementCountOfKind(kind);
    if (kind == kEmptyCell || kind == kJoiningLink || count == 0) return v == kEmptyCell || v == kJoiningLink;
    return v >= kNumberBase && v < kNumberBase + count;
}

// Reads 0 outside the grid, so an element near either end still yields its seven cells.
int16_t CellOr0(int index) { return index >= 0 && index < kLadderCellCount ? gintLadderCells[index] : 0; }

void Refused(const std::string& why) {
    MsgBox("The clipboard text cannot be pasted: " + why + " Nothing was changed.", MsgButtons::Ok,
           MsgIcon::Exclamation, "Lumora");
}

}  // namespace

std::string FormatLadderClipboardText(bool element, const std::vector<int16_t>& values) {
    std::string text = Header(element) + kCountLabel + std::to_string(values.size());
    // The comma leads each item, so one also follows the count; the parser needs it to find where
    // the count ends.
    for (size_t i = 0; i < values.size(); ++i) text += ", c1+" + std::to_string(i) + ": " + std::to_string(values[i]);
    return text;
}

std::optional<std::vector<int16_t>> ParseLadderClipboardText(const std::string& text, bool element,
                                                             std::string* error) {
    // Cleared first, because PasteFromText tells foreign text from damaged text by whether the
    // error is still empty.
    if (error) error->clear();
    const std::string header = Header(element);
    if (text.find(header) == std::string::npos) return std::nullopt;
    // The text from the position of the header's length on (its last character when the header
    // stands at the start), trimmed.
    const std::string body = text.size() >= header.size() - 1 ? Trim(text.substr(header.size() - 1)) : std::string();
    const size_t label = body.find(kCountLabel);
    if (label == std::string::npos) return std::nullopt;
    const size_t countStart = label + std::string(kCountLabel).size();
    const size_t comma = body.find(',', label);
    auto fail = [error](const std::string& why) -> std::optional<std::vector<int16_t>> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (comma == std::string::npos) return fail("the count is not followed by any value.");
    int16_t n = 0;
    if (!ToInt16(LeadingNumber(body.substr(countStart, comma - countStart)), &n))
        return fail("the count lies outside the range of a cell.");
    const int expected = element ? kElementItems : kLineItems;
    // Fixes the size before the loop, so a returned vector holds 12 or 8 values and PasteFromText
    // can index it directly.
    if (n != expected)
        return fail("it holds " + std::to_string(n) + " values where " + (element ? "an element" : "a rung") + " has " +
                    std::to_string(expected) + ".");
    std::vector<int16_t> values;
    for (int i = 1; i <= n; ++i) {
        const std::string itemLabel = "c1+" + std::to_string(i - 1) + ": ";
        // The colon and space belong to the label, so "c1+1: " does not match inside "c1+11: ".
        // The search starts at the front each time; of two items with the same label the first one
        // counts.
        const size_t at = body.find(itemLabel);
        if (at == std::string::npos) return fail("value c1+" + std::to_string(i - 1) + " is missing.");
        const size_t start = at + itemLabel.size();
        std::string valueText;
        if (i == n) {
            // The last item needs no comma after it. LeadingNumber stops at the end of the number,
            // so text behind it does no harm.
            valueText = body.substr(start);
        } else {
            const size_t next = body.find(',', at);
            if (next == std::string::npos)
                return fail("value c1+" + std::to_string(i - 1) + " is not followed by a \",\".");
            valueText = body.substr(start, next - start);
        }
        int16_t v = 0;
        if (!ToInt16(LeadingNumber(valueText), &v))
            return fail("value c1+" + std::to_string(i - 1) + " lies outside the range of a cell.");
        values.push_back(v);
    }
    // A further item would be a value without a cell.
    if (body.find("c1+" + std::to_string(n) + ": ") != std::string::npos)
        return fail("it holds more values than it counts.");
    return values;
}

// Columns 0 to 8 repeat in threes: kind, number, connection. Columns 9, 10 and 11 are the coil's
// mode, kind and number. kindOfElement matters only for the number columns; the others ignore it.
bool CellValueAllowed(int column, int16_t value, int16_t kindOfElement) {
    switch (column) {
        case 0:
        case 3:
        case 6:
            return IsContactKindCode(value);
        case 1:
        case 4:
        case 7:
            return IsNumberFor(kindOfElement, value);
        case 2:
        case 5:
        case 8:
            return value >= kEmptyCell && value <= kEmptyCell + 15;
        case 9:
            return IsCoilModeCode(value);
        case 10:
            return IsCoilKindCode(value);
        case 11:
            return IsNumberFor(kindOfElement, value);
        default:
            return false;
    }
}

bool ValidateRungValues(const std::vector<int16_t>& values, std::string* error) {
    if (values.size() != kLineItems) {
        if (error) *error = "a rung has 12 cells.";
        return false;
    }
    for (int c = 0; c < kLineItems; ++c) {
        // A number is judged by the kind in the cell to its left, so column 4 is checked against
        // values[3].
        const int16_t kind = (c == 1 || c == 4 || c == 7 || c == 11) ? values[c - 1] : 0;
        if (!CellValueAllowed(c, values[c], kind)) {
            if (error)
                *error = "value c1+" + std::to_string(c) + " (" + std::to_string(values[c]) +
                         ") is no valid cell of its column.";
            return false;
        }
    }
    return true;
}

std::string CopyRungToText(bool cut) {
    const int k = gintCurrentCell[0];
    std::vector<int16_t> values;
    values.reserve(kLineItems);
    for (int i = 0; i < kLineItems; ++i) values.push_back(CellOr0(k + i));
    // The cells are emptied only after their values were read; the redraw is left to
    // PerformCutCopy, which first removes the rung.
    if (cut)
        for (int i = 0; i < kLineItems; ++i)
            if (k + i >= 0 && k + i < kLadderCellCount) gintLadderCells[k + i] = kEmptyCell;
    return FormatLadderClipboardText(false, values);
}

std::string CopyElementToText(bool cut) {
    const int k = gintCurrentCell[0];
    std::vector<int16_t> values{gintSelectedColumn};
    // values[0] is the column kind and cell k + d lands at index d + 4, so values[3] is the cell
    // left of the current one, values[4] the current one and values[5] the cell to its right.
    // PasteFromText reads the same positions.
    for (int d = -3; d <= 3; ++d) values.push_back(CellOr0(k + d));
    // A selected connection is copied but not emptied. For a coil the mode cell at k - 1 is
    // emptied along with kind and number.
    if (cut && (gintSelectedColumn == kSelContact || gintSelectedColumn == kSelCoil)) {
        auto empty = [](int i) {
            if (i >= 0 && i < kLadderCellCount) gintLadderCells[i] = kEmptyCell;
        };
        if (gintSelectedColumn == kSelCoil) empty(k - 1);
        empty(k);
        empty(k + 1);
        RefreshLadderView(-1);
    }
    return FormatLadderClipboardText(true, values);
}

PasteOutcome PasteFromText(const std::string& text, bool element) {
    std::string error;
    const auto values = ParseLadderClipboardText(text, element, &error);
    if (!values) {
        if (error.empty()) return PasteOutcome::NotLadderText;
        Refused(error);
        return PasteOutcome::Refused;
    }
    const int k = gintCurrentCell[0];
    const std::vector<int16_t>& v = *values;
    if (!element) {
        // The current cell must be the first of a rung, or the values would land in the wrong
        // columns and run into the next rung.
        if (k < 0 || k % kRungCells != 0 || k + kLineItems > kLadderCellCount) {
            Refused("no rung is marked.");
            return PasteOutcome::Refused;
        }
        if (!ValidateRungValues(v, &error)) {
            Refused(error);
            return PasteOutcome::Refused;
        }
        for (int i = 0; i < kLineItems; ++i) gintLadderCells[k + i] = v[i];
    } else {
        // An element goes only into the column kind it was copied from; a mismatch returns without
        // a message.
        if (v[0] != gintSelectedColumn) return PasteOutcome::KindMismatch;
        if (k < 0 || k + 1 >= kLadderCellCount || (v[0] != kSelContact && v[0] != kSelCoil))
            return PasteOutcome::KindMismatch;
        const bool coil = v[0] == kSelCoil;
        // The number is checked against the kind it will stand beside: the pasted one, or the one
        // already in the grid when the text brings none above 0.
        const int16_t kind = v[4] > 0 ? v[4] : gintLadderCells[k];
        bool ok = true;
        if (coil) {
            if (v[1] != 0 && !CellValueAllowed(9, v[3], 0)) ok = false;
            if (v[4] > 0 && !CellValueAllowed(10, v[4], 0)) ok = false;
            if (v[5] > 0 && !CellValueAllowed(11, v[5], kind)) ok = false;
        } else {
            if (v[4] > 0 && !CellValueAllowed(0, v[4], 0)) ok = false;
            if (v[5] > 0 && !CellValueAllowed(1, v[5], kind)) ok = false;
        }
        if (!ok) {
            Refused(std::string("the ") + (coil ? "coil" : "contact") +
                    " it holds is no valid element for this program.");
            return PasteOutcome::Refused;
        }
        if (coil && v[1] != 0 && k >= 1) gintLadderCells[k - 1] = v[3];
        // Values of 0 or less leave the kind or number cell as it is.
        if (v[4] > 0) gintLadderCells[k] = v[4];
        if (v[5] > 0) gintLadderCells[k + 1] = v[5];
    }
    RefreshLadderView(-1);
    Pump().WaitMicros(500'000);
    return PasteOutcome::Written;
}

void PerformCutCopy(bool cut, bool line) {
    if (gblnRunMode) return;
    RememberSelectedCell();
    std::string text;
    if (line) {
        if (intMarkedRung != -1) {
            // Must come before CopyRungToText, which empties the cells on a cut.
            if (cut) RecordEditUndoStep();
            text = CopyRungToText(cut);
        }
    } else {
        if (cut) RecordEditUndoStep();
        text = CopyElementToText(cut);
    }
    if (gEditorHooks.setClipboardText) gEditorHooks.setClipboardText(text);
    // The rung is removed only after its text was built and handed over, since the text is read
    // from its cells.
    if (line && cut && intMarkedRung != -1) {
        RemoveRung();
        RefreshLadderView(-1);
    }
    Diselect_NumberBar();
    ReselectRememberedCell();
}

void PerformPaste(bool line) {
    if (gblnRunMode) return;
    RememberSelectedCell();
    const std::string text = Desktop().ClipboardText();
    if (!line) {
        // Taken before the paste writes, so that the step holds the ladder as it was.
        RecordEditUndoStep();
        PasteFromText(text, true);
    } else if (intMarkedRung != -1) {
        RecordEditUndoStep();
        PasteFromText(text, false);
    }
    Diselect_NumberBar();
    ReselectRememberedCell();
}

}  // namespace lumora
