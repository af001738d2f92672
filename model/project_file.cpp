/*
 * Turns a program model into the text of a project file and back. ProgramFileText and
 * ReadProgramText walk the fields in the same order, so a field added to one needs the same place
 * in the other. Writing keeps each text item on one line; reading goes through LineReader, which
 * serves both a stream of numbers and whole-line texts. The first line decides the layout, and
 * older layouts are reshaped into the present tables as they are read. ReadProgramFile fills a
 * scratch copy and takes it over only when the whole text was read.
 */
#include "model/project_file.h"

#include "platform/durable_file.h"
#include "platform/file_reader.h"

#include "editions/series.h"
#include "model/comment_rule.h"
#include "model/cp1252.h"
#include "platform/message_box.h"
#include "strings/string_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

namespace lumora {

// Goes into the first line of a written file as it is, without the line break handling of
// AppendText; a break in it would shift every later line.
std::string gstrAppVersion;
// Compared character by character with the path in ReadProgramFile; while it is empty, no file
// counts as the default file.
std::string gstrDefFilePath;

namespace {

// Stands for a line break inside a rung comment; the other texts use 0x0B. Writer and reader must
// name the same byte for the same field, or breaks come back as stray characters.
constexpr char kLineBreakRungComment = '\xFF';
constexpr char kLineBreakOtherText = '\x0B';
// The third character is the layout key that LayoutOf looks at: '5' for Telvik, '1' for Mardun. A
// version text with another character there could not be read back.
constexpr std::string_view kVersionTelvik = "1.5.7";
constexpr std::string_view kVersionMardun = "1.1.21";

// ---- Writing ----------------------------------------------------------------------------

void AppendNumber(std::string& out, int value) {
    // Most values are bytes and cell codes: " n " for 0..999 from a table built once.
    static const auto kSmall = [] {
        // Byte 0 of an entry is the length of its text, bytes 1 to 5 the text itself. The longest,
        // " 999 ", fills all five; for 7 the length is 3.
        std::array<std::array<char, 6>, 1000> table{};
        for (int v = 0; v < 1000; ++v) {
            char* p = table[v].data() + 1;
            p[0] = ' ';
            char* end = std::to_chars(p + 1, p + 4, v).ptr;
            *end++ = ' ';
            table[v][0] = static_cast<char>(end - p);
        }
        return table;
    }();
    if (value >= 0 && value < 1000) {
        const auto& entry = kSmall[static_cast<size_t>(value)];
        out.append(entry.data() + 1, static_cast<size_t>(entry[0]));
        return;
    }
    // Reached by negative values and those from 1000 up. The longest int has 11 characters, which
    // with the two spaces fits the 16 bytes.
    char digits[16];
    digits[0] = ' ';
    char* end = std::to_chars(digits + 1, digits + sizeof digits - 1, value).ptr;
    *end++ = ' ';
    out.append(digits, end);
}

void EndLine(std::string& out) { out += "\r\n"; }

// Columns may be fewer than the row has: a Mardun file gets only the first 6 counter columns and
// the first 5 analog columns.
template <typename Row>
void AppendRow(std::string& out, const Row& row, int columns) {
    for (int c = 0; c < columns; ++c) AppendNumber(out, row[c]);
    EndLine(out);
}

// 1252 bytes of a text item with every line break (CR LF, lone CR, lone LF) as one byte.
void AppendText(std::string& out, const std::string& text, char lineBreak) {
    // ASCII is its own 1252 form (most items, and every empty one).
    const bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string converted;
    if (!ascii) converted = Utf8ToCp1252(text);
    const std::string& bytes = ascii ? text : converted;
    // Stretches without a break are copied in one piece. "A", CR, LF, "B" is written as "A", the
    // break byte, "B" and the closing CR LF, so an item takes exactly one line whatever it holds.
    size_t run = 0;  // start of the bytes not yet copied
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        out.append(bytes, run, i - run);
        // Takes CR LF as one break; without the skip the LF would add a second one.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        out.push_back(lineBreak);
        run = i + 1;
    }
    out.append(bytes, run, std::string::npos);
    EndLine(out);
}

template <size_t N>
void AppendTexts(std::string& out, const std::string (&items)[N]) {
    for (const auto& s : items) AppendText(out, s, kLineBreakOtherText);
}

// ---- Reading ----------------------------------------------------------------------------

enum class Layout { Telvik, Mardun, Oldest };

// The lines of a file and a reading position: numbers are taken as a stream over spaces,
// commas and line ends; a text item is the whole line after the one where the last number
// stood, or the line after the previous text item.
class LineReader {
public:
    // The lines are views into the given bytes, which must outlive the reader. A final line end
    // adds no empty line, so "a\nb\n" gives two lines, while an empty line in the middle is kept
    // because it stands for an empty text item.
    explicit LineReader(std::string_view bytes) {
        size_t start = 0;
        while (start < bytes.size()) {
            size_t end = bytes.find('\n', start);
            const bool last = end == std::string_view::npos;
            if (last) end = bytes.size();
            std::string_view line = bytes.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines_.push_back(line);
            start = last ? bytes.size() : end + 1;
        }
    }

