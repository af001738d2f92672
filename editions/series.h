#include "editions/help_topics.h"
// The series settings of the two builds. One value, chosen once by the entry point before
// anything else runs, says which device series the program serves; every difference between
// Lumora(Telvik) and Lumora(Mardun) is read from here, never decided at compile time.
#pragma once

#include <cstdint>
#include <string_view>

namespace lumora {

enum class Edition : uint8_t { Telvik, Mardun };

struct SeriesSettings {
    Edition edition;
    std::string_view name;              // "Telvik" or "Mardun"
    std::string_view programTitle;      // "Lumora(Telvik)"
    std::string_view projectExtension;  // ".lx4" / ".lx3"
    std::string_view untitledName;      // "Untitled.lx4" / "Untitled.lx3"
    std::string_view openFilter;        // the Open dialog's file types: lx4, lx3 and lx2 / lx3 and lx2
    int modelCount;                     // device models in the model table: 6 / 4
    int timerModes;                     // 14 / 13
    int lastTwoPresetTimerMode;         // timer modes 3 to this one have two presets: 7 / 6
    int counterColumns;                 // columns of gbytCounterParams in use: 16 / 6
    int analogColumns;                  // columns of gbytAnalogParams in use: 6 / 5
    bool hasHourMeters;                 // kind H, coil codes 69 and 65
    bool hasAnalogScaling;              // gbytAnalogScaling
    bool hasCounterScaling;             // counter pulses and display units
    bool hasRetentiveCoils;             // coil function codes 150, 151, 152
    bool hasSignedAnalogReference;      // analog reference with sign and decimal point
    int projectFileLines;               // 829 / 813
    int imageSize;                      // device program image: 4190 / 4066 bytes
    int imageBlockSize;                 // image bytes that the converters set: 4188 / 4064
    int transferPageSize;               // bytes per written page: 200 / 240
    bool usesFunction102;               // maker function 102
    uint16_t clockRegister;             // 384 / 288
    uint16_t clockSettingRegister;      // 390 / 294
    std::string_view firmwarePrefix;    // "06" / "05"
    bool hasWhatsNew;
    bool hasLanguageMenu;
    int cellMenuItems;             // items of the cell menu and of the Edit menu's cell items: 19 / 10
    int analogSliderMaximum;       // the simulation's analog voltage sliders: 1000 / 1023
    int serialReceiveThreshold;    // bytes the serial line waits for before it reports: 1 / 5
    HelpTopic plainCellHelpTopic;  // the ladder's help topic over a cell without an element
};

// Chooses the series; called once by the entry point (and by tests that run a case in both).
void SelectEdition(Edition edition);

const SeriesSettings& Series();

inline Edition CurrentEdition() { return Series().edition; }
inline bool IsMardun() { return Series().edition == Edition::Mardun; }
inline bool IsTelvik() { return Series().edition == Edition::Telvik; }

const SeriesSettings& SeriesFor(Edition edition);

}  // namespace lumora
