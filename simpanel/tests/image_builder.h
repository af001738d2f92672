// A device program image of the current edition built field by field, and taken into the
// program model as a program file read takes it; shared by the core and window tests.
#pragma once

#include "model/program_image.h"
#include "model/program_model.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

namespace lumora::testing {

// Image operand codes of the device grid.
enum ImageKind : uint8_t { kI = 0, kT = 10, kC = 12, kP = 18, kM = 20, kQ = 22 };

// A device program image of the current edition, built field by field.
struct ImageBuilder {
    std::unique_ptr<ProgramImage> record = std::make_unique<ProgramImage>();
    const ImageLayout& layout = CurrentImageLayout();
    ImageBuilder() {
        std::memset(record->bytes, 128, kImageLadderSize);
        std::memset(record->bytes + layout.softText, 128, kSoftTextCount * kSoftTextCells);
    }
    uint8_t& at(int offset) { return record->bytes[offset]; }
    void Rung(int r, std::initializer_list<std::pair<uint8_t, uint8_t>> contacts, uint8_t fn, uint8_t kind,
              uint8_t number) {
        int pos = 0;
        for (auto [k, n] : contacts) {
            at(r * 12 + 3 * pos) = k;
            at(r * 12 + 3 * pos + 1) = n;
            ++pos;
        }
        for (; pos < 3; ++pos) at(r * 12 + 3 * pos) = at(r * 12 + 3 * pos + 1) = 133;
        at(r * 12 + 2) = at(r * 12 + 5) = at(r * 12 + 8) = 133;
        at(r * 12 + 9) = fn;
        at(r * 12 + 10) = kind;
        at(r * 12 + 11) = number;
    }
    void Timer(int n, uint8_t mode, uint16_t preset) {
        const int t = layout.timer + kTimerEntrySize * (n - 1);
        at(t) = 1;
        at(t + 1) = 0;
        at(t + 2) = mode;
        at(t + 3) = static_cast<uint8_t>(preset);
        at(t + 4) = static_cast<uint8_t>(preset >> 8);
    }
    void Counter(int n, uint32_t preset) {
        const int c = layout.counter + layout.counterEntrySize * (n - 1);
        at(c) = 1;
        for (int i = 0; i < 4; ++i) at(c + 1 + i) = static_cast<uint8_t>(preset >> (8 * i));
        if (layout.counterEntrySize == kCounterEntrySizeTelvik) {
            at(c + 5) = 1;  // one pulse
            at(c + 7) = 1;  // is one unit
        }
    }
    // Counter c1 against a reference (operator 2: ">=").
    void CompareWithReference(int n, uint8_t c1, uint8_t op, uint32_t reference) {
        const int p = layout.compare + kCompareEntrySize * (n - 1);
        at(p) = static_cast<uint8_t>(9 | (op << 4));
        at(p + 1) = c1;
        at(p + 2) = 1;
        for (int i = 0; i < 4; ++i) at(p + 3 + i) = static_cast<uint8_t>(reference >> (8 * i));
    }
    // The model takes the record as a program file read would.
    void Take(int16_t model, bool modA = false, bool modB = false, bool modC = false) {
        ReadProgramImage(*record, 0);
        gProgram.gintModel = model;
        gProgram.gintExtModules[0] = modA;
        gProgram.gintExtModules[1] = modB;
        gProgram.gintExtModules[2] = modC;
    }
};

}  // namespace lumora::testing