    size_t LineCount() const { return lines_.size(); }
    std::string_view Line(size_t i) const { return lines_[i]; }

    // Sets the number position and the text position together, so either kind of item may be read
    // next.
    void StartAt(size_t line) {
        line_ = line;
        col_ = 0;
        nextText_ = line;
    }

    // The next number, -32768..32767 only (every field of the file is narrower).
    bool Number(int& value) {
        // Moves over separators and used-up lines to the next token. Where a row of numbers ends
        // does not matter, so a table may be broken into lines differently than the writer does
        // it.
        while (line_ < lines_.size()) {
            const std::string_view l = lines_[line_];
            while (col_ < l.size() && (l[col_] == ' ' || l[col_] == ',')) ++col_;
            if (col_ < l.size()) break;
            ++line_;
            col_ = 0;
        }
        if (line_ >= lines_.size()) return false;
        const std::string_view l = lines_[line_];
        size_t end = col_;
        while (end < l.size() && l[end] != ' ' && l[end] != ',') ++end;
        std::string_view token = l.substr(col_, end - col_);
        col_ = end;
        // Ties the text position to the line of this number: whatever follows the number on its
        // line is passed over by the next Text call.
        nextText_ = line_ + 1;
        bool negative = false;
        // The token has at least one character here, because the loop above stopped on one that is
        // no separator. A lone "-" is refused below.
        if (token.front() == '-') {
            negative = true;
            token.remove_prefix(1);
        }
        if (token.empty()) return false;
        long v = 0;
        for (char c : token) {
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
            // Checked after each digit, so v cannot overflow however long the token is. 32768
            // passes here only because -32768 is valid; without a minus sign it fails after the
            // loop.
            if (v > 32768) return false;
        }
        if (negative) v = -v;
        if (v > 32767) return false;
        value = static_cast<int>(v);
        return true;
    }

    // Leaves value untouched on failure, though the reading position has moved on by then.
    bool Byte(uint8_t& value) {
        int v;
        if (!Number(v) || v < 0 || v > 255) return false;
        value = static_cast<uint8_t>(v);
        return true;
    }

    // The raw 1252 bytes of the next text item.
    bool Text(std::string_view& item) {
        if (nextText_ >= lines_.size()) return false;
        item = lines_[nextText_];
        ++nextText_;
        line_ = nextText_;
        col_ = 0;
        return true;
    }

private:
    std::vector<std::string_view> lines_;
    size_t line_ = 0;  // where the next number is looked for
    size_t col_ = 0;
    size_t nextText_ = 0;  // the line of the next text item
};

// A text item into UTF-8, its one-byte line breaks back to CR LF.
std::string DecodeText(std::string_view raw, char lineBreak) {
    std::string bytes;
    bytes.reserve(raw.size());
    for (char c : raw) {
        if (c == lineBreak) {
            bytes += "\r\n";
        } else {
            bytes.push_back(c);
        }
    }
    return Cp1252ToUtf8(bytes);
}

// Fills only the first `columns` of each row, which must not exceed Cols; the remaining columns
// keep what the table held.
template <size_t Rows, size_t Cols>
bool ReadRows(LineReader& in, uint8_t (&table)[Rows][Cols], int columns) {
    for (size_t r = 0; r < Rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!in.Byte(table[r][c])) return false;
        }
    }
    return true;
}

