// The analog compare dialog's and the analog scaling dialog's rules without a screen: the
// operands, operator and signed reference a block's row stands for and back (the Mardun
// reference has no sign and no decimal places), the reference box's change, leave and display
// rules, the extension-module and scaling checks, the live texts, and the scaling table's
// numbers as the scaling dialog edits them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumora {

// Analog table columns.
inline constexpr int kAnalogFlags = 0, kAnalogHigh = 1, kAnalogLow = 2, kAnalogSelection = 3, kAnalogOperator = 4,
                     kAnalogSign = 5;
// The sign byte of a negative reference and the sign column of a negative Max or Min: "-".
inline constexpr uint8_t kMinusCode = 45;
// F2 list index of the reference value.
inline constexpr int kVrefListIndex = 0;

// What the dialog's controls show for a row.
struct AnalogFields {
    int f1 = 0;             // channel 0..7
    int f2List = 0;         // 0 the reference, k channel k - 1
    int op = 0;             // operator 0..5 as stored
    int32_t reference = 0;  // signed (Telvik), 0..1023 (Mardun)
    int decimals = 0;       // decimal places of the reference 0..4 (Telvik)
    bool locked = false;
};
AnalogFields DecodeAnalog(const uint8_t row[6]);
// The save of the fields into a row: selection, operator, reference (the reference clamped to
// the edition's range first) and, in the Telvik build, the decimal bits 5 to 7 and the sign.
// Flag bits 0 to 4 stay as they are (the lock bit is the dialog frame's).
void EncodeAnalog(const AnalogFields& fields, uint8_t row[6]);

// The channel list texts ("V1 Base", "V3  Ext.A") and the operator texts.
std::string AnalogChannelText(int channel);
const char* AnalogOperatorText(int op);

// ---- Reference box ---------------------------------------------------------------------------
// The value of a text's leading number: an optional "-" and the digits after it ("5-" is 5,
// "--5" and "" are 0). Saturates far outside the 16-bit range.
int64_t LeadingValue(std::string_view text);
// A plain signed whole number ("-12", "007"); not "", "-" or "5-5".
bool IsWholeNumber(std::string_view text);
// A key the reference box takes: digits, and "-" in the Telvik build.
bool ReferenceKeyPasses(char32_t key);
// The text a change of the box leads to, when it must change: the edition's limits
// (-32768..32767; Mardun 1023).
std::optional<std::string> ReferenceAfterChange(std::string_view text);
// The text after the box is left: the limits, and a value of 0 written "0" (Mardun: "0000"
// form, at most 1023).
std::string ReferenceAfterLeave(std::string_view text);
// The reference as the save takes it: within the edition's range.
int32_t ReferenceToStore(std::string_view text);
// The display value under the box: the number zero-padded to five digits with the point before
// the last `decimals`, a "-" in front when negative; empty for a text that is no number.
std::string ReferenceDisplay(std::string_view text, int decimals);
// A stored reference as shown live: magnitude written "00000", the point before the last
// `decimals` digits, "-" in front when negative (1234, 2, negative: "-012.34").
std::string ReferenceLiveText(int32_t magnitude, int decimals, bool negative);

// ---- Checks ----------------------------------------------------------------------------------
// The message of an operand on an extension module that is not fitted: 4216 (A), 4217 (B),
// 4218 (C); 0 when it may be used. channel -1 (the reference) always passes.
int ModuleRefusal(int channel);
// The scaling checks on the chosen operands; nothing when the table cannot be read.
std::optional<bool> SameScaling(int channel1, int channel2);
std::optional<bool> ReferenceScalingMatches(int channel, int decimals);
// The warning OK shows when the scales differ.
std::string ScalingWarningText(std::string_view f1Text, std::string_view f2Text);
// The hysteresis value as its label shows it: up to seven significant digits, no trailing
// zeros, the user's decimal separator.
std::string HysteresisText(float value, std::string_view separator);

// ---- Live values -------------------------------------------------------------------------------
// The scaled value text of a channel's present raw count with its decimal places. A scale that
// cannot be read gives the text of 0 and sets `fault` to the error's description.
std::string ScaledChannelText(int channel, std::string* fault);

// ---- Scaling table ---------------------------------------------------------------------------
inline constexpr int kScalingDecimals = 0, kScalingMax = 1, kScalingMin = 7;
// The number of six columns (sign or leading digit, five digits); nothing for columns that do
// not form a number in -32768..32767.
std::optional<int16_t> JoinScalingNumber(const uint8_t* columns);
// A number into six columns: "-" and five digits when negative, else six digits.
void StoreScalingNumber(int16_t value, uint8_t* columns);
// A channel back to Max 1000, Min 0, 0 decimal places.
void ResetScalingChannel(int channel);
// Leaving a Max or Min box: a value of 0 (also an empty box or a lone "-") is "0", the value
// brought into -32768..32767; any other text stays.
std::string ScalingBoxAfterLeave(std::string_view text);
// The number a box stores: its leading value within -32768..32767.
int16_t ScalingBoxValue(std::string_view text);
// The preview of a box with d decimal places: nothing when the label stays as it is (d = 0, an
// empty box, nothing left without the sign).
std::optional<std::string> ScalingPreview(std::string_view text, int decimals);
// The label after a change of a box: empty for a text that is no number; the preview with
// decimal places; else the Max box's number as a plain number and the Min box's text as typed.
std::string ScalingLabelAfterChange(std::string_view text, int decimals, bool maxBox, const std::string& shown);
// The label after the box is left, stepped or its decimal places chosen: the preview, else the
// box's text.
std::string ScalingLabelAfterLeave(std::string_view text, int decimals, const std::string& shown);

}  // namespace lumora
