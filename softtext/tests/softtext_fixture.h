// The soft-text tests' helpers: a message written from a text with fields spelled out, the
// cells of a line as one text, and the device screen's lines read back as text.
#pragma once

#include "simulation/tests/sim_fixture.h"
#include "softtext/device_screen.h"
#include "softtext/editor_model.h"

#include <string>

namespace lumora::testing {

// Writes `bytes` into message `message` from cell `first`.
inline void PutBytes(int message, int first, std::initializer_list<int> bytes) {
    int c = first;
    for (int b : bytes) gbytSoftText[message][c++] = static_cast<uint8_t>(b);
}

inline void FillMessage(int message, uint8_t value) {
    for (auto& b : gbytSoftText[message]) b = value;
}

// The 12 captions of a screen line, one character per cell ("" shows as "_").
inline std::string ScreenLine(const DeviceScreen& s, int line) {
    std::string out;
    for (int c = 0; c < 12; ++c) out += s.Label1[line * 12 + c].empty() ? "_" : s.Label1[line * 12 + c];
    return out;
}

// The 12 cell texts of an editor line ("" shows as "_").
inline std::string EditorLine(const SoftTextEditor& e, int line) {
    std::string out;
    for (int c = 0; c < 12; ++c) out += e.Label1[line * 12 + c].empty() ? "_" : e.Label1[line * 12 + c];
    return out;
}

inline std::string Bytes(int message, int first, int count) {
    std::string out;
    for (int c = first; c < first + count; ++c) {
        if (!out.empty()) out += ",";
        out += std::to_string(gbytSoftText[message][c]);
    }
    return out;
}

}  // namespace lumora::testing
