// The timer dialog's rules: the modes of both editions, the preset boxes in each time base
// (typing, leaving, saving), Update's check while running and the live view's texts.
#include "blocks/timer_rules.h"

#include "model/tests/edition_fixture.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

using testing::EditionTest;

// Runs once per edition. Codes run from 0 to the edition's count minus one, and a code on either
// side of that range gives a null pointer.
TEST_P(EditionTest, ModesLettersAndPresets) {
    const int count = telvik() ? 14 : 13;
    ASSERT_EQ(TimerModeCount(), count);
    EXPECT_EQ(TimerModeInfoOf(count), nullptr);
    EXPECT_EQ(TimerModeInfoOf(-1), nullptr);
    for (int c = 0; c < count; ++c) {
        EXPECT_EQ(TimerModeInfoOf(c)->letter, 'A' + c);
        // Telvik has five two-preset modes, codes 3 to 7. The Mardun table lacks one of them, so
        // the range there ends at 6.
        const bool two = telvik() ? (c >= 3 && c <= 7) : (c >= 3 && c <= 6);
        EXPECT_EQ(TimerModeHasTwoPresets(c), two) << c;
        // rfind with position 0 can only match at the start, so a result of 0 means the
        // description begins with the mode's title.
        EXPECT_EQ(TimerModeDescription(c).rfind(TimerModeInfoOf(c)->title, 0), 0u);
        EXPECT_NE(TimerModeDescription(c).find("\n\n - "), std::string::npos);
    }
    // Mode H: Delayed Impulse (two presets) in the Telvik build, Leading Edge Impulse 1 in the Mardun build.
    EXPECT_EQ(TimerModeGridName(7, 0), telvik() ? "Delayed Impulse" : "Leading Edge Impulse 1");
    // Code 4 is the first code at which the editions part: the Mardun table skips the Telvik entry
    // 4 and shows the entry that Telvik has at 5.
    EXPECT_EQ(std::string(TimerModeInfoOf(4)->pictureKey), telvik() ? "Async Off OnTimer" : "Cyclic On-Off Timer");
}

// 900, 1800 and 2700 count as non-English bases. The first three modes have own texts for 900 and
// 1800 only, so 2700 falls back to the English names there, yet takes the non-English spelling in
// later modes.
TEST_P(EditionTest, GridNamesByLanguage) {
    EXPECT_EQ(TimerModeGridName(0, 0), "On-Delay");
    EXPECT_EQ(TimerModeGridName(0, 2700), "On-Delay");
    EXPECT_EQ(TimerModeGridName(1, 900), "Temporizador: OFF Atraso");
    EXPECT_EQ(TimerModeGridName(2, 1800), "Licznik czasu: Pojedynczy impuls");
    if (telvik()) {
        EXPECT_EQ(TimerModeGridName(12, 0), "Signal OFF/ON");
        EXPECT_EQ(TimerModeGridName(12, 900), "Signal Off/On");
        EXPECT_EQ(TimerModeGridName(13, 2700), "Impulse On/Off");
        EXPECT_EQ(TimerModeGridName(3, 900), "Equal/Unequal ON/OFF 1");
    } else {
        EXPECT_EQ(TimerModeGridName(3, 0), "Equal/Unequal ON/OFF 1");
        EXPECT_EQ(TimerModeGridName(3, 900), "Equal/ Unequal ON / OFF 1");
        EXPECT_EQ(TimerModeGridName(11, 900), "Signal OFF/ON");
        EXPECT_EQ(TimerModeGridName(12, 1800), "Impulse ON/OFF");
    }
}

INSTANTIATE_EDITIONS(EditionTest);

TEST(TimerPresetBoxes, FromStoredDigits) {
    const uint8_t d[4] = {0, 1, 2, 5};
    EXPECT_EQ(PresetBoxesOfDigits(d, kBaseSec, ".").left, "012.5");
    EXPECT_EQ(PresetBoxesOfDigits(d, kBaseSec, ",").left, "012,5");
    const PresetBoxes mm = PresetBoxesOfDigits(d, kBaseMinSec, ".");
    EXPECT_EQ(mm.left, "01");
    EXPECT_EQ(mm.right, "25");
    // Digits above 9 are shown as 9, so 12 and 200 still give a box of the normal width.
    const uint8_t damaged[4] = {12, 0, 0, 200};
    EXPECT_EQ(PresetBoxesOfDigits(damaged, kBaseSec, ".").left, "900.9");
}

// One row of the table: base, the two boxes as typed, the separator, then the boxes expected back.
// In the seconds base the right box stays as it was given, here empty.
struct CheckCase {
    int base;
    const char *left, *right, *sep;
    const char *wantLeft, *wantRight;
};

