#include "model/ladder_codes.h"

#include "editions/series.h"
#include "model/program_image.h"
#include "model/program_model.h"

#include <cstring>
#include <memory>
#include <string>

namespace lumora {

namespace {

struct CodePair {
    int16_t editor;
    uint8_t image;
};

// Operand type codes shared by both editions.
constexpr CodePair kOperandCodes[] = {
    {73, 0},           {99, 1},   {74, 2},  {100, 3},  {75, 4},  {101, 5},  {76, 6},   {102, 7},
    {90, 8},           {116, 9},  {84, 10}, {110, 11}, {67, 12}, {93, 13},  {146, 14}, {156, 15},
    {65, 16},          {91, 17},  {80, 18}, {106, 19}, {77, 20}, {103, 21}, {81, 22},  {107, 23},
    {85, 24},          {111, 25}, {86, 26}, {112, 27}, {87, 28}, {113, 29}, {88, 30},  {kJoiningLink, 133},
    {kEmptyCell, 128},
};
// Telvik: the hour meter holds 31 and 32. Mardun: 31 is the inverted soft-text message.
constexpr CodePair kTelvikExtra[] = {{72, 31}, {98, 32}};
constexpr CodePair kMardunExtra[] = {{114, 31}};

bool IsKindColumn(int c) { return c == 0 || c == 3 || c == 6 || c == 10; }
bool IsNumberColumn(int c) { return c == 1 || c == 4 || c == 7 || c == 11; }

[[noreturn]] void CellOverflow(int cell, int value) {
    throw ImageError("Ladder cell " + std::to_string(cell) + " of rung " + std::to_string(cell / kRungCells + 1) +
                     " holds " + std::to_string(value) + ", which does not fit the device program image.");
}

uint8_t ImageByte(int cell, int value) {
    if (value < 0 || value > 255) CellOverflow(cell, value);
    return static_cast<uint8_t>(value);
}

}  // namespace

uint8_t ToImageOperandCode(int16_t editorCode) {
    for (const auto& p : kOperandCodes)
        if (p.editor == editorCode) return p.image;
    if (IsMardun()) {
        for (const auto& p : kMardunExtra)
            if (p.editor == editorCode) return p.image;
    } else {
        for (const auto& p : kTelvikExtra)
            if (p.editor == editorCode) return p.image;
    }
    return 0;
}

int16_t FromImageOperandCode(uint8_t imageCode) {
    for (const auto& p : kOperandCodes)
        if (p.image == imageCode) return p.editor;
    if (IsMardun()) {
        for (const auto& p : kMardunExtra)
            if (p.image == imageCode) return p.editor;
    } else {
        for (const auto& p : kTelvikExtra)
            if (p.image == imageCode) return p.editor;
    }
    return 0;
}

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
    const bool timer = imageElement == 10, counter = imageElement == 12;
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
    const bool hourMeter = imageElement == 31;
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

void LadderToImage(const ProgramModel& model, ProgramImage& record, int /*swap*/) {
    const int16_t* cells = model.gintLadderCells;
    // First pass: every cell that fits a byte as it stands.
    for (int k = 0; k < kLadderCellCount; ++k) {
        if (cells[k] < 0) CellOverflow(k, cells[k]);
        if (cells[k] < 255) record.bytes[k] = static_cast<uint8_t>(cells[k]);
    }
    // Second pass: the codes of each column.
    for (int r = 0; r < kRungCount; ++r) {
        for (int c = 0; c < kRungCells; ++c) {
            const int k = CellIndex(r, c);
            if (IsKindColumn(c)) {
                record.bytes[k] = ToImageOperandCode(static_cast<int16_t>(ImageByte(k, cells[k])));
            } else if (IsNumberColumn(c)) {
                if (cells[k] > 209) record.bytes[k] = ImageByte(k, cells[k] - 209);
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
    for (int r = 0; r < kRungCount; ++r) {
        for (int c = 0; c < kRungCells; ++c) {
            const int k = CellIndex(r, c);
            if (IsKindColumn(c)) {
                cells[k] = FromImageOperandCode(static_cast<uint8_t>(cells[k]));
            } else if (IsNumberColumn(c)) {
                if (cells[k] != kJoiningLink && cells[k] != kEmptyCell) cells[k] = static_cast<int16_t>(cells[k] + 209);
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
            const int count = ElementCountOfKind(cells[k - 1]);
            if (count == 0) continue;
            const int index = number - kNumberBase;
            if (index < 0 || index >= count) {
                throw ImageError("The device program image names element " + std::to_string(number - 209) +
                                 " in rung " + std::to_string(r + 1) + ", which does not exist.");
            }
        }
    }
    std::memcpy(model.gintLadderCells, cells, sizeof(cells));
}

void LadderToImage(ProgramImage& record, int swap) { LadderToImage(gProgram, record, swap); }
void LadderFromImage(const ProgramImage& record, int swap) { LadderFromImage(record, swap, gProgram); }

}  // namespace lumora
