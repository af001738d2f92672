/*
 * Looks up the facts of a device model by its number in the current edition and turns them into
 * the state the windows show. The model number is the index into the edition's table, and the
 * lookups go through DeviceModelOf, which checks the range. ApplyDeviceModel builds the state for
 * gintModel, stores it globally and then passes it to the shell's hook.
 */
#include "model/device_models.h"

#include "editions/series.h"
#include "model/program_model.h"

#include <iterator>
#include <span>

namespace lumora {

DeviceModelState gDeviceModelState;
DeviceModelHooks gDeviceModelHooks;

namespace {

// The order of the rows defines the model numbers, so a row must not be moved. The chooser has its
// own order: model 2 stands in row 4 and model 4 in row 3.
constexpr DeviceModelInfo kTelvikModels[] = {
    {"RA-KM10", "110-240 V AC", true, 0, false, "110-240 V AC - RA-KM10", 1, 0, "LCD_ACModelBase", "AC_ExtModule", 0x30,
     1},
    {"RB-KM10", "12-24 V DC", true, 2, true, "12-24 V DC - RB-KM10", 2, 1, "LCD_DCModelBase", "DC_ExtModule", 0x31, 0},
    {"RA-KM10X", "110-240 V AC", false, 0, false, "110-240 V AC - RA-KM10X", 4, 2, "LED_ACModelBase", "AC_ExtModule",
     0x32, 2},
    {"RB-KM10X", "12-24 V DC", false, 2, true, "12-24 V DC - RB-KM10X", 5, 3, "LED_DCModelBase", "DC_ExtModule", 0x33,
     3},
    {"RC-KM10", "24 V AC/DC", true, 0, false, "24 V AC/DC - RC-KM10", 3, 0, "LCD_ACDCModelBase", "Pelion_ACDC_Ext1",
     0x34, 2},
    {"RC-KM10X", "24 V AC/DC", false, 0, false, "24 V AC/DC - RC-KM10X", 6, 2, "LED_ACDC_ModelBase", "Pelion_ACDC_Ext1",
     0x35, 2},
};

constexpr DeviceModelInfo kMardunModels[] = {
    {"RA-KM9", "110-240 V AC", true, 0, false, "110-240 V AC - RA-KM9", 1, 0, "LCD_ACModelBase", "AC_ExtModule", 0x30,
     0},
    {"RB-KM9", "12-24 V DC", true, 2, true, "12-24 V DC - RB-KM9", 2, 1, "LCD_DCModelBase", "DC_ExtModule", 0x31, 0},
    {"RA-KM9X", "110-240 V AC", false, 0, false, "110-240 V AC - RA-KM9X", 3, 2, "LED_ACModelBase", "AC_ExtModule",
     0x32, 0},
    {"RB-KM9X", "12-24 V DC", false, 2, true, "12-24 V DC - RB-KM9X", 4, 3, "LED_DCModelBase", "DC_ExtModule", 0x33, 0},
};

static_assert(std::size(kTelvikModels) == 6 && std::size(kMardunModels) == 4);

std::span<const DeviceModelInfo> CurrentModels() {
    if (CurrentEdition() == Edition::Mardun) return kMardunModels;
    return kTelvikModels;
}

}  // namespace

int DeviceModelCount() { return Series().modelCount; }

const DeviceModelInfo* DeviceModelOf(int model) {
    const std::span<const DeviceModelInfo> models = CurrentModels();
    // The number must lie within both the series' count and the table, so a disagreement between
    // the two cannot lead to a read past the end.
    if (model < 0 || model >= DeviceModelCount() || model >= static_cast<int>(models.size())) return nullptr;
    return &models[static_cast<size_t>(model)];
}

// The code is looked up in the current edition only: 0x34 gives model 4 in Telvik and -1 in
// Mardun.
int DeviceModelOfIdentityCode(uint8_t code) {
    for (int m = 0; m < DeviceModelCount(); ++m)
        if (DeviceModelOf(m) && DeviceModelOf(m)->identityCode == code) return m;
    return -1;
}

// Row 3 gives model 4 in Telvik but model 2 in Mardun.
int DeviceModelOfChooserRow(int row) {
    for (int m = 0; m < DeviceModelCount(); ++m)
        if (DeviceModelOf(m) && DeviceModelOf(m)->chooserRow == row) return m;
    return -1;
}

bool ModelHasTextDisplay(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info && info->hasTextDisplay;
}

bool ModelHasAnalogInputs(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info && info->analogInputs > 0;
}

// Not the plain opposite of ModelHasTextDisplay: for a number outside the range both are false.
bool IsXModel(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info && !info->hasTextDisplay;
}

bool ModelHasDcSupply(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info && info->dcSupply;
}

bool DeviceModelStateOf(int model, DeviceModelState& state) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    // Leaves before the first write, which keeps the caller's state whole for an unknown model.
    if (info == nullptr) return false;
    const bool analog = info->analogInputs > 0;
    state.analogFunctions = analog;
    state.textDisplay = info->hasTextDisplay;
    state.zKeys = info->hasTextDisplay;
    state.setHelpTopic30 = !analog;
    state.hasAnalogMenu = IsTelvik();
    // Stays false in Mardun even for a model with analog inputs, while analogFunctions is still
    // true there.
    state.analogMenu = IsTelvik() && analog;
    state.statusText = info->statusText;
    return true;
}

void ApplyDeviceModel() {
    DeviceModelState state = gDeviceModelState;
    if (!DeviceModelStateOf(gintModel, state)) return;
    // Stored before the hook runs, so that code reached from the hook already finds the new state
    // in the global.
    gDeviceModelState = state;
    gDeviceModelHooks.showDeviceModel(gDeviceModelState);
}

}  // namespace lumora