// `count` project texts, read whole.
template <size_t N>
bool ReadTexts(LineReader& in, std::string (&items)[N], size_t count) {
    for (size_t k = 0; k < count && k < N; ++k) {
        std::string_view raw;
        if (!in.Text(raw)) return false;
        items[k] = DecodeText(raw, kLineBreakOtherText);
    }
    return true;
}

// `count` element comments, each held to the comment rule's length; `cut` counts those cut.
template <size_t N>
bool ReadComments(LineReader& in, std::string (&items)[N], size_t count, int& cut) {
    for (size_t k = 0; k < count && k < N; ++k) {
        std::string_view raw;
        if (!in.Text(raw)) return false;
        items[k] = DecodeText(raw, kLineBreakOtherText);
        // A comment that is too long does not fail the read; it is shortened, counted and reported
        // by the caller.
        if (HoldCommentToLength(CommentKind::Element, items[k])) ++cut;
    }
    return true;
}

// "." and ".." name folders, and a separator would lead into another folder. An embedded NUL would
// end the name early in system calls.
bool IsBareFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

// The longest name and path a file can have (the system's NAME_MAX, and PATH_MAX less its end).
constexpr size_t kLongestFileName = 255;
constexpr size_t kLongestPath = 4095;

// The def.txt rule: a stored name and path are taken only when they agree and the path is absolute.
bool IsSafeStoredLocation(const std::string& name, const std::string& path) {
    // Both must fit each other: "a.lx4" agrees with "/p/a.lx4", but not with "/p/ba.lx4", since
    // the character before the name must be a slash.
    if (!IsBareFileName(name) || path.empty() || path.front() != '/') return false;
    if (name.size() > kLongestFileName || path.size() > kLongestPath) return false;
    if (path.find('\0') != std::string::npos) return false;
    // Keeps the subtractions below from going under zero, as the sizes are unsigned.
    if (path.size() < name.size() + 1) return false;
    return path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

// The layout of a file from its first line; false for a version line of no known layout.
bool LayoutOf(std::string_view firstLine, Layout& layout) {
    // The oldest files have no version line at all; their first line already holds the model
    // number.
    if (firstLine.find("VERSION") == std::string_view::npos) {
        layout = Layout::Oldest;
        return true;
    }
    std::string rest(firstLine);
    // Removes every occurrence of the mark. "VERSION-1.5.7 : x" becomes "1.5.7 : x", whose
    // character at index 2 is '5'. A line with "VERSION" but no dash keeps the word and is
    // refused, since its third character is 'R'.
    for (size_t at; (at = rest.find("VERSION-")) != std::string::npos;) rest.erase(at, 8);
    if (rest.size() < 3) return false;
    const char key = rest[2];
    if (key == '1') {
        layout = Layout::Mardun;
        return true;
    }
    // The Mardun build knows no other layout: a Telvik file would be misread there.
    if (key == '5' && IsTelvik()) {
        layout = Layout::Telvik;
        return true;
    }
    return false;
}

// The shift is asked for only when the Telvik build reads a Mardun file. Mode 3 stays 3, mode 4
// becomes 5.
bool ReadTimers(LineReader& in, ProgramModel& m, bool shiftMardunModes) {
    for (auto& timer : m.gbytTimerParams) {
        for (int c = 0; c < kTimerColumns; ++c) {
            if (!in.Byte(timer[c])) return false;
        }
        // The Telvik build has one timing mode more (its mode 4): Mardun modes 4.. are Telvik 5..
        if (shiftMardunModes && timer[2] > 3) {
            // 255 has no successor in a byte and would wrap to mode 0, so the file is refused.
            if (timer[2] == 255) return false;
            ++timer[2];
        }
    }
    return true;
}

// A Mardun file fills columns 0 to 5 only; in the wider table the columns behind them keep what m
// came with.
bool ReadCounters(LineReader& in, ProgramModel& m, Layout layout) {
    if (layout == Layout::Telvik) return ReadRows(in, m.gbytCounterParams, kCounterColumns);
    if (layout == Layout::Mardun) return ReadRows(in, m.gbytCounterParams, 6);
    // Oldest: flags and four preset digits; the digits become digits 2 to 5 behind a leading
    // 0, and in the Telvik build pulses and display units become 00001.
    const int columns = Series().counterColumns;
    for (auto& counter : m.gbytCounterParams) {
        // Clears the row first, because the oldest layout supplies just five values and the shift
        // below also moves the columns behind them.
        for (int c = 0; c < columns; ++c) counter[c] = 0;
        for (int c = 0; c < 5; ++c) {
            if (!in.Byte(counter[c])) return false;
        }
        // Runs from the right so that each value is copied before it is overwritten. The file's 1
        // 2 3 4 5 becomes 1 0 2 3 4 5: the flags stay, the digits move one place.
        for (int c = columns - 1; c >= 2; --c) counter[c] = counter[c - 1];
        counter[1] = 0;
        if (columns == kCounterColumns) {
            counter[10] = 1;
            counter[15] = 1;
        }
    }
    return true;
}

bool ReadCompareCounters(LineReader& in, ProgramModel& m, Layout layout) {
    if (layout != Layout::Oldest) return ReadRows(in, m.gbytCompareParams, kCompareColumns);
    // Oldest: flags, four digits, operands, operator. The operator moves into bits 4 to 7 of
    // the flags, the digits become digits 2 to 5 behind a leading 0, the operands land in column 6.
    for (auto& p : m.gbytCompareParams) {
        for (int c = 0; c < kCompareColumns; ++c) {
            if (!in.Byte(p[c])) return false;
        }
        // Must come before the shift, which overwrites column 6. Flags 1 and operator 3 give 49;
        // an operator of 16 or more no longer fits the byte and fails the read.
        const int flags = p[0] | (p[6] * 16);
        if (flags > 255) return false;
        p[0] = static_cast<uint8_t>(flags);
        // From right to left, as for the counters. The row 1 2 3 4 5 7 3 ends as 49 0 2 3 4 5 7.
        for (int c = 6; c >= 2; --c) p[c] = p[c - 1];
        p[1] = 0;
    }
    return true;
}

}  // namespace

