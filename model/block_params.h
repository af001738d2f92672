// The block parameter tables against their entries in the device program image. Each kind
// has a pair: ...ToImage fills only its member of the record, ...FromImage overwrites only
// its table. Any non-zero swap selects big endian for the 2- and 4-byte fields.
//
// Write conversions throw ImageError for a value that does not fit its field (a counter's
// pulses or units above 65535, an analog reference or scaling value outside -32768..32767,
// above 32767 in the Mardun edition, an hour-meter time base of 3). Read conversions check
// the entry before they write: an entry whose values the tables cannot hold (a timing mode
// or time base the edition lacks, a day above 7, an input above 8, a counter above 16, a
// decimal point above 4, an operator above 5, a soft-text field marker in the last two cells
// or a field number of 255) throws ImageError with the table left as it was.
#pragma once

namespace lumora {

struct ProgramModel;
struct ProgramImage;

void TimersToImage(const ProgramModel& model, ProgramImage& record, int swap);
void TimersFromImage(const ProgramImage& record, int swap, ProgramModel& model);
void CountersToImage(const ProgramModel& model, ProgramImage& record, int swap);
void CountersFromImage(const ProgramImage& record, int swap, ProgramModel& model);
void TimeSwitchesToImage(const ProgramModel& model, ProgramImage& record, int swap);
void TimeSwitchesFromImage(const ProgramImage& record, int swap, ProgramModel& model);
void AnalogToImage(const ProgramModel& model, ProgramImage& record, int swap);
void AnalogFromImage(const ProgramImage& record, int swap, ProgramModel& model);
void ComparesToImage(const ProgramModel& model, ProgramImage& record, int swap);
void ComparesFromImage(const ProgramImage& record, int swap, ProgramModel& model);
// Telvik edition only; in the Mardun edition they do nothing.
void HourMetersToImage(const ProgramModel& model, ProgramImage& record, int swap);
void HourMetersFromImage(const ProgramImage& record, int swap, ProgramModel& model);
void SoftTextToImage(const ProgramModel& model, ProgramImage& record, int swap);
void SoftTextFromImage(const ProgramImage& record, int swap, ProgramModel& model);
// Telvik edition only; in the Mardun edition they do nothing.
void ScalingToImage(const ProgramModel& model, ProgramImage& record, int swap);
void ScalingFromImage(const ProgramImage& record, int swap, ProgramModel& model);

// Two-preset timing modes: 3 to 7 (Mardun edition: 3 to 6).
bool IsTwoPresetTimerMode(int mode);

}  // namespace lumora
