/*
 * Turns the user's clicks on block type, block number and data option into a short text code for
 * one live value. Loading recomputes the used flags and builds the lists of selectable blocks.
 * After that, clicks on a type, a number or an option update the chosen texts, the visible options
 * and bytDataOption, where 255 means no option. The timer's stored mode decides which option value
 * a button stands for, so that value is worked out again whenever the type or the number changes.
 * Ok checks the choice, refuses with a message or writes the code to gstrEmbeddedChar.
 */
#include "softtext/embedded_data.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "model/used_flags.h"
#include "platform/message_box.h"
#include "simulation/text_helpers.h"

namespace lumora {

namespace {

// Reads a list text as a number of one or two digits and returns -1 for empty, longer or non-digit
// text. "12" gives 1, then 1 * 10 + 2 = 12. The length limit also keeps the result within 0 to 99,
// so n cannot overflow.
int NumberOf(const std::string& text) {
    if (text.empty() || text.size() > 2) return -1;
    int n = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return -1;
        n = n * 10 + (ch - '0');
    }
    return n;
}

// The range includes both ends, and its upper end comes from the series, so the same mode can have
// two presets in one series and one in another.
bool TwoPresetMode(int mode) { return mode >= 3 && mode <= Series().lastTwoPresetTimerMode; }

// Pads to two characters with a leading blank, so that block numbers from 1 to 99 take the same
// room in a code: 7 becomes " 7" and 12 stays "12".
std::string TwoCharNumber(int n) { return n < 10 ? " " + std::to_string(n) : std::to_string(n); }

void Refuse(int number, const char* english, MsgIcon icon) {
    MsgBox(TableText(number, english), MsgButtons::Ok, icon, "Lumora");
}

}  // namespace

EmbeddedDataChoice::EmbeddedDataChoice() { SetSoftMessageParams(); }

void EmbeddedDataChoice::SetSoftMessageParams() {
    // The flags must be fresh before the loops below test them, or the lists would show the blocks
    // of an earlier state.
    UpdateBlockUsedFlags();
    gstrEmbeddedChar.clear();
    counterItems.clear();
    timerItems.clear();
    hourMeterItems.clear();
    analogItems.clear();
    // The tables count from 0 and the lists from 1: a used entry at index 4 appears as "5".
    // ChosenTimerMode takes the 1 off again.
    for (int n = 0; n < kCounterCount; ++n)
        if (gbytCounterParams[n][0] & kFlagUsed) counterItems.push_back(std::to_string(n + 1));
    for (int n = 0; n < kTimerCount; ++n)
        if (gbytTimerParams[n][0] & kFlagUsed) timerItems.push_back(std::to_string(n + 1));
    // In a series without hour meters the list simply stays empty.
    if (Series().hasHourMeters)
        for (int n = 0; n < kHourMeterCount; ++n)
            if (gbytHourMeterParams[n][0] & kFlagUsed) hourMeterItems.push_back(std::to_string(n + 1));
    analogEnabled = analogListEnabled = ModelHasAnalogInputs(gintModel);
    if (analogEnabled) {
        analogItems = {"V1 BASE", "V2 BASE"};
        const char* module[3] = {"A", "B", "C"};
        // The input numbers belong to the module's position, not to how many modules are fitted.
        // With just the second position equal to 1, m = 1 gives "V5 EXT B" and "V6 EXT B". The
        // highest is V8, which matches the range that Ok accepts.
        for (int m = 0; m < 3; ++m)
            if (gintExtModules[m] == 1)
                for (int k = 0; k < 2; ++k)
                    analogItems.push_back("V" + std::to_string(3 + 2 * m + k) + " EXT " + module[m]);
    }
    frameVisible = false;
    for (bool& v : optionVisible) v = false;
    bytDataOption = 255;
}

// Looks the mode up afresh in byte 2 of the chosen timer's parameters, so a changed timer is seen
// at the next call. Callers must test for -1 before they use the result as a mode.
int EmbeddedDataChoice::ChosenTimerMode() const {
    const int n = NumberOf(timerText);
    if (n < 1 || n > kTimerCount) return -1;
    return gbytTimerParams[n - 1][2];
}