std::string DefFilePathIn(const std::string& programFolder) { return programFolder + "/def.txt"; }

// Reads the model given but takes edition and application version from the globals.
// gbytSoftTextUsed is not part of the file. The order of tables differs from that of the struct,
// and ReadProgramText depends on it.
std::string ProgramFileText(const ProgramModel& m) {
    const bool telvik = IsTelvik();
    std::string out;
    out.reserve(64 * 1024);
    out += "VERSION-";
    out += telvik ? kVersionTelvik : kVersionMardun;
    out += " : ";
    out += gstrAppVersion;
    EndLine(out);
    AppendNumber(out, m.gintModel);
    for (int16_t module : m.gintExtModules) AppendNumber(out, module);
    EndLine(out);
    AppendText(out, m.gstrProgramName, kLineBreakOtherText);
    AppendText(out, m.gstrProgramPath, kLineBreakOtherText);
    // The full grid is written, empty rungs included, since the reader expects every cell.
    for (int r = 0; r < kRungCount; ++r) AppendRow(out, &m.gintLadderCells[CellIndex(r, 0)], kRungCells);
    for (const auto& row : m.gbytTimeSwitchParams) AppendRow(out, row, kTimeSwitchColumns);
    for (const auto& row : m.gbytTimerParams) AppendRow(out, row, kTimerColumns);
    for (const auto& row : m.gbytCounterParams) AppendRow(out, row, telvik ? kCounterColumns : 6);
    for (const auto& row : m.gbytAnalogParams) AppendRow(out, row, telvik ? kAnalogColumns : 5);
    for (const auto& row : m.gbytCompareParams) AppendRow(out, row, kCompareColumns);
    // A Mardun file leaves out the hour meters, the analog scaling and the hour meter comments;
    // the reader skips the same three for that layout.
    if (telvik) {
        for (const auto& row : m.gbytHourMeterParams) AppendRow(out, row, kHourMeterColumns);
    }
    for (const auto& row : m.gbytSoftText) AppendRow(out, row, kSoftTextCells);
    if (telvik) {
        for (const auto& row : m.gbytAnalogScaling) AppendRow(out, row, kScalingColumns);
    }
    AppendTexts(out, m.gstrInputComments);
    AppendTexts(out, m.gstrInputCommentsA);
    AppendTexts(out, m.gstrInputCommentsB);
    AppendTexts(out, m.gstrInputCommentsC);
    AppendTexts(out, m.gstrOutputComments);
    AppendTexts(out, m.gstrOutputCommentsA);
    AppendTexts(out, m.gstrOutputCommentsB);
    AppendTexts(out, m.gstrOutputCommentsC);
    AppendTexts(out, m.gstrMarkerComments);
    AppendTexts(out, m.gstrTimerComments);
    AppendTexts(out, m.gstrCounterComments);
    AppendTexts(out, m.gstrAnalogComments);
    AppendTexts(out, m.gstrCompareComments);
    if (telvik) AppendTexts(out, m.gstrHourMeterComments);
    AppendTexts(out, m.gstrClockComments);
    AppendTexts(out, m.gstrKeyComments);
    AppendTexts(out, m.gstrSoftTextComments);
    for (const auto& s : m.gstrRungComments) AppendText(out, s, kLineBreakRungComment);
    AppendTexts(out, m.gstrProjectInfo);
    return out;
}

