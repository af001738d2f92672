// The Simulate IO panel as the run sees it: the 32 input check boxes (gintPanelInputs), the
// eight analog sliders (their positions are gintAnalogInputs), the coupling of each slider
// with the digital input that shares its terminal, the sliders' value texts and the 16 output
// lamps. The window shows this state and hands its clicks and slider moves to it; the device
// run writes the device's inputs into it.
#pragma once

#include "platform/hook.h"

#include <cstdint>
#include <string>

namespace lumora {

// The largest slider position (1000; Mardun 1023).
int16_t PanelSliderMaximum();

// The check box (0..31) that shares its terminal with slider k (0..7): I7 and I8 for V1 and
// V2, J7 and J8 for V3 and V4, and so on.
int PanelCheckOfSlider(int k);
// The slider that shares a terminal with check box i, or -1.
int PanelSliderOfCheck(int i);

// Check box i changed to `value` (0 or 1), by the user or by code: stores it and runs the
// click handling (a ticked shared input pulls its slider up from below 818 to the maximum, a
// cleared one pulls it down from above 409 to 0). Nothing happens when the value is unchanged.
void SetPanelCheck(int i, int16_t value);
// Slider k moved to `value`: stores it in gintAnalogInputs and runs the change handling (its
// shared input is cleared at 408 or less and ticked at 819 or more). Values are kept within
// 0..maximum. Nothing happens when the value is unchanged.
void SetPanelSlider(int k, int value);

// The slider's value text: "V" + channel + " = " + four digits with a point after the second
// ("V1 = 05.00"; Mardun "V1 = 0500").
std::string PanelSliderLabel(int k);

// Whether output lamp k (0..15: Q1..Q4, U1..U4, V1..V4, W1..W4) is lit in the operand image.
bool PanelLampOn(int k);

// The input rows take clicks only while no device run holds the link.
bool PanelInputRowsEnabled();

// Every slider back to 0 through its change handling (the panel's unload).
void ResetPanelSliders();
// Every check box cleared, without the click handling (a new run's panel starts empty).
void ClearPanelInputs();

// The panel window follows: the state above changed (a check box or slider, by code or by a
// coupled control), the lamps are to be shown again, the rows' enabled state changed.
struct PanelHooks {
    Hook<void()> inputsChanged{"PanelHooks.inputsChanged", "I_O_form"};
    Hook<void()> rowsEnabledChanged{"PanelHooks.rowsEnabledChanged", "I_O_form"};
};
extern PanelHooks gPanelHooks;

}  // namespace lumora