TEST(TimerPresetBoxes, CheckPresetTimeBringsIntoRange) {
    // The cases cover both ends of each range, empty boxes, rounding (12.55 becomes 012.6) and
    // fractions below one unit in both boxes, which end at the minimum 00 and 01.
    const CheckCase cases[] = {
        {kBaseSec, "5", "", ".", "005.0", ""},         {kBaseSec, "0", "", ".", "000.1", ""},
        {kBaseSec, "", "", ".", "000.1", ""},          {kBaseSec, "1000", "", ".", "999.9", ""},
        {kBaseSec, "12,5", "", ",", "012,5", ""},      {kBaseSec, "12.55", "", ".", "012.6", ""},
        {kBaseMinSec, "00", "00", ".", "00", "01"},    {kBaseMinSec, "7", "", ".", "07", "00"},
        {kBaseMinSec, "", "", ".", "00", "01"},        {kBaseHourMin, "120", "75", ".", "99", "59"},
        {kBaseHourMin, "0.5", "0.5", ".", "00", "01"}, {kBaseMinSec, "000.1", "01", ".", "00", "01"},
    };
    for (const CheckCase& c : cases) {
        const auto out = CheckPresetTime(c.base, {c.left, c.right}, c.sep);
        // ASSERT stops the test here, since the next lines dereference the optional.
        ASSERT_TRUE(out) << c.left;
        EXPECT_EQ(out->left, c.wantLeft) << c.base << " " << c.left;
        EXPECT_EQ(out->right, c.wantRight) << c.base << " " << c.right;
    }
    // Text that can't be read as a plain decimal gives no result at all, unlike a number out of
    // range, which is clamped.
    EXPECT_FALSE(CheckPresetTime(kBaseSec, {"1e3", ""}, "."));
}

// Only the left box reports the maximum; the right box is cut to 59 silently. An unset text means
// the box stays as typed, while an empty text means it is to be cleared.
TEST(TimerPresetBoxes, ChangeWhileTyping) {
    BoxChange c = TimerBoxChanged(true, "1000", ".");
    EXPECT_TRUE(c.maximumMessage);
    EXPECT_EQ(c.text, "999.9");
    c = TimerBoxChanged(true, "999.9", ".");
    EXPECT_FALSE(c.maximumMessage);
    EXPECT_FALSE(c.text);
    c = TimerBoxChanged(false, "75", ".");
    EXPECT_FALSE(c.maximumMessage);
    EXPECT_EQ(c.text, "59");
    // A separator alone is cleared, but an already empty box needs no new text.
    EXPECT_EQ(TimerBoxChanged(true, ",", ",").text, "");
    EXPECT_FALSE(TimerBoxChanged(false, "", ".").text);
    EXPECT_TRUE(TimerBoxKeyPasses(U'7', "12", "."));
    EXPECT_TRUE(TimerBoxKeyPasses(U',', "12", ","));
    EXPECT_FALSE(TimerBoxKeyPasses(U',', "1,2", ","));
    EXPECT_FALSE(TimerBoxKeyPasses(U'.', "12", ","));
    EXPECT_FALSE(TimerBoxKeyPasses(U'a', "", "."));
    // Key 8 is Backspace, which has to pass whatever the box holds.
    EXPECT_TRUE(TimerBoxKeyPasses(8, "12", "."));
}

