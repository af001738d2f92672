/*
 * Looks up timer modes by code for the selected edition and converts preset times between typed
 * text and the table's digits. Mode lookups go through TimerModeInfoOf, which checks the code
 * against the edition's count, while the text tables are indexed by Telvik code. For presets,
 * TimerBoxKeyPasses and TimerBoxChanged judge text being typed, CheckPresetTime brings it to a
 * fixed width, and SaveTimerPresets stores only text of that width, so the check has to come
 * before the save. The remaining functions decide on Update and the purge and format the running
 * time.
 */
#include "blocks/timer_rules.h"

#include "blocks/number_text.h"
#include "editions/series.h"
#include "model/small_routines.h"

#include <cmath>

namespace lumora {

namespace {

// The Telvik modes; the Mardun build has no "Equal/Unequal OFF/ON 1" (Telvik code 4), so its
// codes from 4 on are the Telvik codes minus one.
const TimerModeInfo kTelvikModes[14] = {
    {0, 'A', 1, "OnDelayTimer", TimingPicture::OnDelay, "On-Delay Timer"},
    {1, 'B', 1, "OffDelayTimer", TimingPicture::OffDelay, "Off-Delay Timer"},
    {2, 'C', 1, "SinglePulseTimer", TimingPicture::SinglePulse, "Single Pulse Timer"},
    {3, 'D', 2, "AsyncTimer", TimingPicture::OnOff1, "Equal/Unequal ON/OFF 1 Timer"},
    {4, 'E', 2, "Async Off OnTimer", TimingPicture::OffOn1, "Equal/Unequal OFF/ON 1 Timer"},
    {5, 'F', 2, "Cyclic On-Off Timer", TimingPicture::OnOff2, "Equal/Unequal ON/OFF 2 Timer"},
    {6, 'G', 2, "Cyclic Off-On Timer", TimingPicture::OffOn2, "Equal/Unequal OFF/ON 2 Timer"},
    {7, 'H', 2, "Delayed Impulse", TimingPicture::DelayedImpulse, "Delayed Impulse Timer"},
    {8, 'I', 1, "Leading Edge1", TimingPicture::LeadingEdge1, "Leading Edge Impulse 1 Timer"},
    {9, 'J', 1, "Leading Edge2", TimingPicture::LeadingEdge2, "Leading Edge Impulse 2 Timer"},
    {10, 'K', 1, "Trailing Edge1", TimingPicture::TrailingEdge1, "Trailing Edge Impulse 1 Timer"},
    {11, 'L', 1, "Trailing Edge2", TimingPicture::TrailingEdge2, "Trailing Edge Impulse 2 Timer"},
    {12, 'M', 1, "Signal Off On", TimingPicture::SignalOffOn, "Signal OFF/ON Timer"},
    {13, 'N', 1, "Impulse On Off", TimingPicture::ImpulseOnOff, "Impulse ON/OFF Timer"},
};

// Copies the Telvik entry and renumbers it, leaving out entry 4. Code 7 copies entry 8, Leading
// Edge Impulse 1, and gets code 7 and letter H. The code must be 0 to 12, as 12 already reads the
// last entry.
TimerModeInfo MardunMode(int code) {
    TimerModeInfo m = kTelvikModes[code < 4 ? code : code + 1];
    m.code = code;
    m.letter = static_cast<char>('A' + code);
    return m;
}

// The table is filled on the first call and kept for the whole run, so pointers into it stay valid
// after the call.
const TimerModeInfo* MardunModes() {
    static TimerModeInfo modes[13];
    static bool built = false;
    if (!built) {
        for (int c = 0; c < 13; ++c) modes[c] = MardunMode(c);
        built = true;
    }
    return modes;
}

// The Telvik code of the mode that a stored code names in this edition.
int TelvikCode(int code) { return IsMardun() && code >= 4 ? code + 1 : code; }

// Indexed by Telvik code in both editions, so callers convert a stored code with TelvikCode first.
// The order must match kTelvikModes, or a title would stand above another mode's text.
const char* const kSections[14] = {
    // A On-Delay
    " - When TRIGGER is applied while RESET is off, the timer starts. After the Set Time the output turns ON "
    "and stays ON until TRIGGER is removed or RESET is applied.\n\n"
    " - Removing TRIGGER while the timer runs stops it; the next TRIGGER starts it afresh.\n\n"
    " - RESET stops the timer and turns the output OFF. TRIGGER after RESET starts the timer afresh.",
    // B Off-Delay
    " - When TRIGGER is applied while RESET is off, the output turns ON and the timer stays stopped.\n\n"
    " - Removing TRIGGER (trailing edge) starts the timer; the output turns OFF when the Set Time has passed.\n\n"
    " - TRIGGER while the timer runs stops and initialises it until the next trailing edge.\n\n"
    " - RESET turns the output OFF while it lasts; when RESET goes away the output turns ON again, and "
    "removing TRIGGER then starts the timer.",
    // C Single Pulse
    " - When TRIGGER is applied while RESET is off, the timer starts and the output turns ON for the Set Time.\n\n"
    " - Once started, the timer runs to the end whatever TRIGGER does.\n\n"
    " - RESET stops the timer and turns the output OFF. TRIGGER after RESET starts the timer afresh.",
    // D Equal/Unequal ON/OFF 1
    " - When TRIGGER is applied while RESET is off, the timer starts: the output is ON for the Set ON Time, "
    "then OFF for the Set OFF Time, and this repeats until RESET.\n\n"
    " - Changes of TRIGGER do not affect a running timer.\n\n"
    " - RESET stops the timer and turns the output OFF. TRIGGER after RESET starts the timer afresh.",
    // E Equal/Unequal OFF/ON 1
    " - When TRIGGER is applied while RESET is off, the timer starts: the output is OFF for the Set OFF Time, "
    "then ON for the Set ON Time, and this repeats until RESET.\n\n"
    " - Changes of TRIGGER do not affect a running timer.\n\n"
    " - RESET stops the timer and turns the output OFF. TRIGGER after RESET starts the timer afresh.",
    // F Equal/Unequal ON/OFF 2
    " - When TRIGGER is applied while RESET is off, the timer starts: the output is ON for the Set ON Time, "
    "then OFF for the Set OFF Time, and this repeats only while TRIGGER is present.\n\n"
    " - Removing TRIGGER stops the timer and turns the output OFF; the next TRIGGER starts it afresh.\n\n"
    " - After RESET the timer does not start while TRIGGER is high; it starts on the next rising edge of "
    "TRIGGER.",
    // G Equal/Unequal OFF/ON 2
    " - When TRIGGER is applied while RESET is off, the timer starts: the output is OFF for the Set OFF Time, "
    "then ON for the Set ON Time, and this repeats only while TRIGGER is present.\n\n"
    " - Removing TRIGGER stops the timer and turns the output OFF; the next TRIGGER starts it afresh.\n\n"
    " - After RESET the timer does not start while TRIGGER is high; it starts on the next rising edge of "
    "TRIGGER.",
    // H Delayed Impulse
    " - When TRIGGER is applied while RESET is off, the timer starts: the output is OFF for the Set OFF Time, "
    "then ON for the Set ON Time; then the timer stops and the output turns OFF.\n\n"
    " - Removing TRIGGER does not stop a running timer. Removing and applying TRIGGER again during the OFF "
    "time starts the timer afresh; during the ON time it does not.\n\n"
    " - After RESET the timer starts only on the next rising edge of TRIGGER.",
    // I Leading Edge Impulse 1
    " - When TRIGGER is applied while RESET is off, the timer starts and the output turns ON for the Set Time.\n\n"
    " - The timer runs to the end whatever TRIGGER does.\n\n"
    " - After RESET the timer starts only on the next rising edge of TRIGGER.",
    // J Leading Edge Impulse 2
    " - When TRIGGER is applied while RESET is off, the timer starts and the output turns ON for the Set Time.\n\n"
    " - Removing TRIGGER while the timer runs stops it and turns the output OFF; the next TRIGGER starts it "
    "afresh.\n\n"
    " - After RESET the timer starts only on the next rising edge of TRIGGER.",
    // K Trailing Edge Impulse 1
    " - When TRIGGER is removed while RESET is off, the timer starts and the output turns ON for the Set Time.\n\n"
    " - The timer runs to the end whatever TRIGGER does.\n\n"
    " - After RESET the timer starts only on the next trailing edge of TRIGGER.",
    // L Trailing Edge Impulse 2
    " - When TRIGGER is removed while RESET is off, the timer starts and the output turns ON for the Set Time.\n\n"
    " - Applying TRIGGER while the timer runs stops it and turns the output OFF; the next trailing edge starts "
    "it afresh.\n\n"
    " - After RESET the timer starts only on the next trailing edge of TRIGGER.",
    // M Signal OFF/ON
    " - TRIGGER starts the timer with the output OFF; after the Set Time the output turns ON.\n\n"
    " - Removing TRIGGER keeps the output ON for the Set Time, then turns it OFF.\n\n"
    " - A delay that the opposite change of TRIGGER interrupts stops the timer and leaves the output as it "
    "was.\n\n"
    " - After RESET the timer starts only on the next rising edge of TRIGGER.",
    // N Impulse ON/OFF
    " - Each rising and each falling edge of TRIGGER (with RESET off) starts the timer and turns the output ON "
    "for the Set Time.\n\n"
    " - Removing TRIGGER before the Set Time has passed starts the timer afresh.\n\n"
    " - After RESET the timer starts on the next change of TRIGGER: when TRIGGER goes low if it was high, and "
    "high if it was low.",
};

// Reads the text as a whole number of units with the given decimal places, so one place means
// tenths. Text that ScaledValue can't read gives the fallback instead.
int64_t ValueOr(std::string_view text, int places, int64_t fallback) {
    const auto v = ScaledValue(text, places);
    return v ? *v : fallback;
}

}  // namespace

int TimerModeCount() { return Series().timerModes; }

// The range check uses the current edition's count, so code 13 is valid for Telvik and null for
// Mardun. Other functions here rely on the null result to deal with damaged codes.
const TimerModeInfo* TimerModeInfoOf(int code) {
    if (code < 0 || code >= TimerModeCount()) return nullptr;
    return IsMardun() ? &MardunModes()[code] : &kTelvikModes[code];
}

// An unknown code counts as having no second preset, which lets callers pass a stored code
// unchecked.
bool TimerModeHasTwoPresets(int code) {
    const TimerModeInfo* m = TimerModeInfoOf(code);
    return m && m->presets == 2;
}

// Gives an empty name for an unknown code. The names are chosen by Telvik code, so a mode has the
// same base name in both editions even where its stored code differs.
std::string TimerModeGridName(int code, int16_t languageBase) {
    const TimerModeInfo* m = TimerModeInfoOf(code);
    if (!m) return {};
    // Any base other than these three counts as English, not just 0.
    const bool english = languageBase != 900 && languageBase != 1800 && languageBase != 2700;
    const int telvik = TelvikCode(code);
    // Only these three modes are translated. Base 2700 has no texts of its own and gets the
    // English ones. Returning here also keeps the empty first entries of the names table below
    // from being reached.
    if (telvik <= 2) {
        static const char* const portuguese[3] = {"Temporizador: ON Atraso", "Temporizador: OFF Atraso",
                                                  "Temporizador: pulso único"};
        static const char* const polish[3] = {"Licznik czasu: na zwloki", "Licznik czasu: Wyl zwloki",
                                              "Licznik czasu: Pojedynczy impuls"};
        static const char* const english3[3] = {"On-Delay", "Off-Delay", "Single Pulse"};
        if (languageBase == 900) return portuguese[telvik];
        if (languageBase == 1800) return polish[telvik];
        return english3[telvik];
    }
    static const char* const names[14] = {"",
                                          "",
                                          "",
                                          "Equal/Unequal ON/OFF 1",
                                          "Equal/Unequal OFF/ON 1",
                                          "Equal/Unequal ON/OFF 2",
                                          "Equal/Unequal OFF/ON 2",
                                          "Delayed Impulse",
                                          "Leading Edge Impulse 1",
                                          "Leading Edge Impulse 2",
                                          "Trailing Edge Impulse 1",
                                          "Trailing Edge Impulse 2",
                                          "Signal OFF/ON",
                                          "Impulse ON/OFF"};
    if (IsMardun()) {
        // This is the one name that depends on the language in Mardun; the two special spellings
        // further down apply to Telvik alone.
        if (telvik == 3 && !english) return "Equal/ Unequal ON / OFF 1";
        return names[telvik];
    }
    if (telvik == 12 && !english) return "Signal Off/On";
    if (telvik == 13 && !english) return "Impulse On/Off";
    return names[telvik];
}

// Joins the title, a blank line and the mode's section. The title comes from the edition's own
// table and the section by Telvik code: Mardun code 4 takes section 5 for both to describe the
// same mode.
std::string TimerModeDescription(int code) {
    const TimerModeInfo* m = TimerModeInfoOf(code);
    if (!m) return {};
    return std::string(m->title) + "\n\n" + kSections[TelvikCode(code)];
}

// The inverse of PresetDigitsOfBoxes for digits 0 to 9. In the seconds base the digits 0, 1, 2, 5
// give 012.5 with the right box empty; in the other bases they give 01 and 25.
PresetBoxes PresetBoxesOfDigits(const uint8_t d[4], int base, std::string_view separator) {
    // A stored value above 9 is shown as 9, so a damaged byte can't put a character other than a
    // digit in the box.
    auto digit = [](uint8_t v) { return static_cast<char>('0' + (v > 9 ? 9 : v)); };
    PresetBoxes b;
    if (base == kBaseSec) {
        b.left = std::string{digit(d[0]), digit(d[1]), digit(d[2])} + std::string(separator) + digit(d[3]);
    } else {
        b.left = std::string{digit(d[0]), digit(d[1])};
        b.right = std::string{digit(d[2]), digit(d[3])};
    }
    return b;
}

// The left text is one tenth in the seconds form, 000.1, and the right is one unit. They belong to
// different bases, so they aren't one preset time together.
PresetBoxes MinimumPresetBoxes(std::string_view separator) { return {FixedText(1, 3, 1, separator), "01"}; }

bool TimerBoxKeyPasses(char32_t key, std::string_view boxText, std::string_view separator) {
    if (key >= U'0' && key <= U'9') return true;
    if (key == 8) return true;
    const char32_t sep = separator.empty() ? U'.' : static_cast<char32_t>(separator[0]);
    // A box takes one separator at most: with a comma set, it passes in 12 but not in 1,2. The
    // other separator sign is refused altogether.
    if (key == sep) return boxText.find(separator) == std::string_view::npos;
    return false;
}

// Returns a new text only when the box has to change, so a value within its limit leaves the
// user's typing alone. Texts that can't be read are also left for CheckPresetTime to refuse.
BoxChange TimerBoxChanged(bool leftBox, std::string_view text, std::string_view separator) {
    BoxChange change;
    if (text.empty()) return change;
    if (IsLoneSeparator(text)) {
        // The set but empty text asks for the box to be cleared, unlike the unset one returned
        // above for an empty box.
        change.text = std::string();
        return change;
    }
    if (leftBox) {
        // The left box is compared in tenths whatever the base, so 1000 becomes 10000, exceeds
        // 9999 and is replaced by 999.9. The lower limit of 99 for minutes or hours is applied
        // later by CheckPresetTime.
        const auto v = ScaledValue(text, 1);
        if (v && *v > 9999) {
            change.maximumMessage = true;
            change.text = FixedText(9999, 3, 1, separator);
        }
    } else {
        const auto v = ScaledValue(text, 0);
        if (v && *v > 59) change.text = "59";
    }
    return change;
}

// Brings both boxes to the fixed width that PresetDigitsOfBoxes expects, clamping numbers that are
// out of range. Only text that isn't a number gives nullopt. Empty boxes are read as 0.
std::optional<PresetBoxes> CheckPresetTime(int base, const PresetBoxes& boxes, std::string_view separator) {
    PresetBoxes out = boxes;
    if (out.left.empty()) out.left = "0";
    if (base == kBaseSec) {
        const auto v = ScaledValue(out.left, 1);
        if (!v) return std::nullopt;
        int64_t tenths = *v;
        if (tenths > 9999) tenths = 9999;
        // A preset of zero isn't allowed, so 0 or an empty box becomes one tenth, 000.1.
        if (tenths < 1) tenths = 1;
        out.left = FixedText(tenths, 3, 1, separator);
        return out;
    }
    if (out.right.empty()) out.right = "0";
    // The boxes also take a separator; the values are read as numbers.
    const auto v10 = ScaledValue(out.left, 2), w10 = ScaledValue(out.right, 2);
    if (!v10 || !w10) return std::nullopt;
    // The values were read in hundredths, so dividing restores the fractions: a left box of 0.5 is
    // 50 and becomes 0.5 here.
    double v = static_cast<double>(*v10) / 100.0, w = static_cast<double>(*w10) / 100.0;
    if (v > 99) v = 99;
    if (w > 59) w = 59;
    // Tested before rounding, so 0.5 and 0.5 give 00 and 01 rather than 01 and 01. A left value of
    // 7 with a right value of 0 passes unchanged.
    if (v < 1 && w < 1) {
        v = 0;
        w = 1;
    }
    // The limits were applied before this, so rounding can't reach 100 or 60 and two digits are
    // always enough.
    out.left = ZeroPadded(std::llround(v), 2);
    out.right = ZeroPadded(std::llround(w), 2);
    return out;
}

// Takes text of the exact width alone and does no padding or rounding itself: 01 and 30 give 0, 1,
// 3, 0, while a left box of 1 gives nullopt.
std::optional<std::array<uint8_t, 4>> PresetDigitsOfBoxes(int base, const PresetBoxes& boxes) {
    std::string chars;
    if (base == kBaseSec) {
        if (boxes.left.size() != 5) return std::nullopt;
        // Position 3 holds the separator and is skipped without being compared, so 012.5 and 012,5
        // both give 0, 1, 2, 5.
        chars = boxes.left.substr(0, 3) + boxes.left.substr(4, 1);
    } else {
        if (boxes.left.size() != 2 || boxes.right.size() != 2) return std::nullopt;
        chars = boxes.left + boxes.right;
    }
    std::array<uint8_t, 4> d{};
    for (int i = 0; i < 4; ++i) {
        if (chars[i] < '0' || chars[i] > '9') return std::nullopt;
        d[i] = static_cast<uint8_t>(chars[i] - '0');
    }
    return d;
}

// Writes the base byte and both presets into the row and returns false if either preset was
// refused. The change flags are set on a difference but never cleared, so the caller has to start
// with a fresh object or accept flags from earlier saves.
bool SaveTimerPresets(uint8_t row[11], int base1, int base2, const PresetBoxes& preset1, const PresetBoxes& preset2,
                      TimerPresetChanges& changes) {
    // The first base takes the low four bits and the second the high four, so bases 1 and 2 give
    // 0x21. The byte is written even when a preset below is refused.
    const uint8_t byte = static_cast<uint8_t>(base1 + 16 * base2);
    if (byte != row[kTimerBase]) changes.baseChanged = true;
    row[kTimerBase] = byte;
    bool complete = true;
    // All four digits are converted before the first is written, so a refused preset keeps its
    // stored digits whole. Each preset is handled alone, and a refusal of the first doesn't stop
    // the second.
    auto store = [&](int column, int base, const PresetBoxes& boxes) {
        const auto digits = PresetDigitsOfBoxes(base, boxes);
        if (!digits) {
            complete = false;
            return;
        }
        for (int i = 0; i < 4; ++i) {
            // The comparison has to come before the write on the next line, which would otherwise
            // make the two equal every time.
            if (row[column + i] != (*digits)[i]) changes.presetChanged = true;
            row[column + i] = (*digits)[i];
        }
    };
    store(kTimerPreset1, base1, preset1);
    store(kTimerPreset2, base2, preset2);
    return complete;
}

// Refuses a preset only when it amounts to less than one tenth of a unit. The texts are read as
// typed, without the clamping of CheckPresetTime, so it works while a box is half filled.
bool RunPresetAcceptable(int base1, const PresetBoxes& preset1, int modeCode, int base2, const PresetBoxes& preset2) {
    auto tooSmall = [](int base, const PresetBoxes& b) {
        // An empty left box or a lone separator ends the check for this preset, even if the right
        // box reads 0.
        if (b.left.empty() || IsLoneSeparator(b.left)) return false;  // skipped
        const int64_t v = ValueOr(b.left, 1, 0);
        if (base == kBaseSec) return v < 1;
        const std::string right = IsLoneSeparator(b.right) ? std::string() : b.right;
        // Both parts have to be zero: 00 and 1 passes, since the right box reads as 10 tenths. An
        // empty or unreadable right box counts as 0, so 00 with nothing beside it is refused.
        return v < 1 && ValueOr(right, 1, 0) < 1;
    };
    if (tooSmall(base1, preset1)) return false;
    // Grid row 5 is the mode of code 4.
    if (modeCode == 4 && tooSmall(base2, preset2)) return false;
    return true;
}

// Looks at the mode being left, not the new one, so a change from a one-preset to a two-preset
// mode needs no purge. An unknown stored mode gives false. The codes are read in the current
// edition: 7 has two presets in Telvik and one in Mardun.
bool TimerPurgeNeeded(int storedMode, int savedMode) {
    return storedMode != savedMode && TimerModeHasTwoPresets(storedMode);
}

// Formats a time in seconds for the given base. A negative time is shown as zero.
PresetBoxes RunTimeBoxes(double v, int base, std::string_view separator) {
    if (v < 0) v = 0;
    PresetBoxes b;
    if (base == kBaseSec) {
        // Rounds to the nearest tenth with halves going up, so 12.34 gives 012.3 and 0.25 gives
        // 000.3.
        b.left = FixedText(std::llround(v * 10.0), 3, 1, separator);
    } else {
        // Both parts come from one call, so they share one rounding. Rounded apart, 59.5 seconds
        // could show 00 and 60 instead of 01 and 00.
        const ClockParts parts = TimerClockParts(v, base == kBaseMinSec ? 1 : 2);
        b.left = ZeroPadded(parts.high, 2);
        b.right = ZeroPadded(parts.low, 2);
    }
    return b;
}

// The texts have the same widths as those of RunTimeBoxes, with the right box empty in the seconds
// base.
PresetBoxes ZeroRunTimeBoxes(int base, std::string_view separator) {
    if (base == kBaseSec) return {FixedText(0, 3, 1, separator), ""};
    return {"00", "00"};
}

// Holds the shown time at the preset once it is reached. Both values have to be in the same unit.
double ShownRunSeconds(double elapsed, double preset) { return elapsed >= preset ? preset : elapsed; }

}  // namespace lumora
