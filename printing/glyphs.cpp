/*
 * Draws the glyphs from dot patterns held in the code, and writes or reads the glyph table as
 * text. GlyphOf chooses the drawing for a cell code, and the Put helpers set dots in the grid it
 * passes them, so that a letter and its bar can be laid over each other. BuildGlyphTable flattens
 * the grids into one list of values, which GlyphFileText turns into text and WriteGlyphFile saves.
 * ReadGlyphFile goes the other way and takes any values of the right range, not only those built
 * here.
 */
#include "printing/glyphs.h"

#include "model/program_model.h"
#include "platform/durable_file.h"
#include "platform/file_reader.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace lumora {
namespace {

using Glyph = std::array<std::array<bool, kGlyphColumns>, kGlyphRows>;

// Letters and digits of five by seven dots.
struct Letter {
    char ch;
    const char* rows[7];
};

// The largest glyph file read: the table's 23017 values take some 160 KB, with room to spare.
constexpr std::size_t kGlyphFileBound = 16u * 1024u * 1024u;

// PutLetter searches this table by character, so the order of the entries does not matter. Each
// row string needs five characters, because they are read by index.
constexpr Letter kLetters[] = {
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};

// Small digits of three by five dots, for the element numbers.
constexpr const char* kSmallDigits[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
    {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
};

// Pictures of their own: the time-switch clock and the coil modes.
constexpr const char* kClock[kGlyphRows] = {".......", ".......", "..###..", ".#.#..#", "#..#..#", "#..##.#",
                                            "#.....#", ".#...#.", "..###..", ".......", ".......", "......."};
constexpr const char* kCoil[kGlyphRows] = {".......", ".......", ".#...#.", "#.....#", "#.....#", "#.....#",
                                           "#.....#", "#.....#", ".#...#.", ".......", ".......", "......."};
// Differs from kCoil only in its first and last drawn rows, which reach the outer columns and give
// square corners.
constexpr const char* kLevel[kGlyphRows] = {".......", ".......", "##...##", "#.....#", "#.....#", "#.....#",
                                            "#.....#", "#.....#", "##...##", ".......", ".......", "......."};

constexpr int kLetterTop = 2;  // letters and digits stand on rows 2 to 8
constexpr int kWireRow = 5;    // wires run through the middle of a cell
// Column 3 is the exact middle of columns 0 to 6. Twelve rows have no middle one, so row 5 has
// five rows above it and six below.
constexpr int kWireColumn = 3;

// Dots outside the cell are dropped. Dots are only ever set, never cleared, so the parts of a
// glyph can be drawn in any order.
void Put(Glyph& g, int row, int column) {
    if (row >= 0 && row < kGlyphRows && column >= 0 && column < kGlyphColumns) g[row][column] = true;
}

// Draws from column 1, which leaves columns 0 and 6 blank as a gap to the neighbouring cells. The
// top row of 'A', ".###.", sets columns 2 to 4 of row 2. A character missing from kLetters leaves
// the glyph as it was.
void PutLetter(Glyph& g, char ch) {
    for (const Letter& l : kLetters)
        if (l.ch == ch)
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (l.rows[r][c] == '#') Put(g, kLetterTop + r, 1 + c);
}

// The parameter type accepts only arrays of exactly kGlyphRows rows, so a picture of another
// height does not compile. The width is not checked that way: each row must hold kGlyphColumns
// characters.
void PutPicture(Glyph& g, const char* const (&rows)[kGlyphRows]) {
    for (int r = 0; r < kGlyphRows; ++r)
        for (int c = 0; c < kGlyphColumns; ++c)
            if (rows[r][c] == '#') Put(g, r, c);
}

// The digit must be 0 to 9, since it indexes kSmallDigits directly. The five rows land on rows 3
// to 7, centred on the wire row.
void PutSmallDigit(Glyph& g, int digit, int left) {
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            if (kSmallDigits[digit][r][c] == '#') Put(g, 3 + r, left + c);
}

// The bar over an inverted contact's letter, the mark under a retentive coil's.
void PutBar(Glyph& g) {
    for (int c = 1; c <= 5; ++c) Put(g, 0, c);
}
// Row 10 leaves row 9 blank below a letter or the level picture, both of which end on row 8.
// Unlike the bar, the mark spans the full cell width.
void PutUnderline(Glyph& g) {
    for (int c = 0; c < kGlyphColumns; ++c) Put(g, 10, c);
}

// Each bit is one arm from the cell's edge to the centre dot: 1 left, 2 up, 4 right, 8 down. Every
// arm includes the centre, so arms join there, and they reach the edge to meet the next cell's
// wire. Code 133 gives 133 - 128 = 5 = 1 + 4, an unbroken horizontal line.
void PutWires(Glyph& g, int bits) {
    if (bits & 1)
        for (int c = 0; c <= kWireColumn; ++c) Put(g, kWireRow, c);
    if (bits & 4)
        for (int c = kWireColumn; c < kGlyphColumns; ++c) Put(g, kWireRow, c);
    if (bits & 2)
        for (int r = 0; r <= kWireRow; ++r) Put(g, r, kWireColumn);
    if (bits & 8)
        for (int r = kWireRow; r < kGlyphRows; ++r) Put(g, r, kWireColumn);
}

// The first matching branch decides the drawing. A code that no branch matches keeps the empty
// grid, so every code from 0 to kGlyphCount - 1 has a glyph, if only a blank one.
Glyph GlyphOf(int code) {
    Glyph g{};
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
        PutLetter(g, static_cast<char>(code));
    } else if (code >= 'A' + 26 && code <= 'Z' + 26) {
        // The 26 codes directly after 'Z' repeat the alphabet with a bar: 91 is a barred 'A', 116
        // a barred 'Z'.
        PutLetter(g, static_cast<char>(code - 26));  // inverted contact
        PutBar(g);
    } else if (code == 128) {
        Put(g, kWireRow, kWireColumn);  // an empty cell: one dot keeps the grid readable
    } else if (code > 128 && code < 144) {
        PutWires(g, code - 128);  // connection pieces; 133 is the joining link
    } else if (code == kKindTimeSwitch || code == kKindTimeSwitchNC) {
        PutPicture(g, kClock);
        if (code == kKindTimeSwitchNC) PutBar(g);
    } else if (code == kCoilContactor) {
        PutPicture(g, kCoil);
    } else if (code == kCoilLevel || code == kCoilLevelRetentive) {
        PutPicture(g, kLevel);
        if (code == kCoilLevelRetentive) PutUnderline(g);
    } else if (code == kCoilSetRetentive || code == kCoilResetRetentive) {
        PutLetter(g, code == kCoilSetRetentive ? 'S' : 'R');
        PutUnderline(g);
    } else if (code >= 210 && code <= 273) {
        // Code 210 gives 1 and code 273 gives 64, so there are at most two digits to draw.
        const int n = code - 209;
        if (n < 10) {
            // A single digit takes columns 2 to 4, the middle of the cell.
            PutSmallDigit(g, n, 2);
        } else {
            // Tens fill columns 0 to 2 and ones columns 4 to 6, with column 3 as the gap. Code 221
            // gives 12: a 1 on the left, a 2 on the right.
            PutSmallDigit(g, n / 10, 0);
            PutSmallDigit(g, n % 10, 4);
        }
    }
    return g;
}

}  // namespace