bool WriteProgramFile(const std::string& path) { return WriteProgramFile(path, gProgram); }

// The text is complete in memory before the file is written. On failure the user gets a message
// and the caller false. The modified flag is not touched here, so clearing it is up to the caller.
bool WriteProgramFile(const std::string& path, const ProgramModel& model, Durability durability) {
    const std::error_code error = WriteFileReplacing(path, ProgramFileText(model), durability);
    if (!error) return true;
    MsgBox(FileNotWrittenText(path, error, NotWritten::Saved), MsgButtons::Ok, MsgIcon::None, kApplicationTitle);
    return false;
}

std::string TextCutsWarning(const TextCuts& cuts) {
    std::string text = "Some texts of this file are longer than the program holds; they were shortened:";
    auto line = [&text](int count, const char* one, const char* many, const char* length) {
        // A kind of comment with nothing cut gets no line. Two cut rung comments give "2 rung
        // comments to", followed by the length allowed.
        if (count == 0) return;
        text += "\r\n" + std::to_string(count) + " " + (count == 1 ? one : many) + " to " + length;
    };
    const std::string rung = std::to_string(CommentLength(CommentKind::Rung)) + " characters";
    const std::string element = std::to_string(CommentLength(CommentKind::Element)) + " characters";
    line(cuts.rungComments, "rung comment", "rung comments", rung.c_str());
    line(cuts.elementComments, "element comment", "element comments", element.c_str());
    text += "\r\nThe file stays as it is until the program is saved.";
    return text;
}

