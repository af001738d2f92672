// Display emulation: the 4 x 12 screen buffer, the cursor, the ladder window and the
// emulated LCD controller that paints the dots on the host's surface.
#include <cstring>

#include "simkel/simkel_state.h"

namespace lumora::simkel {

namespace {
// Our own glyphs. Five-dot rows (bit 4 the left dot), seven rows from the top; drawn in
// the device's square style.
struct Rows5 {
    // The code is the index into the font, not only ASCII: the device glyphs use codes up to 245.
    // The order of entries does not matter, because MakeFont places each one by this value.
    uint8_t c;
    uint8_t r[7];
};
// A code with no entry here and none made by MakeFont keeps all-zero columns and draws as an empty
// cell. The device blank 128 and cursor glyph 1 both rely on that.
constexpr Rows5 kAscii[] = {
    {' ', {0x10, 0x08, 0x04, 0x02, 0x04, 0x08, 0x10}},  // 32 draws the right-pointing mark
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'"', {0x0A, 0x0A, 0, 0, 0, 0, 0}},
    {'#', {0x0A, 0x1F, 0x0A, 0x0A, 0x0A, 0x1F, 0x0A}},
    {'$', {0x04, 0x1F, 0x14, 0x1F, 0x05, 0x1F, 0x04}},
    {'%', {0x19, 0x19, 0x02, 0x04, 0x08, 0x13, 0x13}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {'\'', {0x04, 0x04, 0, 0, 0, 0, 0}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'*', {0x00, 0x15, 0x0E, 0x1F, 0x0E, 0x15, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {',', {0, 0, 0, 0, 0x04, 0x04, 0x08}},
    {'-', {0, 0, 0, 0x1F, 0, 0, 0}},
    {'.', {0, 0, 0, 0, 0, 0, 0x04}},
    {'/', {0x01, 0x01, 0x02, 0x04, 0x08, 0x10, 0x10}},
    {'0', {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x1F, 0x01, 0x01, 0x1F, 0x10, 0x10, 0x1F}},
    {'3', {0x1F, 0x01, 0x01, 0x0F, 0x01, 0x01, 0x1F}},
    {'4', {0x11, 0x11, 0x11, 0x1F, 0x01, 0x01, 0x01}},
    {'5', {0x1F, 0x10, 0x10, 0x1F, 0x01, 0x01, 0x1F}},
    {'6', {0x1F, 0x10, 0x10, 0x1F, 0x11, 0x11, 0x1F}},
    {'7', {0x1F, 0x01, 0x01, 0x02, 0x04, 0x04, 0x04}},
    {'8', {0x1F, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x1F}},
    {'9', {0x1F, 0x11, 0x11, 0x1F, 0x01, 0x01, 0x1F}},
    {':', {0, 0x04, 0, 0, 0, 0x04, 0}},
    {';', {0, 0x04, 0, 0, 0x04, 0x04, 0x08}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'=', {0, 0, 0x1F, 0, 0x1F, 0, 0}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'?', {0x1F, 0x01, 0x01, 0x07, 0x04, 0x00, 0x04}},
    {'@', {0x1F, 0x11, 0x17, 0x15, 0x17, 0x10, 0x1F}},
    {'A', {0x1F, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x1F, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x1F, 0x10, 0x10, 0x17, 0x11, 0x11, 0x1F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x01, 0x01, 0x01, 0x01, 0x11, 0x11, 0x1F}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1F, 0x11, 0x11, 0x1F, 0x10, 0x10, 0x10}},
    {'Q', {0x1F, 0x11, 0x11, 0x11, 0x15, 0x13, 0x1F}},
    {'R', {0x1F, 0x11, 0x11, 0x1F, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}},
    {'\\', {0x10, 0x10, 0x08, 0x04, 0x02, 0x01, 0x01}},
    {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
    {'^', {0x04, 0x0A, 0x11, 0, 0, 0, 0}},
    {'_', {0, 0, 0, 0, 0, 0, 0x1F}},
    {'`', {0x08, 0x04, 0, 0, 0, 0, 0}},
    {'{', {0x06, 0x04, 0x04, 0x08, 0x04, 0x04, 0x06}},
    {'|', {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'}', {0x0C, 0x04, 0x04, 0x02, 0x04, 0x04, 0x0C}},
    {'~', {0, 0, 0x08, 0x15, 0x02, 0, 0}},
    {127, {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}},
    // device glyphs
    {0, {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}},  // solid block (cursor)
    {2, {0x00, 0x10, 0x18, 0x14, 0x12, 0x11, 0x1F}},  // arrow pieces, outline and filled
    {8, {0x00, 0x10, 0x18, 0x1C, 0x1E, 0x1F, 0x1F}},
    {4, {0x1F, 0x11, 0x12, 0x14, 0x18, 0x10, 0x00}},
    {6, {0x1F, 0x1F, 0x1E, 0x1C, 0x18, 0x10, 0x00}},
    {5, {0x1F, 0x11, 0x09, 0x05, 0x03, 0x01, 0x00}},
    {7, {0x1F, 0x1F, 0x0F, 0x07, 0x03, 0x01, 0x00}},
    {3, {0x00, 0x01, 0x03, 0x05, 0x09, 0x11, 0x1F}},
    {150, {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x1F}},
    {26, {0x0E, 0x11, 0x11, 0x1F, 0x1B, 0x1B, 0x1F}},   // padlock closed: password on
    {27, {0x0E, 0x01, 0x01, 0x1F, 0x1B, 0x1B, 0x1F}},   // padlock open: password off
    {28, {0x00, 0x04, 0x06, 0x1F, 0x06, 0x04, 0x00}},   // small arrow
    {29, {0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00}},   // separator of hours and minutes
    {30, {0x08, 0x04, 0x02, 0x04, 0x08, 0x00, 0x1F}},   // >=
    {31, {0x02, 0x04, 0x08, 0x04, 0x02, 0x00, 0x1F}},   // <=
    {146, {0x0E, 0x15, 0x15, 0x17, 0x11, 0x11, 0x0E}},  // time switch (a clock face)
    {156, {0x0E, 0x1B, 0x1B, 0x19, 0x1F, 0x1F, 0x0E}},  // time switch, normally closed
    {147, {0x00, 0x0E, 0x1F, 0x1F, 0x1F, 0x0E, 0x00}},  // rung true
    {148, {0x0A, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0A}},  // contactor coil ( )
    {149, {0x0A, 0x11, 0x15, 0x15, 0x15, 0x11, 0x0A}},  // remote-control coil
    {154, {0x02, 0x04, 0x1B, 0x00, 0x1B, 0x04, 0x02}},  // <>
    {244, {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F}},  // element on
    {245, {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F}},  // element off
};

// Three-dot digits of the element-number glyphs (bit 2 the left dot, five rows).
constexpr uint8_t kSmallDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7},
                                         {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2},
                                         {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// Turns dot rows into the font's form: seven bytes per glyph, one per column, with bit 0 the top
// dot. The picked rows are stacked from firstRow down, so firstRow + count must not pass 8. For
// 'L', the leftmost dot is set in all seven rows, giving 0x7F, and the other four columns hold
// only the bottom dot, 0x40.
constexpr void PutRows5(std::array<uint8_t, 322 * 7>& f, int g, const uint8_t* rows, int firstRow, const int* pick,
                        int count) {
    for (int c = 0; c < 5; ++c) {
        uint8_t col = 0;
        for (int i = 0; i < count; ++i)
            if (rows[pick[i]] & (0x10 >> c)) col = static_cast<uint8_t>(col | (1u << (firstRow + i)));
        // The five dots go to columns 1 to 5; columns 0 and 6 stay zero and keep neighbouring
        // letters apart.
        f[static_cast<size_t>(7 * g + 1 + c)] = col;
    }
}

// Runs at compile time, so an index outside the array stops the build. The table glyphs have to be
// placed first, since the inverted A, B and C are made from columns already in the array.
constexpr std::array<uint8_t, 322 * 7> MakeFont() {
    std::array<uint8_t, 322 * 7> f{};
    const int all[7] = {0, 1, 2, 3, 4, 5, 6};
    // Drops rows 1 and 5 of a capital. Drawn from row 2, the five left fill rows 2 to 6 and stand
    // on the same base line as the capitals.
    const int small[5] = {0, 2, 3, 4, 6};
    for (const Rows5& g : kAscii) PutRows5(f, g.c, g.r, 0, all, 7);
    // Lower-case letters: small capitals of the upper-case glyphs.
    for (int c = 'a'; c <= 'z'; ++c)
        for (const Rows5& g : kAscii)
            if (g.c == c - 32) PutRows5(f, c, g.r, 2, small, 5);
    // Inverted A, B, C: fitted extension modules.
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 7; ++b)
            f[static_cast<size_t>(7 * (151 + i) + b)] =
                static_cast<uint8_t>(f[static_cast<size_t>(7 * ('A' + i) + b)] ^ 0x7F);
    // Wire pieces 129..143: bits 1 left, 2 up, 4 right, 8 down, joined in the middle.
    for (int bits = 1; bits < 16; ++bits) {
        // For example, bits 5 (left and right) give glyph 133, a line through all seven columns.
        int g = 128 + bits;
        for (int c = 0; c < 7; ++c) {
            uint8_t col = 0;
            // Column 3 belongs to both the left and the right arm, so any two arms meet there
            // without a gap.
            if ((bits & 1) && c <= 3) col |= 0x08;
            if ((bits & 4) && c >= 3) col |= 0x08;
            if (c == 3 && (bits & 2)) col |= 0x0F;
            // The lower arm runs on to bit 7, the eighth dot row, which the other glyphs leave
            // empty. That lets a vertical wire reach the cell below.
            if (c == 3 && (bits & 8)) col |= 0xF8;
            f[static_cast<size_t>(7 * g + c)] = col;
        }
    }
    // Two-digit element numbers 1..64, normal and on-form (inverted).
    for (int n = 1; n <= 64; ++n) {
        // The numbers sit in split ranges: normal 210..241 and 256..287, on-form 170..201 and
        // 290..321. The last code, 321, sets the font size of 322. RenderLadderWindow repeats
        // these formulas, so both places must change together.
        int normal = n <= 32 ? 209 + n : 223 + n;
        int on = n <= 32 ? 169 + n : 257 + n;
        for (int c = 0; c < 7; ++c) {
            uint8_t col = 0;
            // Columns 0 to 2 hold the tens, column 3 is the gap and 4 to 6 hold the units. Numbers
            // below 10 get a leading zero, so 7 reads 07. In the gap digit is -1, which also keeps
            // the negative dc out of the shift below.
            int digit = c < 3 ? n / 10 : c > 3 ? n % 10 : -1;
            int dc = c < 3 ? c : c - 4;
            if (digit >= 0)
                for (int r = 0; r < 5; ++r)
                    if (kSmallDigits[digit][r] & (4 >> dc)) col = static_cast<uint8_t>(col | (1u << (r + 1)));
            f[static_cast<size_t>(7 * normal + c)] = col;
            f[static_cast<size_t>(7 * on + c)] = static_cast<uint8_t>(col ^ 0x7F);
        }
    }
    return f;
}
constexpr std::array<uint8_t, 322 * 7> kFont = MakeFont();

// Gates LcdCommand and LcdData: in the other modes both drop their bytes, while the screen buffer
// is still kept up to date.
bool LcdModel() { return gFw.SimulatorMode < 2; }
}  // namespace

// Positions off the 4 x 12 screen are ignored. The covered glyph is not updated here; ToggleCursor
// copes because it restores only a cell that still shows a cursor glyph.
void PutCell(int row, int col, uint16_t glyph) {
    if (row >= 0 && row < 4 && col >= 0 && col < 12) gFw.ScreenBuffer[row * 12 + col] = glyph;
}

// Called after the whole screen is rewritten. Without it, a new screen with glyph 0, 1 or 28 in
// the remembered cell would get the old screen's glyph there at the next cursor-off phase.
void TakeCoveredGlyph() { gFw.covered = gFw.ScreenBuffer[gFw.remRow * 12 + gFw.remCol]; }

// Fills all 48 cells: byte 13 ends a row, byte 0 ends the text, and what is left becomes blank
// 128. Neither byte can therefore be shown as a glyph through this path.
void ShowBytes(const uint8_t* text) {
    size_t i = 0;
    bool ended = false;
    for (int row = 0; row < 4; ++row) {
        bool rowEnded = false;
        for (int col = 0; col < 12; ++col) {
            // At most one 13 is taken per row, so two in a row leave an empty row between. A 13
            // right after twelve full cells is met at the start of the next row and blanks that
            // one.
            if (!ended && !rowEnded && text[i] == 13) {
                ++i;
                rowEnded = true;
            }
            if (!ended && text[i] == 0) ended = true;
            uint16_t v = 128;
            if (!ended && !rowEnded) v = text[i++];
            gFw.ScreenBuffer[row * 12 + col] = v;
        }
    }
    TakeCoveredGlyph();
}

// Device texts in the source: a blank is the device blank 128, '~' stands for glyph 32.
void ShowText(const char* text) {
    // Text is cut at 127 bytes, which leaves room for the closing zero ShowBytes stops at.
    uint8_t buf[128];
    size_t n = 0;
    for (; text[n] && n < sizeof buf - 1; ++n) {
        uint8_t c = static_cast<uint8_t>(text[n]);
        buf[n] = c == ' ' ? 128 : c == '~' ? 32 : c;
    }
    buf[n] = 0;
    ShowBytes(buf);
}

// One half of a blink: a non-zero phase saves the glyph under the cursor and draws the cursor, a
// zero phase puts the glyph back. BlinkCursor flips the phase before each call, so the halves
// alternate.
void ToggleCursor() {
    if (gFw.blinkPhase) {
        // The position is remembered because the cursor may move while it is shown; the off phase
        // must restore the cell that was drawn on, not the new one.
        gFw.remRow = gFw.cursorRow < 4 ? gFw.cursorRow : 0;
        gFw.remCol = gFw.cursorCol < 12 ? gFw.cursorCol : 0;
        uint16_t& cell = gFw.ScreenBuffer[gFw.remRow * 12 + gFw.remCol];
        gFw.covered = cell;
        switch (gFw.cursorStyle) {
            case 0:
                cell = 0;
                break;
            case 1:
                cell = 1;
                // Glyph 1 has no dots in the font, so this style blinks the character itself on
                // and off.
                break;
            case 2:
                cell = 28;
                break;
            default:
                break;
        }
    } else {
        uint16_t& cell = gFw.ScreenBuffer[gFw.remRow * 12 + gFw.remCol];
        // If something else was written to the cell meanwhile, it is no longer a cursor glyph and
        // the newer content stays.
        if (cell == 0 || cell == 1 || cell == 28) cell = gFw.covered;
    }
}

void BlinkCursor() {
    if (gFw.counter100 >= 6) {
        gFw.counter100 = 0;
        gFw.blinkPhase = gFw.blinkPhase ? 0 : 0xFFFF;
        ToggleCursor();
    }
}

// Each rung is 12 program bytes, one per screen cell. Kind and number pairs start at columns 0, 3,
// 6 and 10, the last being the coil, whose function is in column 9. Rungs past the end of the
// program show as blanks.
void RenderLadderWindow() {
    const bool running = gFw.runFlags & 1;
    for (int r = 0; r < 4; ++r) {
        int rung = gFw.topRung + r;
        auto cell = [&](int c) -> uint8_t { return rung < kRungs ? gFw.prog[rung * 12 + c] : 128; };
        uint16_t* out = gFw.ScreenBuffer + r * 12;
        // The raw bytes go out first, so wires and blanks need no further work. The decisions
        // below read the program again through cell(), not the cells already replaced.
        for (int c = 0; c < 12; ++c) out[c] = cell(c);
        for (int c : {0, 3, 6, 10}) {
            uint8_t k = cell(c);
            uint8_t n = cell(c + 1);
            if (k >= 128) continue;  // empty or wire: shown unchanged, with the byte after it
            if (k >= KindRowCount() || n < 1 || n > 64) {
                out[c] = '?';
                out[c + 1] = '?';
                continue;
            }
            out[c] = ElementKindTable[k].Code;
            bool on = false;
            if (running) {
                // A coil lights by its rung, and only within the rungs in use; a contact lights by
                // its kind and number.
                if (c == 10)
                    on = rung < gFw.usedRungs && gFw.CoilValue[rung];
                else
                    on = ContactState(k, n);
            }
            // Number 12 gives glyph 221, or 181 when on; number 40 gives 263, or 297 when on.
            out[c + 1] = static_cast<uint16_t>(on ? (n <= 32 ? 169 + n : 257 + n) : (n <= 32 ? 209 + n : 223 + n));
        }
        // Uses the program's own bytes, so the function is drawn even where a bad number turned
        // the coil into question marks. A function byte of 128 or more stays as copied.
        uint8_t coilKind = cell(10), fn = cell(9);
        if (coilKind < KindRowCount() && fn < 128) {
            const size_t idx = ElementKindTable[coilKind].CoilGlyphOffset + CoilFunctionOf(coilKind, fn);
            if (idx < CoilGlyphs.size()) out[9] = CoilGlyphs[idx];
        }
    }
    TakeCoveredGlyph();
}

// Draws one bar of a seven-segment digit in a box 6 wide and 12 high, in the pen LcdData has just
// set. The order is upper left, middle, lower left, bottom, lower right, upper right, top.
void DrawSegment(int x, int y, int s) {
    static const int8_t seg[7][4] = {{0, 2, 0, 4},  {2, 6, 4, 6}, {0, 8, 0, 10}, {2, 12, 4, 12},
                                     {6, 8, 6, 10}, {6, 2, 6, 4}, {2, 0, 4, 0}};
    if (s < 0 || s > 6) return;
    DrawLine(x + seg[s][0], y + seg[s][1], x + seg[s][2], y + seg[s][3], gHost.pen);
}

// Acts only on the page and the two column-nibble commands; every other byte is ignored.
void LcdCommand(uint8_t b) {
    if (!LcdModel()) return;
    if (b >= 0xB0 && b <= 0xBF) {
        uint8_t page = b & 0x0F;
        // Row base 0 marks the icon page for LcdData. Text pages start at 8 so that they cannot be
        // mistaken for it: page 0 gives 8 and page 3 gives 32.
        gHost.lcdRowBase = page == 8 ? 0 : static_cast<uint8_t>((page + 1) * 8);
    } else if (b >= 0x10 && b <= 0x1F) {
        gHost.lcdColumn = static_cast<uint8_t>((gHost.lcdColumn & 0x0F) | ((b & 0x0F) << 4));
    } else if (b <= 0x0F) {
        gHost.lcdColumn = static_cast<uint8_t>((gHost.lcdColumn & 0xF0) | b);
    }
}

void LcdData(uint8_t d) {
    if (!LcdModel()) return;
    const uint8_t column = gHost.lcdColumn;
    // The column advances for each byte, even one that paints nothing, so senders can stream
    // without addressing every byte.
    gHost.lcdColumn = static_cast<uint8_t>(column + 1);
    if (gHost.lcdRowBase != 0) {
        // Dots are spread by 1.6: column 16 lands on x 20. Columns 0 to 3 come out negative, wrap
        // to large unsigned values and are dropped by the same test as those past the right edge.
        uint16_t x = static_cast<uint16_t>(-5 + static_cast<int>(1.6 * column));
        if (x > 156) return;
        for (int i = 0; i < 8; ++i) {
            int y = static_cast<int>(gHost.lcdRowBase * 1.6 + 125 + static_cast<int>(1.6 * i));
            SetPixel(x, y, (d >> i) & 1 ? kBlack : kGreen);
        }
        return;
    }
    // A zero byte redraws the segment in green, which wipes it.
    gHost.pen = d ? kWhite : kGreen;
    const int ox = gHost.originX, oy = gHost.originY - 5;
    if (column >= 91 && column <= 97) {
        DrawSegment(ox + 130, oy, column - 91);
    } else if (column >= 99 && column <= 105) {
        // The middle digit's segments arrive rotated by two: columns 99 and 100 are segments 5 and
        // 6, and 101 to 105 are 0 to 4.
        DrawSegment(ox + 140, oy, column <= 100 ? column - 94 : column - 101);
    } else if (column >= 106 && column <= 112) {
        DrawSegment(ox + 150, oy, column - 106);
    }
}

// Sets the column to 16, where the 84 bytes of a text row (12 cells of 7 columns) begin.
static void PageAddress(int page) {
    LcdCommand(static_cast<uint8_t>(0xB0 + page));
    LcdCommand(0x11);
    LcdCommand(0x00);
}

// The address must be reset with the step, because step 0 sends glyph data without addressing a
// page first.
void ResetRefresh() {
    gHost.refreshStep = 0;
    PageAddress(0);
}

// A full refresh takes twelve calls: steps 0 to 7 alternate between a text row and the zeros after
// it, and steps 8 to 11 send seven icon bytes each. Each step continues at the address the one
// before left.
void LcdRefreshStep() {
    int step = gHost.refreshStep;
    if (step < 8) {
        int page = step / 2;
        if (step % 2 == 0) {
            for (int c = 0; c < 12; ++c) {
                uint16_t g = gFw.ScreenBuffer[page * 12 + c];
                if (g >= 322) g = 128;
                for (int b = 0; b < 7; ++b) LcdData(kFont[static_cast<size_t>(7 * g + b)]);
            }
        } else {
            // These follow from column 100; only the first two still fall on the surface and clear
            // its right edge.
            for (int i = 0; i < 84; ++i) LcdData(0);
            if (page < 3) {
                PageAddress(page + 1);
            } else {
                // Selects the icon page at column 0x56, which is 86, so the 28 icon bytes cover
                // columns 86 to 113 and include all three digits.
                LcdCommand(0xB8);
                LcdCommand(0x15);
                LcdCommand(0x06);
            }
        }
        gHost.refreshStep = step + 1;
        return;
    }
    int part = step - 8;
    for (int i = 0; i < 7; ++i) LcdData(gFw.IconRow[part * 7 + i]);
    if (part < 3) {
        gHost.refreshStep = step + 1;
        return;
    }
    gHost.refreshStep = 0;
    // None of these bytes is a page or column command, so LcdCommand ignores them; the PageAddress
    // call after them is what readies the next round.
    for (uint8_t b : {0xA2, 0xA1, 0xC8, 0x26, 0x81, 0x20, 0x2F}) LcdCommand(b);
    PageAddress(0);
}

}  // namespace lumora::simkel