// Sets captions and visibility of the option buttons for one kind of block. It leaves
// checkedOption and bytDataOption alone, so callers run DerivedOption afterwards.
void EmbeddedDataChoice::ShowOptionsFor(EmbeddedType list) {
    switch (list) {
        case EmbeddedType::Counter:
            if (counterText.empty()) return;
            frameVisible = true;
            optionCaption[0] = TableText(4047, "SP");
            optionCaption[1] = TableText(4116, "PV");
            optionVisible[0] = optionVisible[1] = true;
            optionVisible[2] = false;
            break;
        case EmbeddedType::HourMeter:
            frameVisible = true;
            optionCaption[0] = TableText(4047, "SP");
            optionCaption[1] = TableText(4319, "MT");
            optionCaption[2] = TableText(4320, "OT");
            optionVisible[0] = optionVisible[1] = optionVisible[2] = true;
            break;
        case EmbeddedType::Timer: {
            frameVisible = true;
            const int mode = ChosenTimerMode();
            // Without a valid timer number the frame is shown, but its buttons keep their former
            // captions and visibility.
            if (mode < 0) return;
            if (TwoPresetMode(mode)) {
                optionCaption[0] = TableText(4134, "SP ON");
                optionCaption[1] = TableText(4118, "PV");
                optionCaption[2] = TableText(4119, "SP OFF");
                optionVisible[0] = optionVisible[1] = optionVisible[2] = true;
            } else {
                optionCaption[0] = TableText(4117, "SP");
                optionCaption[1] = TableText(4118, "PV");
                optionVisible[0] = optionVisible[1] = true;
                optionVisible[2] = false;
            }
            break;
        }
        default:
            break;
    }
}

// The data option that the selected, visible button stands for with the selected block type
// and, for a timer, its present mode; 255 when it stands for none.
uint8_t EmbeddedDataChoice::DerivedOption() const {
    // checkedOption outlives a change of type, so a hidden button may still be the selected one.
    // If the third button was chosen for an hour meter and a counter with a number is then picked,
    // that button is hidden and the result is 255.
    if (!frameVisible || checkedOption < 0 || !optionVisible[checkedOption]) return 255;
    switch (type) {
        case EmbeddedType::Counter:
            return checkedOption == 0 ? 0 : checkedOption == 1 ? 1 : 255;
        case EmbeddedType::HourMeter:
            return static_cast<uint8_t>(checkedOption);
        case EmbeddedType::Timer: {
            const int mode = ChosenTimerMode();
            if (mode < 0) return 255;
            if (checkedOption == 1) return 1;
            const bool two = TwoPresetMode(mode);
            // The stored value does not follow the button order. With two presets the first button
            // gives 2 and the third gives 0; with one preset the first gives 0.
            return checkedOption == 0 ? (two ? 2 : 0) : (two ? 0 : 2);
        }
        default:
            return 255;
    }
}

// Enables the list of the clicked type and disables the others. The numbers chosen earlier in the
// other lists are kept, so going back to a type brings its number back into use.
void EmbeddedDataChoice::ClickType(EmbeddedType t) {
    type = t;
    counterListEnabled = t == EmbeddedType::Counter;
    timerListEnabled = t == EmbeddedType::Timer;
    hourMeterListEnabled = t == EmbeddedType::HourMeter;
    analogListEnabled = t == EmbeddedType::Analog && analogEnabled;
    // These three have no data option, so the frame goes away, and DerivedOption then yields 255.
    if (t == EmbeddedType::Analog || t == EmbeddedType::Date || t == EmbeddedType::Time) {
        frameVisible = false;
        for (bool& v : optionVisible) v = false;
    }
    // The options follow the block now chosen: its list's choice shows its captions again and
    // the data option is taken anew from the selected button, so that a choice made for
    // another block never carries over.
    if (t == EmbeddedType::Counter && !counterText.empty()) ShowOptionsFor(t);
    if (t == EmbeddedType::Timer && !timerText.empty()) ShowOptionsFor(t);
    if (t == EmbeddedType::HourMeter && !hourMeterText.empty()) ShowOptionsFor(t);
    bytDataOption = DerivedOption();
}

// Records the text, then refreshes the buttons and the option together. This matters for timers:
// with the first button selected, moving from a one-preset to a two-preset timer changes the
// option from 0 to 2. An analog choice returns early because it has no options.
void EmbeddedDataChoice::ChooseNumber(EmbeddedType list, const std::string& text) {
    switch (list) {
        case EmbeddedType::Counter:
            counterText = text;
            break;
        case EmbeddedType::Timer:
            timerText = text;
            break;
        case EmbeddedType::HourMeter:
            hourMeterText = text;
            break;
        case EmbeddedType::Analog:
            analogText = text;
            return;
        default:
            return;
    }
    ShowOptionsFor(list);
    bytDataOption = DerivedOption();
}

