// The constant tables of the parameter screens: screen types, field descriptors and the
// option texts.
#include "simkel/simkel_state.h"

namespace lumora::simkel {

namespace {
// Supplies the constant data behind the parameter screens: a background text and a list of fields
// laid over it. ParameterScreenTable joins the two by position, together with the number of fields
// to use. A field gives its row and column, its limits and, where the value appears as words, an
// offset and a length into OptionTexts. The text of a plain value starts at offset + value *
// length + 1: baud value 4 is read from 119 + 4 * 4 + 1 = 136, which holds 0600.
constexpr uint8_t L = 0x80;  // live field
// Packs a condition number under the 0x40 mark, so n has to stay below 0x40 or it would spill into
// the mark and the live bit. If(3) is 0x43, and L | If(4) is 0xC4.
constexpr uint8_t If(int n) { return static_cast<uint8_t>(0x40 | n); }
// Column in the low four bits, variant above them: CV(4, 2) is 4 | 0x20 = 0x24. The variant lets
// several rows claim the same cell as alternatives.
constexpr uint8_t CV(int col, int variant) { return static_cast<uint8_t>(col | (variant << 4)); }

// The order of the rows is the order in which the cursor visits them, and tests refer to them by
// index, so a row put in the middle shifts the ones after it. Row 3, column 4 is claimed three
// times: one number up to 9999 as variant 0, and pairs of 0..99 and 0..59 as variants 1 and 2. The
// mode and time base rows carry 0xC1, and the cursor passes over both while the program runs.
constexpr ParameterField kTimer[21] = {
    {0, CV(10, 0), 14, 0x01, 10, 18, 0, 0, 0},       {0, CV(11, 0), 6, 0x01, 1, 16, 0, 0, 0},
    {0, CV(0, 0), 5, 0xC1, 0, 12, 0, 0, 1},          {3, CV(0, 0), 5, 0xC1, 0, 2, 0, 4, 3},
    {2, CV(0, 0), 5, 0x81, 0, 2, L, 4, 3},           {3, CV(4, 0), 12, 0x85, 0, 9999, If(3), 0, 4},
    {3, CV(4, 1), 9, 0x82, 0, 99, If(3), 0, 0},      {3, CV(7, 1), 10, 0x82, 0, 59, If(3), 0, 0},
    {3, CV(4, 2), 9, 0x82, 0, 99, If(3), 0, 0},      {3, CV(7, 2), 10, 0x82, 0, 59, If(3), 0, 0},
    {3, CV(10, 3), 5, 0x81, 0, 1, If(2), 91, 2},     {2, CV(4, 0), 12, 0x85, 0, 999, L | If(4), 0, 4},
    {2, CV(4, 1), 9, 0x82, 0, 99, L | If(4), 0, 0},  {2, CV(7, 1), 10, 0x82, 0, 59, L | If(4), 0, 0},
    {2, CV(4, 2), 9, 0x82, 0, 99, L | If(4), 0, 0},  {2, CV(7, 2), 10, 0x82, 0, 59, L | If(4), 0, 0},
    {0, CV(2, 0), 0, 0x81, 0, 1, L, 17, 1},          {1, CV(2, 0), 0, 0x81, 0, 2, L, 17, 1},
    {2, CV(10, 3), 5, 0x81, 0, 1, L | If(2), 91, 2}, {1, CV(11, 0), 0, 0x81, 0, 2, 0, 13, 1},
    {1, CV(10, 0), 0, 0x81, 0, 128, L, 95, 1},
};
// The preset at row 0, column 1 and the live count at row 0, column 7 have the same range, 0 to
// 9999. Rows whose third value is 0 hold a power of two as their maximum; it is a bit, and its two
// states pick one of two adjacent texts. Bit 4 with offset 15 gives N when clear and Y when set.
constexpr ParameterField kCounter[10] = {
    {2, CV(7, 0), 14, 0x01, 10, 18, 0, 0, 0},  {2, CV(8, 0), 6, 0x01, 1, 16, 0, 0, 0},
    {0, CV(1, 0), 16, 0x85, 0, 9999, 0, 0, 0}, {2, CV(11, 0), 0, 0xC1, 0, 4, 0, 15, 1},
    {0, CV(7, 0), 16, 0x85, 0, 9999, L, 0, 0}, {1, CV(0, 0), 0, 0x81, 0, 2, L, 17, 1},
    {2, CV(0, 0), 0, 0x81, 0, 1, L, 17, 1},    {3, CV(0, 0), 0, 0x81, 0, 4, L, 17, 1},
    {3, CV(11, 0), 0, 0x81, 0, 2, 0, 13, 1},   {3, CV(7, 0), 0, 0x81, 0, 128, L, 95, 1},
};
// The weekday rows start at 1, so offset 19 with two letters per day puts value 1 at 19 + 2 + 1 =
// 22, MO, and value 7 at 34, SU. Hours and minutes are separate fields with limits of 23 and 59;
// the pair on row 1 is live, while rows 2 and 3 hold the ON and OFF times that the background text
// labels.
constexpr ParameterField kTimeSwitch[12] = {
    {1, CV(10, 0), 14, 0x01, 10, 18, 0, 0, 0}, {1, CV(11, 0), 6, 0x01, 1, 16, 0, 0, 0},
    {0, CV(4, 0), 5, 0x81, 1, 7, 0, 19, 2},    {0, CV(7, 0), 5, 0x81, 1, 7, 0, 19, 2},
    {2, CV(4, 0), 9, 0x82, 0, 23, 0, 0, 0},    {2, CV(7, 0), 10, 0x82, 0, 59, 0, 0, 0},
    {3, CV(4, 0), 9, 0x82, 0, 23, 0, 0, 0},    {3, CV(7, 0), 10, 0x82, 0, 59, 0, 0, 0},
    {1, CV(4, 0), 9, 0x82, 0, 23, L, 0, 0},    {1, CV(7, 0), 10, 0x82, 0, 59, L, 0, 0},
    {3, CV(11, 0), 0, 0x81, 0, 2, 0, 13, 1},   {2, CV(10, 0), 0, 0x81, 0, 128, L, 95, 1},
};
// The bit 8 on row 3 selects between the three-cell texts at 70 (V and two blanks) and 73 (ABS).
// Row 3, column 5 is claimed by three rows with variants 2, 0 and 1, of which variant 0 is the
// live one.
constexpr ParameterField kAnalog[12] = {
    {2, CV(10, 0), 14, 0x01, 10, 18, 0, 0, 0},
    {2, CV(11, 0), 6, 0x01, 1, 12, 0, 0, 0},
    {1, CV(1, 0), 6, 0x81, 1, 8, 0, 0, 0},
    {2, CV(4, 0), 5, 0x81, 0, 5, 0, 35, 1},
    {3, CV(0, 0), 0, 0x81, 0, 8, 0, 69, 3},
    {3, CV(1, 0), 6, 0x81, 1, 8, If(4), 0, 0},
    {3, CV(5, 2), 8, 0x84, 0, 1023, If(4), 0, 0},
    {1, CV(5, 0), 8, 0x84, 0, 1023, L, 0, 0},
    {3, CV(5, 0), 8, 0x84, 0, 1023, L | If(4), 0, 0},
    {3, CV(5, 1), 8, 0x84, 0, 1023, If(4), 0, 0},
    {3, CV(11, 0), 0, 0x81, 0, 2, 0, 13, 1},
    {3, CV(10, 0), 0, 0x81, 0, 128, L, 95, 1},
};
// Same layout as kAnalog with wider numbers and its own text pair at offset 63, C or ABS. The last
// row has to stay last: one of the two screens that share this array uses 11 fields and so leaves
// out just that row.
constexpr ParameterField kCompare[12] = {
    {2, CV(10, 0), 14, 0x01, 10, 18, 0, 0, 0},
    {2, CV(11, 0), 6, 0x01, 1, 16, 0, 0, 0},
    {1, CV(1, 0), 6, 0x81, 1, 16, 0, 0, 0},
    {2, CV(6, 0), 17, 0x81, 0, 5, 0, 35, 1},
    {3, CV(0, 0), 0, 0x81, 0, 8, 0, 63, 3},
    {3, CV(1, 0), 6, 0x81, 1, 16, If(4), 0, 0},
    {3, CV(4, 2), 16, 0x85, 0, 9999, If(4), 0, 0},
    {1, CV(4, 0), 16, 0x85, 0, 39321, L, 0, 0},
    {3, CV(4, 0), 16, 0x85, 0, 39321, L | If(4), 0, 0},
    {3, CV(4, 1), 16, 0x85, 0, 39321, If(4), 0, 0},
    {3, CV(11, 0), 0, 0x81, 0, 2, 0, 13, 1},
    {3, CV(10, 0), 0, 0x81, 0, 128, L, 95, 1},
};
// The limits are fixed per field, so the day accepts 1 to 31 whatever the month is; a row cannot
// express a shorter month. The year has two digits, 0 to 99.
constexpr ParameterField kClock[5] = {
    {1, CV(0, 0), 11, 0x02, 1, 31, 0, 0, 0}, {1, CV(3, 0), 7, 0x02, 1, 12, 0, 0, 0},
    {1, CV(6, 0), 7, 0x02, 0, 99, 0, 0, 0},  {3, CV(0, 0), 9, 0x02, 0, 23, 0, 0, 0},
    {3, CV(3, 0), 10, 0x02, 0, 59, 0, 0, 0},
};
// Three bits, 1, 2 and 4, each with its own glyph pair. Offset 45 covers entries 46 and 47, a
// plain A for a clear bit and glyph 151 for a set one.
constexpr ParameterField kExtModules[3] = {
    {3, CV(1, 0), 0, 0x01, 0, 1, 0, 45, 1},
    {3, CV(4, 0), 0, 0x01, 0, 2, 0, 47, 1},
    {3, CV(7, 0), 0, 0x01, 0, 4, 0, 49, 1},
};
// Texts of four cells, padded with blanks to equal length because the position is computed by
// multiplication: value 1 starts at 51 + 4 + 1 = 56, ON and two blanks.
constexpr ParameterField kBacklight[1] = {{3, CV(4, 0), 5, 0x01, 0, 2, 0, 51, 4}};
// Shared by two screens that differ only in the last glyph of their background text.
constexpr ParameterField kPassword[1] = {{2, CV(4, 0), 8, 0x04, 0, 39321, 0, 0, 0}};
// The parity texts start at 106 and the baud texts at 120. The two stop bit texts sit between them
// at 118 and 119, so lengthening one list moves the offsets of those behind it.
constexpr ParameterField kModbus[4] = {
    {0, CV(8, 0), 8, 0x03, 1, 247, 0, 0, 0},
    {1, CV(8, 0), 5, 0x01, 0, 5, 0, 119, 4},
    {2, CV(8, 0), 5, 0x01, 0, 2, 0, 105, 4},
    {3, CV(8, 0), 0, 0x01, 0, 1, 0, 117, 1},
};
// One row per bit: the eight on row 0 use masks 1 to 128 and offsets 75 to 89 in steps of two, and
// row 2 reuses the first four glyph pairs.
constexpr ParameterField kRunDisplay[17] = {
    {3, CV(0, 0), 0, 0x01, 0, 8, 0, 0, 0},   {0, CV(0, 0), 15, 0x30, 0, 7, L, 0, 0},
    {0, CV(1, 0), 0, 0x01, 0, 1, L, 75, 1},  {0, CV(2, 0), 0, 0x01, 0, 2, L, 77, 1},
    {0, CV(3, 0), 0, 0x01, 0, 4, L, 79, 1},  {0, CV(4, 0), 0, 0x01, 0, 8, L, 81, 1},
    {0, CV(5, 0), 0, 0x01, 0, 16, L, 83, 1}, {0, CV(6, 0), 0, 0x01, 0, 32, L, 85, 1},
    {0, CV(7, 0), 0, 0x01, 0, 64, L, 87, 1}, {0, CV(8, 0), 0, 0x01, 0, 128, L, 89, 1},
    {2, CV(1, 0), 0, 0x01, 0, 1, L, 75, 1},  {2, CV(2, 0), 0, 0x01, 0, 2, L, 77, 1},
    {2, CV(3, 0), 0, 0x01, 0, 4, L, 79, 1},  {2, CV(4, 0), 0, 0x01, 0, 8, L, 81, 1},
    {2, CV(7, 0), 9, 0x02, 0, 23, L, 0, 0},  {2, CV(10, 0), 10, 0x02, 0, 59, L, 0, 0},
    {1, CV(10, 0), 5, 0x01, 0, 7, L, 19, 2},
};
// The mask is 128 in each row; only position and glyph pair differ. The pairs at 97, 99, 101 and
// 103 each occur twice, at two different positions.
constexpr ParameterField kZKeyFields[12] = {
    {0, CV(1, 0), 0, 0x01, 0, 128, L, 75, 1},  {1, CV(1, 0), 0, 0x01, 0, 128, L, 77, 1},
    {2, CV(1, 0), 0, 0x01, 0, 128, L, 79, 1},  {3, CV(1, 0), 0, 0x01, 0, 128, L, 81, 1},
    {1, CV(3, 0), 0, 0x01, 0, 128, L, 97, 1},  {2, CV(3, 0), 0, 0x01, 0, 128, L, 99, 1},
    {3, CV(5, 0), 0, 0x01, 0, 128, L, 99, 1},  {3, CV(6, 0), 0, 0x01, 0, 128, L, 103, 1},
    {1, CV(8, 0), 0, 0x01, 0, 128, L, 101, 1}, {2, CV(8, 0), 0, 0x01, 0, 128, L, 103, 1},
    {0, CV(5, 0), 0, 0x01, 0, 128, L, 97, 1},  {0, CV(6, 0), 0, 0x01, 0, 128, L, 101, 1},
};

// The hour meter: preset and time base, the live maintenance and operate times in counts of
// the time base, the contact, the lock.
constexpr ParameterField kHourMeter[8] = {
    {0, CV(10, 0), 14, 0x01, 10, 31, 0, 0, 0}, {0, CV(11, 0), 6, 0x01, 1, 4, 0, 0, 0},
    {0, CV(3, 0), 16, 0x85, 0, 9999, 0, 0, 0}, {3, CV(3, 0), 5, 0xC1, 0, 2, 0, 156, 3},
    {1, CV(3, 0), 16, 0x85, 0, 9999, L, 0, 0}, {2, CV(3, 0), 16, 0x85, 0, 9999, L, 0, 0},
    {1, CV(10, 0), 0, 0x81, 0, 128, L, 95, 1}, {3, CV(11, 0), 0, 0x81, 0, 2, 0, 13, 1},
};

// Texts: a blank is the device blank, "\x8A" and so on are the wire pieces of the symbol.
constexpr const char* kTimerText =
    "   \x8B"
    "TRG  \x8E\r   \x8B"
    "RES  \x8A\r   \x8A     \x8A\r   \x8A     \x8A";
// A carriage return ends a row, but a row of twelve glyphs already moves to the next one, so a
// return after it would leave an empty row. A hex escape also swallows any hex digit that follows:
// split the literal, as kTimerText does, if a digit or a letter A to F has to come next.
constexpr const char* kCompareText = "   COMPARE\rC  \x8B     \x8A\r   \x8A     \x8E\rC  \x8B     \x8A";
}  // namespace

// Screens are found by position, so the order is fixed: entry 1 is the timer screen that the core
// test selects with paramType 1. The count in each entry is written by hand and must not exceed
// the length of its array, since the pointer carries no size. Entries 0 and 15 have no fields, and
// entry 15 has no text either.
const std::array<ParameterScreenType, 17> ParameterScreenTable = {{
    {0, nullptr, kTimerText},
    {21, kTimer, kTimerText},
    {10, kCounter, "      \x8A\r DIR  \x8A  RET CNT  \x8E\r RES  \x8A"},
    {12, kTimeSwitch, "   \x8A     \x8A\r   \x8A     \x8E\rON \x8A  \x1D  \x8A\rOFF\x8A  \x1D  \x8A"},
    {12, kAnalog, "    ANALOG\rV  \x8B     \x8A\r   \x8A     \x8E\rV  \x8B     \x8A"},
    {12, kCompare, kCompareText},
    {11, kCompare, kCompareText},
    {5, kClock, "DD/MM/YY\r  /  /\rHH\x1DMM\r  \x1D\r"},
    {3, kExtModules, " EXTENSION\r  MODULES\r"},
    {1, kBacklight, "  BACKLIT\r  CONFIG.\r"},
    {1, kPassword, "  PASSWORD\r          \r          \r          \x1A"},
    {1, kPassword, "  PASSWORD\r          \r          \r          \x1B"},
    {4, kModbus, "SLV ID\rBAUD\rPARITY\rSTOPBIT\r"},
    {17, kRunDisplay, "I\r\rQ\rESC"},
    {12, kZKeyFields, "Z\rZ\rZ\rZ"},
    {0, nullptr, nullptr},
    {8, kHourMeter, "PR\rMT\rOT\rTB"},
}};

// Offsets 0..156; a field's texts start one byte after its offset. 128 is the blank.
const std::array<uint8_t, 166> OptionTexts = {{
    0,                                                                               // 0
    'A', 'B', 'C', 'D', 'S',                                                         // 1-5
    128, 128, 'M', 29,  'S', 'H', 29,  'M', 27,  26,                                 // 6-15
    'N', 'Y', 148, 147, 133, 133,                                                    // 16-21
    'M', 'O', 'T', 'U', 'W', 'E', 'T', 'H', 'F', 'R', 'S', 'A', 'S', 'U',            // 22-35
    32,  '<', 30,  31,  '=', 154, 128, 128, 128, 128,                                // 36-45
    'A', 151, 'B', 152, 'C', 153,                                                    // 46-51
    'A', 'U', 'T', 'O', 'O', 'N', 128, 128, 'O', 'F', 'F', 128,                      // 52-63
    'C', 128, 128, 'A', 'B', 'S', 'V', 128, 128, 'A', 'B', 'S',                      // 64-75
    210, 170, 211, 171, 212, 172, 213, 173, 214, 174, 215, 175, 216, 176, 217, 177,  // 76-91
    'O', 'F', 'O', 'N',                                                              // 92-95
    245, 244, 4,   6,   2,   8,   5,   7,   3,   150,                                // 96-105
    'N', 'O', 'N', 'E', 'E', 'V', 'E', 'N', 'O', 'D', 'D', 128,                      // 106-117
    '1', '2', '9', '6', '0', '0', '4', '8', '0', '0', '2', '4', '0', '0', '1', '2',
    '0', '0', '0', '6', '0', '0', '0', '3', '0', '0', '0', '1', '1', '0',  // 118-147
    'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M',                           // 148-156
    '3', '6', 'S', '6', 'M', 128, '1', 'H', 128,                           // 157-165 hour-meter time bases
}};

}  // namespace lumora::simkel
