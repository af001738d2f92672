// The Embedded Data dialog without a screen: which live value the user picks for a soft-text
// field (a counter's or timer's set point or present value, an hour meter's value, an analog
// input, the date or the time), its lists of the blocks the ladder uses, the data-option
// buttons with their captions, the refusals, and the field code it hands to the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

enum class EmbeddedType { None, Counter, Timer, Analog, HourMeter, Date, Time };

class EmbeddedDataChoice {
public:
    // The load: lists refilled from the used flags, nothing chosen.
    EmbeddedDataChoice();

    // Recomputes the used flags and fills the four lists; empties the result.
    void SetSoftMessageParams();

    void ClickType(EmbeddedType type);
    // A list's choice (its text; empty: nothing chosen).
    void ChooseNumber(EmbeddedType list, const std::string& text);
    // A click on Option1..Option3 (0..2).
    void ClickOption(int index);
    // OK: true when the dialog closes (with a code in gstrEmbeddedChar, or nothing chosen);
    // false after a refusal, which has been shown.
    bool Ok();

    std::vector<std::string> counterItems, timerItems, hourMeterItems, analogItems;
    std::string counterText, timerText, hourMeterText, analogText;  // the lists' choices
    bool counterListEnabled = false, timerListEnabled = false, hourMeterListEnabled = false;
    bool analogEnabled = false;  // the row-3 label, optAnalog and, when chosen, its list
    bool analogListEnabled = false;
    EmbeddedType type = EmbeddedType::None;
    bool frameVisible = false;
    bool optionVisible[3] = {false, false, false};
    std::string optionCaption[3];
    int checkedOption = -1;  // the option button that is selected, -1 none
    uint8_t bytDataOption = 255;
    std::string gstrEmbeddedChar;  // the field code after a successful OK

private:
    void ShowOptionsFor(EmbeddedType list);
    uint8_t DerivedOption() const;
    int ChosenTimerMode() const;  // -1 without a timer number
};

}  // namespace lumora
