// The timer dialog's rules without a screen: the timing modes of each edition (letters, grid
// names by language, picture keys, descriptions), the preset boxes' entry, leave and save
// rules in each time base, and the texts of the live view.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

inline constexpr int kBaseSec = 0;      // d1 d2 d3 . d4, tenths of seconds
inline constexpr int kBaseMinSec = 1;   // d1 d2 : d3 d4, minutes and seconds
inline constexpr int kBaseHourMin = 2;  // d1 d2 : d3 d4, hours and minutes

// Timer table columns.
inline constexpr int kTimerFlags = 0, kTimerBase = 1, kTimerMode = 2, kTimerPreset1 = 3, kTimerPreset2 = 7;

// The timing pictures, one per picture key (the same picture serves both editions).
enum class TimingPicture {
    OnDelay,
    OffDelay,
    SinglePulse,
    OnOff1,
    OffOn1,
    OnOff2,
    OffOn2,
    DelayedImpulse,
    LeadingEdge1,
    LeadingEdge2,
    TrailingEdge1,
    TrailingEdge2,
    SignalOffOn,
    ImpulseOnOff
};

struct TimerModeInfo {
    int code;                // the stored mode byte
    char letter;             // "A" ...
    int presets;             // 1 or 2
    const char* pictureKey;  // "OnDelayTimer" ...
    TimingPicture picture;
    const char* title;  // first line of the description
};

// The modes of this edition: 14 (Telvik) or 13 (Mardun), in code order.
int TimerModeCount();
// The mode of a stored code; nullptr for a code this edition lacks.
const TimerModeInfo* TimerModeInfoOf(int code);
// The grid name of a mode for a language base.
std::string TimerModeGridName(int code, int16_t languageBase);
// The mode's description: the title, an empty line, then its sections.
std::string TimerModeDescription(int code);
bool TimerModeHasTwoPresets(int code);

// ---- Preset boxes ------------------------------------------------------------------------------

// A preset as its two boxes show it: SEC uses the left box only.
struct PresetBoxes {
    std::string left;
    std::string right;
};

// The boxes of four stored digits in a base (SEC "012.5" with the separator, else "01" "25").
PresetBoxes PresetBoxesOfDigits(const uint8_t digits[4], int base, std::string_view separator);

// The minimum a mode change gives both presets: "000.1" and "01".
PresetBoxes MinimumPresetBoxes(std::string_view separator);

// A key typed into a preset box: digits, Backspace and one separator pass.
bool TimerBoxKeyPasses(char32_t key, std::string_view boxText, std::string_view separator);

// What a change of a box leads to: its new text (when it must change) and whether the
// "Maximum Value is 999.9" message is shown. leftBox: boxes 0 and 5 (SEC limit 999.9);
// otherwise the right boxes (limit 59, no message).
struct BoxChange {
    std::optional<std::string> text;
    bool maximumMessage = false;
};
BoxChange TimerBoxChanged(bool leftBox, std::string_view text, std::string_view separator);

// check_preset_time on one preset: empty boxes read 0; SEC is brought into 0.1 .. 999.9 and
// written "000.0"; MM:SS and HH:MM into 00..99 : 00..59, 00:00 raised to 00:01. Text that is no
// number is left as it is (nothing).
std::optional<PresetBoxes> CheckPresetTime(int base, const PresetBoxes& boxes, std::string_view separator);

// The four digits that boxes in the form CheckPresetTime gives stand for; nothing when the
// text is not in that form.
std::optional<std::array<uint8_t, 4>> PresetDigitsOfBoxes(int base, const PresetBoxes& boxes);

// The save of one timer's time base and presets into its table row. base2 is 0 for a
// one-preset mode. The changed flags are set only for a real difference. A preset whose boxes
// are not in the checked form is left as stored. Returns false when a preset was left so.
struct TimerPresetChanges {
    bool baseChanged = false;
    bool presetChanged = false;
};
bool SaveTimerPresets(uint8_t row[11], int base1, int base2, const PresetBoxes& preset1, const PresetBoxes& preset2,
                      TimerPresetChanges& changes);

// Whether Update may be enabled while running (check_run_preset). modeCode: the grid's
// mode (its second preset takes part only in the mode of grid row 5).
bool RunPresetAcceptable(int base1, const PresetBoxes& preset1, int modeCode, int base2, const PresetBoxes& preset2);

// The embedded soft-text fields of a timer are blanked at a save when the stored mode had two
// presets and the saved mode differs.
bool TimerPurgeNeeded(int storedMode, int savedMode);

// ---- Live view ----------------------------------------------------------------------------------

// The running time v (seconds, not negative) in a frame's boxes for a base.
PresetBoxes RunTimeBoxes(double seconds, int base, std::string_view separator);
// The zero a frame shows in a base ("000.0", or "00" and "00").
PresetBoxes ZeroRunTimeBoxes(int base, std::string_view separator);
// The shown running time: the elapsed seconds, or the preset once reached.
double ShownRunSeconds(double elapsed, double preset);

}  // namespace lumora