// On failure m may be half filled, so a caller passes a scratch copy. Fields the layout does not
// hold keep the values m came with. A null cuts is allowed; the count then goes into a local.
bool ReadProgramText(std::string_view bytes, ProgramModel& m, bool takeStoredNameAndPath, TextCuts* cuts) {
    TextCuts counted;
    TextCuts& cut = cuts ? *cuts : counted;
    cut = {};
    if (bytes.size() > kMaxProjectFileBytes) return false;
    LineReader in(bytes);
    const size_t lineCount = in.LineCount();
    if (lineCount == 0) return false;
    // Files up to the limit have no compare counters and no comments for them, and fewer marker
    // comments. The line count is the only sign of this, as the test below does not look at the
    // version.
    const bool longFile = lineCount > static_cast<size_t>(kShortFileLineLimit);

    Layout layout;
    if (!LayoutOf(in.Line(0), layout)) return false;
    in.StartAt(layout == Layout::Oldest ? 0 : 1);

    int model;
    // The upper bound depends on the running edition, so a model number the edition does not know
    // fails the read.
    if (!in.Number(model) || model < 0 || model >= Series().modelCount) return false;
    int16_t modules[3];
    for (auto& module : modules) {
        int v;
        if (!in.Number(v) || (v != 0 && v != 1)) return false;
        module = static_cast<int16_t>(v);
    }
    m.gintModel = static_cast<int16_t>(model);
    for (int k = 0; k < 3; ++k) m.gintExtModules[k] = modules[k];

    std::string_view rawName, rawPath;
    // Both lines are read even when they are not wanted, because the ladder starts behind them.
    if (!in.Text(rawName) || !in.Text(rawPath)) return false;
    if (takeStoredNameAndPath) {
        std::string name = DecodeText(rawName, kLineBreakOtherText);
        std::string path = DecodeText(rawPath, kLineBreakOtherText);
        // Name and path are taken together or not at all. A pair that does not agree is no error:
        // the read goes on and m keeps its own.
        if (IsSafeStoredLocation(name, path)) {
            m.gstrProgramName = std::move(name);
            m.gstrProgramPath = std::move(path);
        }
    }

    // The cells are read in rung order as one stream of 3000 numbers.
    for (auto& cell : m.gintLadderCells) {
        int v;
        if (!in.Number(v)) return false;
        cell = static_cast<int16_t>(v);
    }

    const bool telvikLayout = layout == Layout::Telvik;
    if (!ReadRows(in, m.gbytTimeSwitchParams, kTimeSwitchColumns)) return false;
    if (!ReadTimers(in, m, layout == Layout::Mardun && IsTelvik())) return false;
    if (!ReadCounters(in, m, layout)) return false;
    // The column count follows the layout of the file, not the running edition: a Mardun file has
    // five analog columns in the Telvik build too.
    if (!ReadRows(in, m.gbytAnalogParams, telvikLayout ? kAnalogColumns : 5)) return false;
    if (longFile && !ReadCompareCounters(in, m, layout)) return false;
    if (telvikLayout && !ReadRows(in, m.gbytHourMeterParams, kHourMeterColumns)) return false;
    if (!ReadRows(in, m.gbytSoftText, kSoftTextCells)) return false;
    if (telvikLayout && !ReadRows(in, m.gbytAnalogScaling, kScalingColumns)) return false;

    // The number of marker comments must be exactly what the file holds; with a wrong one, every
    // text after them would land in the wrong field.
    const size_t markers = !longFile ? 16 : (layout == Layout::Oldest ? 32 : 64);
    // The calls below share this counter and run from left to right, stopping at the first
    // failure, so their order is the order in the file.
    int& c = cut.elementComments;
    if (!ReadComments(in, m.gstrInputComments, 8, c) || !ReadComments(in, m.gstrInputCommentsA, 8, c) ||
        !ReadComments(in, m.gstrInputCommentsB, 8, c) || !ReadComments(in, m.gstrInputCommentsC, 8, c) ||
        !ReadComments(in, m.gstrOutputComments, 4, c) || !ReadComments(in, m.gstrOutputCommentsA, 4, c) ||
        !ReadComments(in, m.gstrOutputCommentsB, 4, c) || !ReadComments(in, m.gstrOutputCommentsC, 4, c) ||
        !ReadComments(in, m.gstrMarkerComments, markers, c) || !ReadComments(in, m.gstrTimerComments, 16, c) ||
        !ReadComments(in, m.gstrCounterComments, 16, c) || !ReadComments(in, m.gstrAnalogComments, 12, c)) {
        return false;
    }
    if (longFile && !ReadComments(in, m.gstrCompareComments, 16, c)) return false;
    if (telvikLayout && !ReadComments(in, m.gstrHourMeterComments, 4, c)) return false;
    if (!ReadComments(in, m.gstrClockComments, 16, c) || !ReadComments(in, m.gstrKeyComments, 4, c) ||
        !ReadComments(in, m.gstrSoftTextComments, 16, c)) {
        return false;
    }
    for (auto& comment : m.gstrRungComments) {
        std::string_view raw;
        if (!in.Text(raw)) return false;
        comment = DecodeText(raw, kLineBreakRungComment);
        if (HoldCommentToLength(CommentKind::Rung, comment)) ++cut.rungComments;
    }
    // The project texts stay whole: the print footer shows the beginning of a longer one in its
    // box, keeps the rest and prints it.
    return ReadTexts(in, m.gstrProjectInfo, kProjectInfoCount);
}