// The same changes object goes through the first three saves. The flags are only ever set, so the
// saves that change nothing have to come before the one that does.
TEST(TimerPresetBoxes, SaveSetsChangedFlagsOnlyForARealDifference) {
    uint8_t row[11] = {1, 0x00, 0, 0, 1, 2, 5, 0, 0, 0, 1};
    TimerPresetChanges changes;
    EXPECT_TRUE(SaveTimerPresets(row, kBaseSec, 0, {"012.5", ""}, {"000.1", ""}, changes));
    EXPECT_FALSE(changes.baseChanged);
    EXPECT_FALSE(changes.presetChanged);
    // A comma as the separator stores the same digits.
    EXPECT_TRUE(SaveTimerPresets(row, kBaseSec, 0, {"012,5", ""}, {"000,1", ""}, changes));
    EXPECT_FALSE(changes.presetChanged);
    EXPECT_TRUE(SaveTimerPresets(row, kBaseMinSec, kBaseHourMin, {"01", "30"}, {"02", "00"}, changes));
    EXPECT_TRUE(changes.baseChanged);
    EXPECT_TRUE(changes.presetChanged);
    // The first base is in the low four bits and the second in the high four: 1 + 16 * 2 = 0x21.
    EXPECT_EQ(row[kTimerBase], 0x21);
    // Four digits for each preset, the first followed directly by the second: 01:30, then 02:00.
    const uint8_t want[8] = {0, 1, 3, 0, 0, 2, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(row[kTimerPreset1 + i], want[i]) << i;
    // Boxes not in the checked form leave that preset as stored.
    TimerPresetChanges later;
    // The left text has one character instead of two, so the first preset is refused and the
    // result is false, though the second is still stored.
    EXPECT_FALSE(SaveTimerPresets(row, kBaseMinSec, kBaseHourMin, {"1", "x"}, {"02", "00"}, later));
    EXPECT_EQ(row[kTimerPreset1 + 2], 3);
}

// An empty left box is skipped and so accepted, whereas a left box of zeros with an empty right
// box counts as zero and is refused.
TEST(TimerRunPreset, UpdateFollowsTheBoxes) {
    EXPECT_FALSE(RunPresetAcceptable(kBaseSec, {"0", ""}, 0, 0, {}));
    EXPECT_TRUE(RunPresetAcceptable(kBaseSec, {"5", ""}, 0, 0, {}));
    EXPECT_TRUE(RunPresetAcceptable(kBaseSec, {"", ""}, 0, 0, {}));
    EXPECT_FALSE(RunPresetAcceptable(kBaseMinSec, {"00", "0"}, 0, 0, {}));
    EXPECT_TRUE(RunPresetAcceptable(kBaseMinSec, {"00", "1"}, 0, 0, {}));
    EXPECT_FALSE(RunPresetAcceptable(kBaseMinSec, {"00", ""}, 0, 0, {}));
    // The second preset counts only in the mode of grid row 5.
    EXPECT_FALSE(RunPresetAcceptable(kBaseSec, {"1", ""}, 4, kBaseSec, {"0", ""}));
    EXPECT_TRUE(RunPresetAcceptable(kBaseSec, {"1", ""}, 3, kBaseSec, {"0", ""}));
}

// The edition is global state that the test switches itself, so it selects Telvik again at the end
// for the tests that run after it.
TEST(TimerPurge, OnlyWhenATwoPresetModeIsLeft) {
    SelectEdition(Edition::Telvik);
    EXPECT_TRUE(TimerPurgeNeeded(3, 0));
    // Going from one two-preset mode to another still needs the purge; only the mode being left
    // and the fact of a change count.
    EXPECT_TRUE(TimerPurgeNeeded(7, 5));
    EXPECT_FALSE(TimerPurgeNeeded(0, 3));
    EXPECT_FALSE(TimerPurgeNeeded(3, 3));
    EXPECT_FALSE(TimerPurgeNeeded(200, 0));
    SelectEdition(Edition::Mardun);
    EXPECT_FALSE(TimerPurgeNeeded(7, 0));  // Leading Edge Impulse 1 there
    EXPECT_TRUE(TimerPurgeNeeded(6, 7));
    SelectEdition(Edition::Telvik);
}

struct RunCase {
    double seconds;
    int base;
    const char *left, *right;
};

// In the hours base the seconds are rounded first and then cut to full minutes: 3599.4 gives 3599
// and 59 minutes, 3599.6 gives 3600 and one hour.
TEST(TimerLiveView, RunningTimeInEachBase) {
    const RunCase cases[] = {
        {12.34, kBaseSec, "012.3", ""},
        {0, kBaseSec, "000.0", ""},
        {75, kBaseMinSec, "01", "15"},
        {5400, kBaseHourMin, "01", "30"},
        {59.4, kBaseMinSec, "00", "59"},
        {3599, kBaseHourMin, "00", "59"},
        {2.5, kBaseMinSec, "00", "02"},  // an exact half goes to the even neighbour
        // Minutes and seconds (hours and minutes) come from one rounded total.
        {59.5, kBaseMinSec, "01", "00"},
        {59.7, kBaseMinSec, "01", "00"},
        {119.6, kBaseMinSec, "02", "00"},
        {60.4, kBaseMinSec, "01", "00"},
        {3599.4, kBaseHourMin, "00", "59"},
        {3599.6, kBaseHourMin, "01", "00"},
        {3659.6, kBaseHourMin, "01", "01"},
    };
    for (const RunCase& c : cases) {
        const PresetBoxes b = RunTimeBoxes(c.seconds, c.base, ".");
        EXPECT_EQ(b.left, c.left) << c.seconds;
        EXPECT_EQ(b.right, c.right) << c.seconds;
    }
    // The shown time stops at the preset, so 12 seconds elapsed of 10 reads 10.
    EXPECT_EQ(ShownRunSeconds(12, 10), 10);
    EXPECT_EQ(ShownRunSeconds(4, 10), 4);
    EXPECT_EQ(ZeroRunTimeBoxes(kBaseSec, ",").left, "000,0");
    EXPECT_EQ(ZeroRunTimeBoxes(kBaseHourMin, ".").right, "00");
}

}  // namespace
}  // namespace lumora