// The glyphs fill 274 * 84 = 23016 values, one fewer than the table holds, so the last value keeps
// its initial 0. The dot at row 2, column 3 of glyph 1 lands at 84 + 14 + 3 = 101.
std::vector<int16_t> BuildGlyphTable() {
    std::vector<int16_t> table(kGlyphTableSize, 0);
    for (int code = 0; code < kGlyphCount; ++code) {
        const Glyph g = GlyphOf(code);
        for (int r = 0; r < kGlyphRows; ++r)
            for (int c = 0; c < kGlyphColumns; ++c) table[kGlyphDots * code + kGlyphColumns * r + c] = g[r][c] ? 1 : 0;
    }
    return table;
}

std::string GlyphFileText() {
    const std::vector<int16_t> table = BuildGlyphTable();
    std::string text;
    // Each value takes a digit and a separator, and each of the 275 line ends takes one character
    // more, so the extra 1000 covers them without a reallocation.
    text.reserve(table.size() * 2 + 1000);
    for (std::size_t i = 0; i < table.size(); ++i) {
        text += std::to_string(table[i]);
        // The second condition is for the final value, which stands alone on its line because
        // 23016 values already fill 274 whole lines.
        const bool lineEnd = (i + 1) % kGlyphDots == 0 || i + 1 == table.size();
        text += lineEnd ? "\r\n" : ",";
    }
    return text;
}

// A true result from WriteFileReplacing means failure, hence the negation.
bool WriteGlyphFile(const std::string& path) { return !WriteFileReplacing(path, GlyphFileText()); }

// Values are gathered in a local vector and moved into `table` only once all are read, so a throw
// leaves the caller's table unchanged. Reading stops after kGlyphTableSize values, and whatever
// text follows them is not examined.
void ReadGlyphFile(const std::string& path, std::vector<int16_t>& table) {
    // A glyph file is a few dozen kilobytes; anything far larger is not one.
    FileReadOptions bounded;
    bounded.bound = kGlyphFileBound;
    std::string text;
    if (const std::error_code error = ReadRegularFile(path, text, bounded)) {
        if (error == std::errc::no_such_file_or_directory) throw std::runtime_error("File not found: " + path);
        throw std::runtime_error("The file " + path + " cannot be read: " + error.message());
    }
    std::vector<int16_t> values;
    values.reserve(kGlyphTableSize);
    std::size_t i = 0;
    while (values.size() < static_cast<std::size_t>(kGlyphTableSize)) {
        // Skip separators: blanks, commas and line ends.
        while (i < text.size() && (text[i] == ',' || std::isspace(static_cast<unsigned char>(text[i])))) ++i;
        // A run of separators counts as one, so "1,,0" holds two values and not an empty one
        // between them. Running out of text here means too few values.
        if (i >= text.size()) throw std::runtime_error("Input past end of file: " + path);
        std::size_t end = i;
        while (end < text.size() && text[end] != ',' && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        const std::string token = text.substr(i, end - i);
        char* stop = nullptr;
        const long value = std::strtol(token.c_str(), &stop, 10);
        if (token.empty() || *stop != '\0') throw std::runtime_error("Type mismatch in " + path);
        // Checked before the narrowing cast, which would turn 40000 into -25536. Numbers too large
        // even for long are caught as well, because strtol returns the nearest limit of long for
        // them.
        if (value < -32768 || value > 32767) throw std::runtime_error("Overflow in " + path);
        values.push_back(static_cast<int16_t>(value));
        i = end;
    }
    table = std::move(values);
}

}  // namespace lumora