bool ReadProgramFile(const std::string& path) {
    // Returns false so that callers can report and leave in one statement. The text 4226 falls
    // back to a fixed English one when it cannot be loaded.
    auto fail = [&path] {
        std::string text = TryLoadText(4226).value_or("Unable to open file.");
        MsgBox(text + path, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    };
    std::string bytes;
    FileReadOptions bounded;
    bounded.bound = kMaxProjectFileBytes;
    if (ReadRegularFile(path, bytes, bounded)) return fail();

    // Starts from the current program, so what the file does not supply carries over; a failed
    // read leaves gProgram untouched.
    ProgramModel scratch = gProgram;
    // Only the default file may set the program name and path; for another file the present ones
    // stay.
    const bool isDefFile = !gstrDefFilePath.empty() && path == gstrDefFilePath;
    TextCuts cuts;
    if (!ReadProgramText(bytes, scratch, isDefFile, &cuts)) return fail();
    gProgram = std::move(scratch);
    if (cuts.any()) MsgBox(TextCutsWarning(cuts), MsgButtons::Ok, MsgIcon::Exclamation);
    // Runs after the takeover, because the hook has no argument and can see the new model only
    // through gProgram.
    if (gProgramModelHooks.applyDeviceModel) gProgramModelHooks.applyDeviceModel();
    return true;
}

void ConvertOldElementNumbers() { ConvertOldElementNumbers(gProgram); }

// Visits every cell, whatever its column. That works for 49 to 64 because kind and coil codes
// start at 65 and connection cells at 128. So 49 becomes 210 and 64 becomes 225, 10 becomes 170
// and 24 becomes 184. The results lie outside both ranges, so a second run changes nothing.
void ConvertOldElementNumbers(ProgramModel& model) {
    for (auto& cell : model.gintLadderCells) {
        if (cell >= 49 && cell <= 64) {
            cell = static_cast<int16_t>(cell - 49 + 210);
        } else if (cell >= 10 && cell <= 24) {
            cell = static_cast<int16_t>(cell - 10 + 170);
        }
    }
}

bool IsLoadableFileVersion(const std::string& path) {
    // Only the first line counts: a larger file is read to the bound, its first line judged.
    std::string bytes;
    FileReadOptions bounded;
    // One byte more than the limit, so that a first line running past the limit can be told from
    // one that just reaches it.
    bounded.bound = kMaxProjectFileBytes + 1;
    bounded.beyond = BeyondBound::Cut;
    if (ReadRegularFile(path, bytes, bounded)) return false;
    if (bytes.empty()) return false;  // nothing to read: the read fails
    std::string line = bytes.substr(0, bytes.find('\n'));
    if (line.size() > kMaxProjectFileBytes) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("VERSION") == std::string::npos) return true;
    for (size_t at; (at = line.find("VERSION-")) != std::string::npos;) line.erase(at, 8);
    // The same character LayoutOf tests, but only '1' is accepted, whichever edition is running.
    return line.size() >= 3 && line[2] == '1';
}

// An empty notice in the result means that the name has no old extension and both name and path
// are unchanged. The comparison is case-sensitive.
SendFileTarget SendFileTargetOf(const std::string& programName, const std::string& programPath) {
    SendFileTarget target{programPath, programName, {}};
    auto endsWith = [](const std::string& s, std::string_view tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    };
    const std::string_view current = Series().projectExtension.substr(1);  // "lx4" / "lx3"
    std::string_view old;
    if (endsWith(programName, "lx2")) {
        old = "lx2";
    } else if (IsTelvik() && endsWith(programName, "lx3")) {
        old = "lx3";
    } else {
        return target;
    }
    target.notice = "This file is in old format(." + std::string(old) +
                    "). The file will now be saved in new file format(." + std::string(current) +
                    ")\r\nOriginal file will not be changed ";
    target.name.replace(target.name.size() - 3, 3, current);
    // The path is changed only if it ends in the same old extension; otherwise it stays as given
    // while the name still changes. For Telvik, "pump.lx2" becomes "pump.lx4".
    if (endsWith(target.path, old)) target.path.replace(target.path.size() - 3, 3, current);
    return target;
}

}  // namespace lumora
