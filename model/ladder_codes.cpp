/*
 * Translates the ladder grid between the editor's cell codes and the bytes of the device record,
 * column by column. Kind cells go through the element table, number cells are shifted between the
 * editor's base and 1-based numbers, and a coil function is translated together with the kind of
 * the coil element to its right. The tables depend on the current edition, so a record must be
 * read under the edition it was written for. Writing checks that values fit a byte, reading checks
 * that numbers name existing elements, and both throw ImageError when they do not.
 */
#include "model/ladder_codes.h"

#include "editions/series.h"
#include "model/element_kinds.h"
#include "model/program_image.h"
#include "model/program_model.h"

#include <cstring>
#include <memory>
#include <string>

namespace lumora {

namespace {

// A kind in column 0, 3, 6 or 10 has its element number in the next column, so a number cell at k
// finds its kind at k - 1. LadderFromImage relies on this pairing: change both predicates
// together.
bool IsKindColumn(int c) { return c == 0 || c == 3 || c == 6 || c == 10; }
bool IsNumberColumn(int c) { return c == 1 || c == 4 || c == 7 || c == 11; }

[[noreturn]] void CellOverflow(int cell, int value) {
    throw ImageError("Ladder cell " + std::to_string(cell) + " of rung " + std::to_string(cell / kRungCells + 1) +
                     " holds " + std::to_string(value) + ", which does not fit the device program image.");
}

// The range is tested before narrowing, because the cast alone would turn 256 into 0.
uint8_t ImageByte(int cell, int value) {
    if (value < 0 || value > 255) CellOverflow(cell, value);
    return static_cast<uint8_t>(value);
}

}  // namespace

uint8_t ToImageOperandCode(int16_t editorCode) {
    if (editorCode == kJoiningLink || editorCode == kEmptyCell) return static_cast<uint8_t>(editorCode);
    const Edition edition = CurrentEdition();
    const ElementKind* kind = FindElementKind(editorCode, edition);
    if (kind == nullptr) return 0;
    if (editorCode == kind->openCode) return kind->imageCode;
    // A closed form is stored as the open form's image code plus one: a kind with image code 5
    // would give 5 open and 6 closed. Without a closed form in this edition the result is 0, as
    // for an unknown code.
    return kind->ImageHasClosedForm(edition) ? static_cast<uint8_t>(kind->imageCode + 1) : uint8_t{0};
}

int16_t FromImageOperandCode(uint8_t imageCode) {
    if (imageCode == kJoiningLink || imageCode == kEmptyCell) return imageCode;
    const Edition edition = CurrentEdition();
    for (const ElementKind& kind : ElementKinds()) {
        if (!kind.ExistsIn(edition)) continue;
        if (kind.imageCode == imageCode) return kind.openCode;
        if (kind.ImageHasClosedForm(edition) && kind.imageCode + 1 == imageCode) return kind.closedCode;
    }
    return 0;
}

// Several functions share one image code (contactor, trigger, count and enable all give 0), so the
// byte has a meaning only beside its element, and FromImageCoilCode needs both to undo it.
uint8_t ToImageCoilCode(int16_t function, int16_t element) {
    const bool telvik = IsTelvik();
    switch (function) {
        case kCoilContactor:
            return 0;
        case kCoilLevel:
            return 1;
        case kCoilSet:
            return 2;
        case kCoilReset:
            // Reset has no single code: 1 for a timer, 2 for a counter, 3 for an ordinary coil. A
            // 2 beside a counter therefore reads back as reset, but beside a relay as set.
            if (element == kKindTimerT) return 1;
            if (element == kKindCounterC) return 2;
            if (telvik && element == kKindHourMeterH) return 1;
            return 3;
        case kCoilLevelRetentive:
            return telvik && element == kKindRelayM ? 4 : 0;
        case kCoilSetRetentive:
            return telvik && element == kKindRelayM ? 5 : 0;
        case kCoilResetRetentive:
            return telvik && element == kKindRelayM ? 6 : 0;
        case kCoilTrigger:
            return 0;
        case kCoilCount:
            return 0;
        case kCoilDirection:
            return 1;
        case kCoilEnable:
            return 0;
        case kCoilResetAll:
            return telvik ? 2 : 0;
        case kJoiningLink:
            return 133;
        case kEmptyCell:
            return 128;
        default:
            return 0;
    }
}

int16_t FromImageCoilCode(uint8_t imageCode, uint8_t imageElement) {
    // The element arrives in device form, so the editor's kinds are converted to image codes for
    // the comparison, not the other way round.
    const bool timer = imageElement == ToImageOperandCode(kKindTimerT);
    const bool counter = imageElement == ToImageOperandCode(kKindCounterC);
    if (IsMardun()) {
        switch (imageCode) {
            case 0:
                return timer ? kCoilTrigger : counter ? kCoilCount : kCoilContactor;
            case 1:
                return counter ? kCoilDirection : timer ? kCoilReset : kCoilLevel;
            case 2:
                return counter ? kCoilReset : kCoilSet;
            case 3:
                return kCoilReset;
            case 133:
                return kJoiningLink;
            case 128:
                return kEmptyCell;
            default:
                return 0;  // 4 to 6 included: no retentive functions here
        }
    }
    const bool hourMeter = imageElement == ToImageOperandCode(kKindHourMeterH);
    switch (imageCode) {
        case 0:
            return timer ? kCoilTrigger : counter ? kCoilCount : hourMeter ? kCoilEnable : kCoilContactor;
        case 1:
            return timer ? kCoilReset : counter ? kCoilDirection : hourMeter ? kCoilReset : kCoilLevel;
        case 2:
            return timer ? kCoilSet : counter ? kCoilReset : hourMeter ? kCoilResetAll : kCoilSet;
        case 3:
            return kCoilReset;
        case 4:
            return kCoilLevelRetentive;
        case 5:
            return kCoilSetRetentive;
        case 6:
            return kCoilResetRetentive;
        case 133:
            return kJoiningLink;
        case 128:
            return kEmptyCell;
        default:
            return 0;
    }
}

// The record is written in place: when a cell throws, the bytes converted before it stay in the
// record, so a caller must not use it after an ImageError.
void LadderToImage(const ProgramModel& model, ProgramImage& record, int /*swap*/) {
    const int16_t* cells = model.gintLadderCells;
    // First pass: every cell that fits a byte as it stands.
    for (int k = 0; k < kLadderCellCount; ++k) {
        if (cells[k] < 0) CellOverflow(k, cells[k]);
        if (cells[k] < 255) record.bytes[k] = static_cast<uint8_t>(cells[k]);
    }
    // Second pass: the codes of each column.
    for (int r = 0; r < kRungCount; ++r) {
        // This pass reads the model's cells again, not the bytes of the first pass, so a coil
        // function still sees the editor code of its element at k + 1.
        for (int c = 0; c < kRungCells; ++c) {
            const int k = CellIndex(r, c);
            if (IsKindColumn(c)) {
                record.bytes[k] = ToImageOperandCode(static_cast<int16_t>(ImageByte(k, cells[k])));
            } else if (IsNumberColumn(c)) {
                // Cell 210 becomes 1 and 464 becomes 255; 465 would give 256 and throws. Cells
                // below the base keep the byte of the first pass.
                if (cells[k] >= kNumberBase) record.bytes[k] = ImageByte(k, cells[k] - kNumberBase + 1);
            } else if (c == kCoilFunctionColumn) {
                record.bytes[k] = ToImageCoilCode(static_cast<int16_t>(ImageByte(k, cells[k])),
                                                  static_cast<int16_t>(ImageByte(k + 1, cells[k + 1])));
            }
        }
    }
}

void LadderFromImage(const ProgramImage& record, int /*swap*/, ProgramModel& model) {
    int16_t cells[kLadderCellCount];
    for (int k = 0; k < kLadderCellCount; ++k) cells[k] = record.bytes[k];
    // The cells are converted in place with rising columns. The coil function must be translated
    // before the element at its right, because FromImageCoilCode expects that element's image
    // code.
    for (int r = 0; r < kRungCount; ++r) {
        for (int c = 0; c < kRungCells; ++c) {
            const int k = CellIndex(r, c);
            if (IsKindColumn(c)) {
                cells[k] = FromImageOperandCode(static_cast<uint8_t>(cells[k]));
            } else if (IsNumberColumn(c)) {
                // Byte 1 becomes 210, the first element. Byte 0 becomes 209, one below the base,
                // which the check below refuses for a kind that has elements.
                if (cells[k] != kJoiningLink && cells[k] != kEmptyCell) cells[k] = NumberCellOf(cells[k] - 1);
            } else if (c == kCoilFunctionColumn) {
                // Column 10 is still in device form here.
                cells[k] = FromImageCoilCode(static_cast<uint8_t>(cells[k]), static_cast<uint8_t>(cells[k + 1]));
            }
        }
    }
    // An element number must name one of its kind's elements: the editors index the comment
    // arrays and the block tables with it.
    for (int r = 0; r < kRungCount; ++r) {
        for (int c = 0; c < kRungCells; ++c) {
            if (!IsNumberColumn(c)) continue;
            const int k = CellIndex(r, c);
            const int16_t number = cells[k];
            if (number == kJoiningLink || number == kEmptyCell) continue;
            // All kinds are in editor form by now, which is why this check is a loop of its own. A
            // count of 0 means the kind has no numbered elements to check against.
            const int count = ElementCountOfKind(cells[k - 1]);
            if (count == 0) continue;
            const int index = number - kNumberBase;
            // With 12 elements, cells 210 to 221 pass; 222 gives index 12 and is reported as
            // element 13.
            if (index < 0 || index >= count) {
                throw ImageError("The device program image names element " + std::to_string(index + 1) + " in rung " +
                                 std::to_string(r + 1) + ", which does not exist.");
            }
        }
    }
    // The model is touched only here, after the last possible throw.
    std::memcpy(model.gintLadderCells, cells, sizeof(cells));
}

void LadderToImage(ProgramImage& record, int swap) { LadderToImage(gProgram, record, swap); }
void LadderFromImage(const ProgramImage& record, int swap) { LadderFromImage(record, swap, gProgram); }

}  // namespace lumora
