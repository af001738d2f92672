// The device models of each edition, their properties and status texts, and the state that
// ApplyDeviceModel gives the windows for the current gintModel.
#pragma once

#include "platform/hook.h"

#include <cstdint>
#include <string_view>

namespace lumora {

struct DeviceModelInfo {
    std::string_view name;              // "RB-KM10"
    std::string_view supply;            // "12-24 V DC"
    bool hasTextDisplay;                // text display (LCD) and front keys
    int analogInputs;                   // on the base module: 0 or 2
    bool dcSupply;                      // the 12-24 V DC supply (not the AC nor the AC/DC one)
    std::string_view statusText;        // "12-24 V DC - RB-KM10"
    int chooserRow;                     // its row in the model chooser of the Configuration dialog (1 = first)
    uint16_t simulatorMode;             // SimulatorMode handed to the simulated device: 0 or 1 LCD, 2 or 3 LED
    std::string_view basePicture;       // the simulator's picture of the base unit
    std::string_view extensionPicture;  // the simulator's picture of an extension module
    uint8_t identityCode;               // the model code of the device's identification reply
    uint8_t modelSeries;                // its series code (gbytModelSeries; Telvik only)
};

// Number of models of the current edition (6 Telvik, 4 Mardun).
int DeviceModelCount();
// The model with this number in the current edition; nullptr outside the range.
const DeviceModelInfo* DeviceModelOf(int model);
// The number of the model whose identification code is `code`, or -1 when none has it.
int DeviceModelOfIdentityCode(uint8_t code);
// The number of the model shown in row `row` of the model chooser, or -1.
int DeviceModelOfChooserRow(int row);

// What the windows show for a model: the three palette categories, the palette's help topic,
// the Analog menu (Telvik only) and the status text.
struct DeviceModelState {
    bool analogFunctions = true;  // palette category "Analog Functions"
    bool textDisplay = true;      // palette category "Text Display"
    bool zKeys = true;            // palette category "Z Keys"
    bool setHelpTopic30 = false;  // the palette's help topic becomes 30 (else it keeps its value)
    bool analogMenu = true;       // mnuAnalog enabled (Telvik only)
    bool hasAnalogMenu = true;    // the edition has an Analog menu
    std::string_view statusText;  // first status bar panel and the palette's Label7
};

// Facts of model `model` of this edition; false for a number outside the edition's range.
bool ModelHasTextDisplay(int model);   // text display and front keys (not the X models)
bool ModelHasAnalogInputs(int model);  // analog inputs on the base module (the RB models)
bool IsXModel(int model);              // no text display: the LED models
bool ModelHasDcSupply(int model);      // the 12-24 V DC supply (the RB models)

// The state for a model number; false (state untouched) outside the edition's range.
bool DeviceModelStateOf(int model, DeviceModelState& state);

// The state ApplyDeviceModel last applied.
extern DeviceModelState gDeviceModelState;

// Installed by the shell: puts a state on the windows.
struct DeviceModelHooks {
    Hook<void(const DeviceModelState& state)> showDeviceModel{"DeviceModelHooks.showDeviceModel"};
};
extern DeviceModelHooks gDeviceModelHooks;

// Applies the current gintModel: sets gDeviceModelState and hands it to the windows. A model
// outside the edition's range changes nothing. The extension modules play no part.
void ApplyDeviceModel();

}  // namespace lumora
