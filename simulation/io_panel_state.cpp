#include "simulation/io_panel_state.h"

#include "editions/series.h"
#include "model/run_state.h"
#include "simulation/run_tables.h"
#include "simulation/sim_run.h"

#include <algorithm>
#include <cstdio>

namespace lumora {

PanelHooks gPanelHooks;

namespace {
constexpr int16_t kTickBelow = 818;     // a tick pulls the slider up only from below this
constexpr int16_t kClearAbove = 409;    // a clear pulls it down only from above this
constexpr int16_t kSliderClears = 408;  // the slider clears its input at or below this
constexpr int16_t kSliderTicks = 819;   // and ticks it at or above this
}  // namespace

int16_t PanelSliderMaximum() { return static_cast<int16_t>(Series().analogSliderMaximum); }

int PanelCheckOfSlider(int k) { return 8 * (k / 2) + 6 + (k % 2); }

int PanelSliderOfCheck(int i) {
    if (i < 0 || i >= 32 || i % 8 < 6) return -1;
    return 2 * (i / 8) + (i % 8 - 6);
}

void SetPanelCheck(int i, int16_t value) {
    if (i < 0 || i >= 32) return;
    value = value ? 1 : 0;
    if (gintPanelInputs[i] == value) return;
    gintPanelInputs[i] = value;
    const int k = PanelSliderOfCheck(i);
    if (k >= 0) {
        if (value == 1 && gintAnalogInputs[k] < kTickBelow)
            SetPanelSlider(k, PanelSliderMaximum());
        else if (value == 0 && gintAnalogInputs[k] > kClearAbove)
            SetPanelSlider(k, 0);
    }
    gPanelHooks.inputsChanged();
}

void SetPanelSlider(int k, int value) {
    if (k < 0 || k >= 8) return;
    const int16_t v = static_cast<int16_t>(std::clamp<int>(value, 0, PanelSliderMaximum()));
    if (gintAnalogInputs[k] == v) return;
    gintAnalogInputs[k] = v;
    // The shared input follows with a dead band; its click handling cannot move the slider
    // back, since its limits lie inside the band.
    if (v <= kSliderClears)
        SetPanelCheck(PanelCheckOfSlider(k), 0);
    else if (v >= kSliderTicks)
        SetPanelCheck(PanelCheckOfSlider(k), 1);
    gPanelHooks.inputsChanged();
}

std::string PanelSliderLabel(int k) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", k >= 0 && k < 8 ? static_cast<int>(gintAnalogInputs[k]) : 0);
    std::string text = digits;
    if (!IsMardun()) text.insert(2, ".");
    return "V" + std::to_string(k + 1) + " = " + text;
}

bool PanelLampOn(int k) {
    static const int kBases[4] = {kOperandBaseQ, kOperandBaseU, kOperandBaseV, kOperandBaseW};
    if (k < 0 || k >= 16) return false;
    return gintOperandImage[kBases[k / 4] + k % 4] == 1;
}

bool PanelInputRowsEnabled() { return !gblnWithDevice; }

void ResetPanelSliders() {
    for (int k = 0; k < 8; ++k) SetPanelSlider(k, 0);
}

void ClearPanelInputs() {
    for (auto& v : gintPanelInputs) v = 0;
    gPanelHooks.inputsChanged();
}

}  // namespace lumora
