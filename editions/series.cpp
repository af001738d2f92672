/*
 * Holds one constant settings row per device series and a pointer to the row in force.
 * SelectEdition moves the pointer and Series reads through it, so callers follow the choice
 * without naming an edition. Both rows live as long as the program: a reference taken earlier
 * stays valid after a switch but still describes the series it came from.
 */
#include "editions/series.h"

namespace lumora {
namespace {

// The initialisers must keep the member order of SeriesSettings, and a member left out becomes
// zero or empty, so a new setting needs a value in both rows.
constexpr SeriesSettings kTelvik{
    .edition = Edition::Telvik,
    .name = "Telvik",
    .programTitle = "Lumora(Telvik)",
    .projectExtension = ".lx4",
    .untitledName = "Untitled.lx4",
    .openFilter = "lx4 (*.lx4)|*.lx4|lx3 (*.lx3)|*.lx3| lx2 (*.lx2)|*.lx2",
    .modelCount = 6,
    .timerModes = 14,
    .lastTwoPresetTimerMode = 7,
    .counterColumns = 16,
    .analogColumns = 6,
    .hasHourMeters = true,
    .hasAnalogScaling = true,
    .hasCounterScaling = true,
    .hasRetentiveCoils = true,
    .hasSignedAnalogReference = true,
    .projectFileLines = 829,
    .imageSize = 4190,
    .imageBlockSize = 4188,
    .transferPageSize = 200,
    .usesFunction102 = true,
    .clockRegister = 384,
    .clockSettingRegister = 390,
    .firmwarePrefix = "06",
    .hasWhatsNew = true,
    .hasLanguageMenu = true,
    .cellMenuItems = 19,
    .analogSliderMaximum = 1000,
    .serialReceiveThreshold = 1,
    .plainCellHelpTopic = HelpTopic::MainWindow,
};

constexpr SeriesSettings kMardun{
    .edition = Edition::Mardun,
    .name = "Mardun",
    .programTitle = "Lumora(Mardun)",
    .projectExtension = ".lx3",
    .untitledName = "Untitled.lx3",
    .openFilter = "lx3 (*.lx3)|*.lx3| lx2 (*.lx2)|*.lx2",
    .modelCount = 4,
    .timerModes = 13,
    .lastTwoPresetTimerMode = 6,
    .counterColumns = 6,
    .analogColumns = 5,
    .hasHourMeters = false,
    .hasAnalogScaling = false,
    .hasCounterScaling = false,
    .hasRetentiveCoils = false,
    .hasSignedAnalogReference = false,
    .projectFileLines = 813,
    .imageSize = 4066,
    .imageBlockSize = 4064,
    .transferPageSize = 240,
    .usesFunction102 = false,
    .clockRegister = 288,
    .clockSettingRegister = 294,
    .firmwarePrefix = "05",
    .hasWhatsNew = false,
    .hasLanguageMenu = false,
    .cellMenuItems = 10,
    .analogSliderMaximum = 1023,
    .serialReceiveThreshold = 5,
    .plainCellHelpTopic = HelpTopic::MardunLadder,
};

// Starts on Telvik, so Series has a row to return even before SelectEdition is called.
const SeriesSettings* gCurrent = &kTelvik;

}  // namespace

void SelectEdition(Edition edition) { gCurrent = &SeriesFor(edition); }

const SeriesSettings& Series() { return *gCurrent; }

// Any value other than Mardun falls to the Telvik row.
const SeriesSettings& SeriesFor(Edition edition) { return edition == Edition::Mardun ? kMardun : kTelvik; }

}  // namespace lumora
