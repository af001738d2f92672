/*
 * Converts the parameter tables of the function blocks between the program model, where numbers
 * are mostly single decimal digits, and the packed binary device image. Each table has a writer
 * and a reader that mirror each other, with offsets taken from the current image layout and some
 * fields present only in the Telvik edition, so both directions must run under the same edition.
 * Readers fill a local copy and store it after the last entry passes, so an ImageError leaves that
 * table of the model as it was. Writers go straight into the record, so an ImageError can leave it
 * partly written.
 */
#include "model/block_params.h"

#include "editions/series.h"
#include "model/program_image.h"
#include "model/program_model.h"

#include <cstring>
#include <string>

namespace lumora {

namespace {

constexpr uint8_t kSpace = 32;
// A blank in a message is 32 in the model and 128 in the image; the soft-text converters translate
// in both directions.
constexpr uint8_t kBlankCell = 128;
// Sign columns hold this character for a negative number. The readers store 0 there for the rest,
// and the writers take anything but 45 as positive.
constexpr uint8_t kMinusSign = 45;

// The number that `count` decimal digits (most significant first) form.
uint32_t DigitsValue(const uint8_t* digits, int count) {
    // The digits 1, 2, 3, 4 give 1234. Nothing checks that a cell is 0..9, so a larger cell
    // carries into the higher places.
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value * 10 + digits[i];
    return value;
}

// The last `count` decimal digits of value, least significant taken first.
void ValueDigits(uint32_t value, uint8_t* digits, int count) {
    // Fills from the right, pads with zeros and drops what does not fit: 42 in five cells is 0, 0,
    // 0, 4, 2, and 123456 becomes 2, 3, 4, 5, 6.
    for (int i = count - 1; i >= 0; --i) {
        digits[i] = static_cast<uint8_t>(value % 10);
        value /= 10;
    }
}

// Raised while writing, for a model value the image field cannot hold. Entries are counted from 1
// in the message: index 2 of the counters is reported as "Counter 3".
[[noreturn]] void WriteOverflow(const char* block, int index, const char* field, long long value) {
    throw ImageError(std::string(block) + " " + std::to_string(index + 1) + ": " + field + " " + std::to_string(value) +
                     " does not fit the device program image.");
}

// The counterpart for reading: the image holds a value the model has no meaning for. The entry
// number again starts at 1.
[[noreturn]] void BadEntry(const char* block, int index, const char* what, int value) {
    throw ImageError("The device program image holds an invalid " + std::string(what) + " (" + std::to_string(value) +
                     ") for " + block + " " + std::to_string(index + 1) + ".");
}

// Five decimal digits reach 99999 but a word ends at 65535, so the excess is refused here and not
// silently cut off by the cast.
uint16_t CheckedWord(const char* block, int index, const char* field, uint32_t value) {
    if (value > 65535) WriteOverflow(block, index, field, value);
    return static_cast<uint16_t>(value);
}

// The 16-bit pattern of a signed value in lo..hi.
uint16_t CheckedSigned(const char* block, int index, const char* field, long value, long lo, long hi) {
    // The range check comes first so that the narrowing cast keeps the value: -5 becomes 65531,
    // the two's complement pattern the readers turn back with a cast to int16_t.
    if (value < lo || value > hi) WriteOverflow(block, index, field, value);
    return static_cast<uint16_t>(static_cast<int16_t>(value));
}

bool Big(int swap) { return swap != 0; }

// Timer presets: four digits in base 0 (tenths of a second), two two-digit pairs in bases 1, 2.
uint32_t PresetValue(const uint8_t* d, int base) {
    // In bases 1 and 2 the first pair goes to the high byte and the second to the low byte, so 1,
    // 2, 3, 4 gives 12 * 256 + 34 = 3106. In base 0 the same digits give plain 1234.
    if (base == 0) return DigitsValue(d, 4);
    return static_cast<uint32_t>(d[0] * 10 + d[1]) * 256 + static_cast<uint32_t>(d[2] * 10 + d[3]);
}

// Inverse of PresetValue and valid only with the same base: 3106 is 3, 1, 0, 6 in base 0 but 1, 2,
// 3, 4 in base 1 or 2.
void PresetDigits(uint16_t value, int base, uint8_t* d) {
    if (base == 0) {
        ValueDigits(value, d, 4);
        return;
    }
    ValueDigits(value & 0xFF, d + 2, 2);
    ValueDigits(value >> 8, d, 2);
}

// Exchanges the time bases of the two presets: 0x21 becomes 0x12. Applying it twice restores the
// byte, so writer and reader share it.
uint8_t SwapNibbles(uint8_t b) { return static_cast<uint8_t>((b >> 4) | (b << 4)); }

// Both soft-text converters ask this, so a number lowered on writing is raised again on reading. A
// kind added on one side alone would shift numbers by one.
bool HasFieldNumber(uint8_t kind) {
    if (kind == 1 || kind == 2 || kind == 4) return true;
    return kind == 8 && IsTelvik();
}

}  // namespace

// The upper end depends on the edition. Modes outside the range use the first preset only.
bool IsTwoPresetTimerMode(int mode) { return mode >= 3 && mode <= Series().lastTwoPresetTimerMode; }

// ---- Timers --------------------------------------------------------------------------------
void TimersToImage(const ProgramModel& model, ProgramImage& record, int swap) {
    const int base = CurrentImageLayout().timer;
    for (int i = 0; i < kTimerCount; ++i) {
        const uint8_t* row = model.gbytTimerParams[i];
        const int at = base + i * kTimerEntrySize;
        uint8_t timeBase = row[1];
        const uint8_t mode = row[2];
        // The low half of the time base byte belongs to the first preset, the high half to the
        // second. Both presets must be worked out before the halves are exchanged below.
        uint16_t p1 = CheckedWord("Timer", i, "preset", PresetValue(row + 3, timeBase & 0x0F));
        uint16_t p2 = 0;
        if (IsTwoPresetTimerMode(mode)) {
            p2 = CheckedWord("Timer", i, "second preset", PresetValue(row + 7, timeBase >> 4));
            // In these modes the image holds the second preset first, so the words and the halves
            // of the time base change places together. With time base 0x10, a first preset of 50
            // and a second of 286, the image gets 0x01, 286, 50.
            timeBase = SwapNibbles(timeBase);
            std::swap(p1, p2);
        }
        // Only the two low bits of column 0 are carried; the reader masks the same way.
        record[at] = row[0] & 0x03;
        record[at + 1] = timeBase;
        record[at + 2] = mode;
        PutImageWord(record, at + 3, p1, Big(swap));
        PutImageWord(record, at + 5, p2, Big(swap));
    }
}

void TimersFromImage(const ProgramImage& record, int swap, ProgramModel& model) {
    uint8_t table[kTimerCount][kTimerColumns];
    // Starting from the model's present values matters beyond the error case: the second preset's
    // digits are not written for a one-preset mode and so survive the read.
    std::memcpy(table, model.gbytTimerParams, sizeof(table));
    const int base = CurrentImageLayout().timer;
    for (int i = 0; i < kTimerCount; ++i) {
        const int at = base + i * kTimerEntrySize;
        uint8_t* row = table[i];
        const uint8_t mode = record[at + 2];
        uint8_t timeBase = record[at + 1];
        uint16_t p1 = GetImageWord(record, at + 3, Big(swap));
        uint16_t p2 = GetImageWord(record, at + 5, Big(swap));
        // Checked before the mode decides how the rest of the entry is understood.
        if (mode >= Series().timerModes) BadEntry("timer", i, "timing mode", mode);
        const bool two = IsTwoPresetTimerMode(mode);
        // Undoes the writer's exchange, so from here the low half and p1 belong to the first
        // preset again.
        if (two) {
            timeBase = SwapNibbles(timeBase);
            std::swap(p1, p2);
        }
        // Both halves are checked even when the mode uses only one preset, since the whole byte
        // goes into the table.
        if ((timeBase & 0x0F) > 2 || (timeBase >> 4) > 2) BadEntry("timer", i, "time base", timeBase);
        row[0] = record[at] & 0x03;
        row[1] = timeBase;
        row[2] = mode;
        PresetDigits(p1, timeBase & 0x0F, row + 3);
        if (two) PresetDigits(p2, timeBase >> 4, row + 7);
    }
    std::memcpy(model.gbytTimerParams, table, sizeof(table));
}

// ---- Counters ------------------------------------------------------------------------------
void CountersToImage(const ProgramModel& model, ProgramImage& record, int swap) {
    const auto& layout = CurrentImageLayout();
    const bool telvik = IsTelvik();
    for (int i = 0; i < kCounterCount; ++i) {
        const uint8_t* row = model.gbytCounterParams[i];
        // The entry size comes from the layout because the Telvik entry carries two more words
        // than the others.
        const int at = layout.counter + i * layout.counterEntrySize;
        // Packs the flag bits closer: bits 0-1 stay, bit 4 moves to bit 2 and, for Telvik, bits
        // 5-7 move to bits 4-6. Column 0 of 0x51 becomes 0x01 + 0x04 + 0x20 = 0x25.
        uint8_t flags = static_cast<uint8_t>((row[0] & 0x03) | (((row[0] >> 4) & 1) << 2));
        if (telvik) flags = static_cast<uint8_t>(flags | (((row[0] >> 5) & 0x07) << 4));
        record[at] = flags;
        // Stored as a long because five digits can exceed a word; the two Telvik fields below are
        // words and need the check.
        PutImageLong(record, at + 1, DigitsValue(row + 1, 5), Big(swap));
        if (!telvik) continue;
        PutImageWord(record, at + 5, CheckedWord("Counter", i, "number of pulses", DigitsValue(row + 6, 5)), Big(swap));
        PutImageWord(record, at + 7, CheckedWord("Counter", i, "display units", DigitsValue(row + 11, 5)), Big(swap));
    }
}

void CountersFromImage(const ProgramImage& record, int swap, ProgramModel& model) {
    uint8_t table[kCounterCount][kCounterColumns];
    std::memcpy(table, model.gbytCounterParams, sizeof(table));
    const auto& layout = CurrentImageLayout();
    const bool telvik = IsTelvik();
    for (int i = 0; i < kCounterCount; ++i) {
        const int at = layout.counter + i * layout.counterEntrySize;
        uint8_t* row = table[i];
        const uint8_t flags = record[at];
        // Spreads the bits out again: 0x25 gives 0x01 + 0x10, and its decimal point 2 adds 0x40,
        // which makes 0x51.
        uint8_t column0 = static_cast<uint8_t>((flags & 0x03) | (((flags >> 2) & 1) << 4));
        if (telvik) {
            const int point = (flags >> 4) & 0x07;
            // The three bits could hold up to 7, but only 0..4 are accepted.
            if (point > 4) BadEntry("counter", i, "decimal point", point);
            column0 = static_cast<uint8_t>(column0 | (point << 5));
        }
        row[0] = column0;
        ValueDigits(GetImageLong(record, at + 1, Big(swap)), row + 1, 5);
        // The other editions have no such words in the image, so columns 6 to 15 keep the model's
        // values.
        if (!telvik) continue;
        ValueDigits(GetImageWord(record, at + 5, Big(swap)), row + 6, 5);
        ValueDigits(GetImageWord(record, at + 7, Big(swap)), row + 11, 5);
    }
    std::memcpy(model.gbytCounterParams, table, sizeof(table));
}

// ---- Time switches -------------------------------------------------------------------------
void TimeSwitchesToImage(const ProgramModel& model, ProgramImage& record, int swap) {
    const int base = CurrentImageLayout().clock;
    for (int i = 0; i < kTimeSwitchCount; ++i) {
        const uint8_t* row = model.gbytTimeSwitchParams[i];
        const int at = base + i * kClockEntrySize;
        record[at] = row[0] & 0x03;
        record[at + 1] = row[1];
        record[at + 2] = row[2];
        // Two byte columns travel as one word, so that the helper can apply the byte order: 8 and
        // 30 become 8 * 256 + 30 = 2078. Two bytes cannot exceed 65535, so no check is needed.
        PutImageWord(record, at + 3, static_cast<uint16_t>(row[3] * 256 + row[4]), Big(swap));
        PutImageWord(record, at + 5, static_cast<uint16_t>(row[5] * 256 + row[6]), Big(swap));
    }
}

void TimeSwitchesFromImage(const ProgramImage& record, int swap, ProgramModel& model) {
    uint8_t table[kTimeSwitchCount][kTimeSwitchColumns];
    std::memcpy(table, model.gbytTimeSwitchParams, sizeof(table));
    const int base = CurrentImageLayout().clock;
    for (int i = 0; i < kTimeSwitchCount; ++i) {
        const int at = base + i * kClockEntrySize;
        uint8_t* row = table[i];
        // Only the two day columns are checked, with 0..7 accepted; the switching times are taken
        // as they come.
        if (record[at + 1] > 7) BadEntry("time switch", i, "first day", record[at + 1]);
        if (record[at + 2] > 7) BadEntry("time switch", i, "last day", record[at + 2]);
        const uint16_t on = GetImageWord(record, at + 3, Big(swap));
        const uint16_t off = GetImageWord(record, at + 5, Big(swap));
        row[0] = record[at] & 0x03;
        row[1] = record[at + 1];
        row[2] = record[at + 2];
        row[3] = static_cast<uint8_t>(on >> 8);
        row[4] = static_cast<uint8_t>(on & 0xFF);
        row[5] = static_cast<uint8_t>(off >> 8);
        row[6] = static_cast<uint8_t>(off & 0xFF);
    }
    std::memcpy(model.gbytTimeSwitchParams, table, sizeof(table));
}

// ---- Analog compare blocks -----------------------------------------------------------------
void AnalogToImage(const ProgramModel& model, ProgramImage& record, int swap) {
    const int base = CurrentImageLayout().analog;
    const bool telvik = IsTelvik();
    for (int i = 0; i < kAnalogCount; ++i) {
        const uint8_t* row = model.gbytAnalogParams[i];
        const int at = base + i * kAnalogEntrySize;
        uint8_t flags = row[0] & 0x03;
        if (telvik) flags = static_cast<uint8_t>(flags | (((row[0] >> 5) & 0x07) << 4));
        // The flag is set only when the upper half of the selection is exactly 8, that is, bit 7
        // set and the second input's bits zero.
        if ((row[3] >> 4) == 8) flags |= 0x08;
        long reference = row[1] * 256L + row[2];
        uint16_t stored;
        if (telvik) {
            // Only Telvik has a sign column. For the other editions column 5 is ignored and the
            // reference must lie in 0..32767.
            if (row[5] == kMinusSign) reference = -reference;
            stored = CheckedSigned("Analog block", i, "reference", reference, -32768, 32767);
        } else {
            stored = CheckedSigned("Analog block", i, "reference", reference, 0, 32767);
        }
        record[at] = flags;
        // Both inputs share column 3, counted from 0, in bits 1-3 and 4-6; the image has a byte
        // for each, counted from 1. A selection of 0x34 gives inputs 3 and 4.
        record[at + 1] = static_cast<uint8_t>((row[3] & 0x0E) / 2 + 1);
        record[at + 2] = static_cast<uint8_t>((row[3] & 0x70) / 16 + 1);
        record[at + 3] = row[4];
        PutImageWord(record, at + 4, stored, Big(swap));
    }
}

void AnalogFromImage(const ProgramImage& record, int swap, ProgramModel& model) {
    uint8_t table[kAnalogCount][kAnalogColumns];
    std::memcpy(table, model.gbytAnalogParams, sizeof(table));
    const int base = CurrentImageLayout().analog;
    const bool telvik = IsTelvik();
    for (int i = 0; i < kAnalogCount; ++i) {
        const int at = base + i * kAnalogEntrySize;
        uint8_t* row = table[i];
        const uint8_t flags = record[at];
        const uint8_t input1 = record[at + 1], input2 = record[at + 2], op = record[at + 3];
        const int point = (flags >> 4) & 0x07;
        if (telvik && point > 4) BadEntry("analog block", i, "decimal point", point);
        // Inputs run from 1 to 8 in the image, and 0 is accepted too. The limit keeps the shifted
        // values within their three bits below.
        if (input1 > 8) BadEntry("analog block", i, "first input", input1);
        if (input2 > 8) BadEntry("analog block", i, "second input", input2);
        if (op > 5) BadEntry("analog block", i, "operator", op);
        const uint16_t reference = GetImageWord(record, at + 4, Big(swap));

        row[0] = flags & 0x03;
        if (telvik) row[0] = static_cast<uint8_t>(row[0] | (point << 5));
        uint8_t selection = (flags & 0x01) ? 0 : row[3];
        // Counted from 0 again: inputs 3 and 4 contribute 0x04 and 0x30, while an input of 0
        // contributes no bits.
        if (input1 != 0) selection = static_cast<uint8_t>(selection | ((input1 - 1) << 1));
        if (input2 != 0) selection = static_cast<uint8_t>(selection | ((input2 - 1) << 4));
        if (flags & 0x08) selection |= 0x80;
        row[3] = selection;
        row[4] = op;
        uint16_t magnitude = reference;
        if (telvik) {
            const int16_t value = static_cast<int16_t>(reference);
            row[5] = value < 0 ? kMinusSign : 0;
            // Negated as an int because -32768 has no positive int16_t counterpart; the result
            // 32768 still fits the unsigned word and is split into 128 and 0.
            magnitude = static_cast<uint16_t>(value < 0 ? -static_cast<int>(value) : value);
        }
        row[1] = static_cast<uint8_t>(magnitude / 256);
        row[2] = static_cast<uint8_t>(magnitude % 256);
    }
    std::memcpy(model.gbytAnalogParams, table, sizeof(table));
}

// ---- Compare counters ----------------------------------------------------------------------
void ComparesToImage(const ProgramModel& model, ProgramImage& record, int swap) {
    const int base = CurrentImageLayout().compare;
    for (int i = 0; i < kCompareCount; ++i) {
        const uint8_t* row = model.gbytCompareParams[i];
        const int at = base + i * kCompareEntrySize;
        // Bit 2 is cleared on the way out; the other flag bits are passed on unchanged.
        record[at] = row[0] & static_cast<uint8_t>(~0x04);
        // Column 6 packs two counter numbers from 0, the first in the low half, and the image
        // stores them from 1: 0x52 becomes 3 and 6.
        record[at + 1] = static_cast<uint8_t>((row[6] & 0x0F) + 1);
        record[at + 2] = static_cast<uint8_t>(row[6] / 16 + 1);
        PutImageLong(record, at + 3, DigitsValue(row + 1, 5), Big(swap));
    }
}

void ComparesFromImage(const ProgramImage& record, int swap, ProgramModel& model) {
    uint8_t table[kCompareCount][kCompareColumns];
    std::memcpy(table, model.gbytCompareParams, sizeof(table));
    const int base = CurrentImageLayout().compare;
    for (int i = 0; i < kCompareCount; ++i) {
        const int at = base + i * kCompareEntrySize;
        uint8_t* row = table[i];
        const uint8_t flags = record[at], c1 = record[at + 1], c2 = record[at + 2];
        if (c1 > kCounterCount) BadEntry("compare block", i, "first counter", c1);
        if (c2 > kCounterCount) BadEntry("compare block", i, "second counter", c2);
        // A counter number of 0 in the image is read like 1, as the first counter, which keeps the
        // subtraction from wrapping to 255.
        const uint8_t n1 = c1 == 0 ? 0 : static_cast<uint8_t>(c1 - 1);
        const uint8_t n2 = c2 == 0 ? 0 : static_cast<uint8_t>(c2 - 1);
        row[0] = flags;
        // With the absolute value flag only the first counter counts, so the upper half is set to
        // 0 whatever the image holds for the second.
        row[6] = (flags & kCompareFlagAbsValue) ? n1 : static_cast<uint8_t>(n2 * 16 + n1);
        ValueDigits(GetImageLong(record, at + 3, Big(swap)), row + 1, 5);
    }
    std::memcpy(model.gbytCompareParams, table, sizeof(table));
}

// ---- Hour meters ---------------------------------------------------------------------------
void HourMetersToImage(const ProgramModel& model, ProgramImage& record, int swap) {
    const int base = CurrentImageLayout().hourMeter;
    // A negative offset means the layout has no hour meter area, so the record is left untouched.
    if (base < 0) return;
    for (int i = 0; i < kHourMeterCount; ++i) {
        const uint8_t* row = model.gbytHourMeterParams[i];
        const int at = base + i * kHourMeterEntrySize;
        // Bits 2-3 are the time base, of which 0..2 are valid. The reader rejects 3 as well, so it
        // must not get into an image.
        if (((row[0] >> 2) & 0x03) == 3) WriteOverflow("Hour meter", i, "time base", 3);
        record[at] = row[0] & 0x0F;
        PutImageLong(record, at + 1, DigitsValue(row + 1, 5), Big(swap));
    }
}

void HourMetersFromImage(const ProgramImage& record, int swap, ProgramModel& model) {
    const int base = CurrentImageLayout().hourMeter;
    // Without the area there is nothing to read, and the model keeps its present hour meters.
    if (base < 0) return;
    uint8_t table[kHourMeterCount][kHourMeterColumns];
    std::memcpy(table, model.gbytHourMeterParams, sizeof(table));
    for (int i = 0; i < kHourMeterCount; ++i) {
        const int at = base + i * kHourMeterEntrySize;
        const uint8_t flags = record[at];
        if (((flags >> 2) & 0x03) == 3) BadEntry("hour meter", i, "time base", 3);
        table[i][0] = flags & 0x0F;
        ValueDigits(GetImageLong(record, at + 1, Big(swap)), table[i] + 1, 5);
    }
    std::memcpy(model.gbytHourMeterParams, table, sizeof(table));
}

// ---- Soft-text messages --------------------------------------------------------------------
// A field is four cells: 96, its kind, a number, an option byte. The field's own cells are
// carried raw (a kind or option byte is never a blank); only the number of kinds 1, 2, 4
// (and 8 in the Telvik edition) is stored one lower in the image.
void SoftTextToImage(const ProgramModel& model, ProgramImage& record, int /*swap*/) {
    const int base = CurrentImageLayout().softText;
    for (int m = 0; m < kSoftTextCount; ++m) {
        const uint8_t* row = model.gbytSoftText[m];
        uint8_t* out = record.bytes + base + m * kSoftTextCells;
        for (int c = 0; c < kSoftTextCells; ++c) {
            const uint8_t v = row[c];
            // A field needs at least its kind and number after the marker. Starting in the third
            // cell from the end it just fits, without an option byte, hence the separate bounds
            // test for the fourth cell.
            if (v == kEmbeddedFieldMark && c < kSoftTextCells - 2) {
                out[c] = v;
                // Copied raw, so a kind of 32 is not taken for a blank. The cells 96, 1, 5, 0 go
                // out as 96, 1, 4, 0.
                out[c + 1] = row[c + 1];
                // A number of 0 cannot go one lower: it is written as the table holds it.
                out[c + 2] =
                    (HasFieldNumber(row[c + 1]) && row[c + 2] > 0) ? static_cast<uint8_t>(row[c + 2] - 1) : row[c + 2];
                if (c + 3 < kSoftTextCells) out[c + 3] = row[c + 3];
                // Three cells here and one from the loop step over the whole field, so its number
                // or option byte is never examined as text or as a new marker.
                c += 3;
                continue;
            }
            // A marker in the last two cells is no field: the cell is written as it stands.
            out[c] = v == kSpace ? kBlankCell : v;
        }
    }
}

void SoftTextFromImage(const ProgramImage& record, int /*swap*/, ProgramModel& model) {
    uint8_t table[kSoftTextCount][kSoftTextCells];
    std::memcpy(table, model.gbytSoftText, sizeof(table));
    const int base = CurrentImageLayout().softText;
    for (int m = 0; m < kSoftTextCount; ++m) {
        const uint8_t* in = record.bytes + base + m * kSoftTextCells;
        uint8_t* row = table[m];
        for (int c = 0; c < kSoftTextCells; ++c) {
            const uint8_t v = in[c];
            if (v == kEmbeddedFieldMark) {
                // Checked before the kind and number are read, since those reads would otherwise
                // run past the end of the message. The position in the error is counted from 1.
                if (c >= kSoftTextCells - 2) BadEntry("message", m, "field position", c + 1);
                // Raising 255 by one would wrap to 0 in a byte. The value is refused for each
                // kind, also for those whose number is not raised.
                if (in[c + 2] == 255) BadEntry("message", m, "field number", 255);
                row[c] = v;
                row[c + 1] = in[c + 1];
                row[c + 2] = HasFieldNumber(in[c + 1]) ? static_cast<uint8_t>(in[c + 2] + 1) : in[c + 2];
                if (c + 3 < kSoftTextCells) row[c + 3] = in[c + 3];
                // Same step as in the writer, so both sides agree on where the next text cell
                // begins.
                c += 3;
                continue;
            }
            row[c] = v == kBlankCell ? kSpace : v;
        }
    }
    std::memcpy(model.gbytSoftText, table, sizeof(table));
}

// ---- Analog scaling ------------------------------------------------------------------------
void ScalingToImage(const ProgramModel& model, ProgramImage& record, int swap) {
    const int base = CurrentImageLayout().scaling;
    // As with the hour meters, a negative offset marks a layout without this area.
    if (base < 0) return;
    for (int i = 0; i < kScalingCount; ++i) {
        const uint8_t* row = model.gbytAnalogScaling[i];
        const int at = base + i * kScalingEntrySize;
        // A limit is a sign column followed by five digits: the maximum in columns 1 to 6, the
        // minimum in columns 7 to 12. The cells 45, 0, 1, 2, 3, 4 mean -1234, stored as 0xFB2E.
        long maxValue = static_cast<long>(DigitsValue(row + 2, 5));
        if (row[1] == kMinusSign) maxValue = -maxValue;
        long minValue = static_cast<long>(DigitsValue(row + 8, 5));
        if (row[7] == kMinusSign) minValue = -minValue;
        // Both limits are checked before the entry's first byte is written, so an entry that fails
        // is not left half done.
        const uint16_t maxStored = CheckedSigned("Scaling channel", i, "maximum", maxValue, -32768, 32767);
        const uint16_t minStored = CheckedSigned("Scaling channel", i, "minimum", minValue, -32768, 32767);
        record[at] = row[0];
        PutImageWord(record, at + 1, maxStored, Big(swap));
        PutImageWord(record, at + 3, minStored, Big(swap));
    }
}

void ScalingFromImage(const ProgramImage& record, int swap, ProgramModel& model) {
    const int base = CurrentImageLayout().scaling;
    if (base < 0) return;
    uint8_t table[kScalingCount][kScalingColumns];
    std::memcpy(table, model.gbytAnalogScaling, sizeof(table));
    for (int i = 0; i < kScalingCount; ++i) {
        const int at = base + i * kScalingEntrySize;
        uint8_t* row = table[i];
        if (record[at] > 4) BadEntry("scaling channel", i, "number of decimal places", record[at]);
        row[0] = record[at];
        // The first pass reads the maximum, from the word at offset 1 into the columns from 1; the
        // second reads the minimum, from offset 3 into the columns from 7.
        for (int half = 0; half < 2; ++half) {
            const int16_t value = static_cast<int16_t>(GetImageWord(record, at + 1 + half * 2, Big(swap)));
            uint8_t* sign = row + 1 + half * 6;
            *sign = value < 0 ? kMinusSign : 0;
            // Going through int lets -32768 become the digits 3, 2, 7, 6, 8, with the minus kept
            // in the sign column.
            ValueDigits(static_cast<uint32_t>(value < 0 ? -static_cast<int>(value) : value), sign + 1, 5);
        }
    }
    std::memcpy(model.gbytAnalogScaling, table, sizeof(table));
}

}  // namespace lumora
