/*
 * Measures, checks and stores the live-value fields embedded in a 36-cell soft-text message. The
 * editor's text arrives as one short string per cell; CodeFieldWidth derives a width from a
 * field's code string, and GetFieldWidth and CheckFieldSpace build on it. StoreSoftText turns the
 * digit characters into the numeric bytes of gbytSoftText, which PurgeEmbeddedDataFields searches
 * directly. StoredFieldWidth and CodeFieldWidth describe the same fields in the two forms, so a
 * width changed in one must change in the other.
 */
#include "simulation/soft_text_fields.h"

#include "editions/series.h"
#include "model/program_model.h"

namespace lumora {

int StoredFieldWidth(uint8_t type, uint8_t option) {
    const bool telvik = IsTelvik();
    switch (type) {
        case kFieldTimer:
            return 5;
        case kFieldCounter:
            return telvik ? 7 : 6;
        case kFieldAnalog:
            return telvik ? 8 : 5;
        case kFieldDateTime:
            return option == 0 ? 8 : 5;
        case kFieldHourMeter:
            return telvik ? 7 : 0;
        default:
            return 0;
    }
}

int CodeFieldWidth(const std::string& code) {
    if (code.size() < 2 || static_cast<unsigned char>(code[0]) != kEmbeddedFieldMark) return 0;
    const bool telvik = IsTelvik();
    switch (code[1]) {
        case '2':
            return telvik ? 7 : 6;
        case '1':
            return 5;
        case '8':
            return telvik ? 7 : 0;
        case '4':
            return telvik ? 8 : 5;
        case '7':
            if (code.size() < 4) return 0;
            return code[3] == '0' ? 8 : code[3] == '1' ? 5 : 0;
        default:
            return 0;
    }
}

int16_t GetFieldWidth(const SoftTextCells& cells, int line, int column) {
    if (line < 0 || line > 2 || column < 0 || column > 11) return 0;
    const int first = line * 12 + column;
    if (cells[first] != std::string(1, static_cast<char>(kEmbeddedFieldMark))) return 0;
    std::string code(1, static_cast<char>(kEmbeddedFieldMark));
    // A mark in cell 34 has only cell 35 after it; the remaining two characters of the code become
    // spaces instead of reads past the array.
    for (int i = 1; i <= 3; ++i) {
        const int c = first + i;
        code += (c < 36 && !cells[c].empty()) ? cells[c][0] : ' ';
    }
    return static_cast<int16_t>(CodeFieldWidth(code));
}

int16_t CheckFieldSpace(const SoftTextCells& cells, const std::string& code, int column, int line) {
    const int w = CodeFieldWidth(code);
    if (line < 0 || line > 2 || column < 0) return 0;
    // The taken test precedes the fit test, so a field that is too wide still gives 1 when its
    // first cell is taken. Width 7 at column 6 would need 13 columns and gives 0 if that cell is
    // free. An unknown code has width 0, skips the loop and gives 0.
    for (int c = column; c <= column + w - 1; ++c) {
        const std::string& text = c <= 11 ? cells[line * 12 + c] : std::string();
        if (!text.empty() && text != " ") return 1;
        if (column + w > 12) return 0;
    }
    return static_cast<int16_t>(w);
}

namespace {
uint8_t DigitValue(const std::string& text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;  // a space counts as 0
    return static_cast<uint8_t>(text[0] - '0');
}
}  // namespace

void StoreSoftText(const SoftTextCells& input, int message, bool changed) {
    if (message < 0 || message >= kSoftTextCount) return;
    SoftTextCells cells = input;
    uint8_t* out = gbytSoftText[message];
    auto text = [&](int i) -> const std::string& {
        static const std::string none;
        return i < 36 ? cells[i] : none;
    };
    auto put = [&](int i, uint8_t v) {
        if (i < 36) out[i] = v;
    };
    const bool telvik = IsTelvik();
    int i = 0;
    while (i <= 35) {
        if (cells[i].empty()) cells[i].push_back(' ');
        const unsigned char ch = static_cast<unsigned char>(cells[i][0]);
        if (ch != kEmbeddedFieldMark) {
            put(i, ch);
            ++i;
            continue;
        }
        put(i, kEmbeddedFieldMark);
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): a copy, as the loop changes the cells
        const std::string type = text(i + 1);
        const char t = type.empty() ? ' ' : type[0];
        if (t == '2' || t == '1' || (t == '8' && telvik)) {
            put(i + 1, static_cast<uint8_t>(t - '0'));
            // Two digit cells become one byte: type 1 with cells 0, 5 and option 0 is stored as
            // 96, 1, 5, 0, 32. Any further cells of a wider field pass through the loop as
            // ordinary text.
            put(i + 2, static_cast<uint8_t>(10 * DigitValue(text(i + 2)) + DigitValue(text(i + 3))));
            put(i + 3, DigitValue(text(i + 4)));
            put(i + 4, 32);
            i += 5;
        } else if (t == '4') {
            put(i + 1, 4);
            put(i + 2, DigitValue(text(i + 2)));
            put(i + 3, 32);
            i += 4;
        } else if (t == '7') {
            put(i + 1, 7);
            put(i + 2, 32);
            const uint8_t selector = DigitValue(text(i + 3));
            put(i + 3, selector);
            if (selector != 0) {
                put(i + 4, 32);
                i += 5;
            } else {
                for (int k = 4; k <= 7; ++k) put(i + k, 32);
                i += 8;
            }
        } else {
            ++i;
        }
    }
    if (changed) gblnModified = true;
}

void PurgeEmbeddedDataFields(uint8_t type, uint8_t number) {
    // Stopping at cell 32 keeps j + 3 within the message. Four bytes suffice, as the rest of a
    // field is already spaces.
    for (auto& message : gbytSoftText)
        for (int j = 0; j <= 32; ++j)
            if (message[j] == kEmbeddedFieldMark && message[j + 1] == type && message[j + 2] == number)
                for (int k = j; k <= j + 3; ++k) message[k] = 32;
}

}  // namespace lumora