// Stores the clicked button and translates it for the current type. An index outside 0 to 2
// changes nothing.
void EmbeddedDataChoice::ClickOption(int index) {
    if (index < 0 || index > 2) return;
    checkedOption = index;
    const bool mardun = IsMardun();
    if (index == 2 && mardun) {
        // The Mardun build's third button follows the timer rule whatever the type.
        const int mode = ChosenTimerMode();
        if (mode >= 0) bytDataOption = TwoPresetMode(mode) ? 0 : 2;
        return;
    }
    switch (type) {
        case EmbeddedType::Counter:
            if (index < 2) bytDataOption = static_cast<uint8_t>(index);
            break;
        case EmbeddedType::HourMeter:
            bytDataOption = static_cast<uint8_t>(index);
            break;
        case EmbeddedType::Timer: {
            if (index == 1) {
                bytDataOption = 1;
                break;
            }
            const int mode = ChosenTimerMode();
            // With no timer chosen the option keeps its value; ChooseNumber works it out from
            // checkedOption once a number arrives.
            if (mode < 0) break;
            const bool two = TwoPresetMode(mode);
            bytDataOption = index == 0 ? (two ? 2 : 0) : (two ? 0 : 2);
            break;
        }
        default:
            break;
    }
}

// The code is a backquote, a digit for the kind of value, the block number and the option. Counter
// 7 with its second button gives "`2 71". A refusal returns false before anything is written, so
// the user can correct the choice and try again.
bool EmbeddedDataChoice::Ok() {
    const std::string mark(1, '`');
    switch (type) {
        case EmbeddedType::Counter: {
            const int n = NumberOf(counterText);
            if (n < 1 || n > kCounterCount) {
                Refuse(4245, "Please select the counter number.", MsgIcon::Information);
                return false;
            }
            // This also catches 255, the value for no option.
            if (bytDataOption > 1) {
                MsgBox(TableText(4246, "Select at least one parameter."), MsgButtons::Ok, MsgIcon::None);
                return false;
            }
            gstrEmbeddedChar = mark + "2" + TwoCharNumber(n) + std::to_string(bytDataOption);
            break;
        }
        case EmbeddedType::Timer: {
            const int n = NumberOf(timerText);
            if (n < 1 || n > kTimerCount) {
                Refuse(4247, "Please select the timer number.", MsgIcon::Information);
                return false;
            }
            if (bytDataOption > 2) {
                MsgBox(TableText(4246, "Select at least one parameter."), MsgButtons::Ok, MsgIcon::None);
                return false;
            }
            gstrEmbeddedChar = mark + "1" + TwoCharNumber(n) + std::to_string(bytDataOption);
            break;
        }
        case EmbeddedType::Analog:
            // The digit is the second character of the list text: "V3 EXT A" gives '3' and the
            // code "`43x". The size test comes first, so that index 1 exists.
            if (analogText.size() < 2 || analogText[1] < '1' || analogText[1] > '8') {
                Refuse(4248, "Please select the analog input number.", MsgIcon::Information);
                return false;
            }
            gstrEmbeddedChar = mark + "4" + analogText[1] + "x";
            break;
        case EmbeddedType::HourMeter: {
            const int n = NumberOf(hourMeterText);
            if (n < 1 || n > kHourMeterCount) {
                Refuse(4318, "Please select the Hour Meter number.", MsgIcon::Information);
                return false;
            }
            if (bytDataOption > 2) {
                MsgBox(TableText(4246, "Select at least one parameter."), MsgButtons::Ok, MsgIcon::None);
                return false;
            }
            // The blank takes the place that a tens digit has in the counter and timer codes: hour
            // meter 3 with option 2 gives "`8 32".
            gstrEmbeddedChar = mark + "8 " + std::to_string(n) + std::to_string(bytDataOption);
            break;
        }
        case EmbeddedType::Date:
            // Date and time share the digit 7 and differ in the last character.
            gstrEmbeddedChar = mark + "7 0";
            break;
        case EmbeddedType::Time:
            gstrEmbeddedChar = mark + "7 1";
            break;
        case EmbeddedType::None:
            return true;
    }
    // The option is used up with the code, so a further Ok for a counter, timer or hour meter
    // needs a new option first.
    bytDataOption = 255;
    return true;
}

}  // namespace lumora
