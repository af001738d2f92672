#include "model/device_models.h"

#include "editions/series.h"
#include "model/program_model.h"

namespace lumora {

DeviceModelState gDeviceModelState;
DeviceModelHooks gDeviceModelHooks;

namespace {

constexpr DeviceModelInfo kTelvikModels[] = {
    {"RA-KM10", "110-240 V AC", true, 0, false, "110-240 V AC - RA-KM10"},
    {"RB-KM10", "12-24 V DC", true, 2, true, "12-24 V DC - RB-KM10"},
    {"RA-KM10X", "110-240 V AC", false, 0, false, "110-240 V AC - RA-KM10X"},
    {"RB-KM10X", "12-24 V DC", false, 2, true, "12-24 V DC - RB-KM10X"},
    {"RC-KM10", "24 V AC/DC", true, 0, false, "24 V AC/DC - RC-KM10"},
    {"RC-KM10X", "24 V AC/DC", false, 0, false, "24 V AC/DC - RC-KM10X"},
};

constexpr DeviceModelInfo kMardunModels[] = {
    {"RA-KM9", "110-240 V AC", true, 0, false, "110-240 V AC - RA-KM9"},
    {"RB-KM9", "12-24 V DC", true, 2, true, "12-24 V DC - RB-KM9"},
    {"RA-KM9X", "110-240 V AC", false, 0, false, "110-240 V AC - RA-KM9X"},
    {"RB-KM9X", "12-24 V DC", false, 2, true, "12-24 V DC - RB-KM9X"},
};

}  // namespace

int DeviceModelCount() { return IsMardun() ? 4 : 6; }

const DeviceModelInfo* DeviceModelOf(int model) {
    if (model < 0 || model >= DeviceModelCount()) return nullptr;
    return IsMardun() ? &kMardunModels[model] : &kTelvikModels[model];
}

bool ModelHasTextDisplay(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info && info->hasTextDisplay;
}

bool ModelHasAnalogInputs(int model) {
    const DeviceModelInfo* info = DeviceModelOf(model);
    return info && info->analogInputs > 0;
}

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
    if (info == nullptr) return false;
    const bool analog = info->analogInputs > 0;
    state.analogFunctions = analog;
    state.textDisplay = info->hasTextDisplay;
    state.zKeys = info->hasTextDisplay;
    state.setHelpTopic30 = !analog;
    state.hasAnalogMenu = IsTelvik();
    state.analogMenu = IsTelvik() && analog;
    state.statusText = info->statusText;
    return true;
}

void ApplyDeviceModel() {
    DeviceModelState state = gDeviceModelState;
    if (!DeviceModelStateOf(gintModel, state)) return;
    gDeviceModelState = state;
    gDeviceModelHooks.showDeviceModel(gDeviceModelState);
}

}  // namespace lumora
