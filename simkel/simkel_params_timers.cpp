// The timer screen: where each of its fields reads and writes (the record, the time base edited
// in a byte of its own, the preset of the selected half, the run's current time, the contact),
// and the rule for editing a preset held in two parts.
#include "simkel/simkel_params_screens.h"

namespace lumora::simkel {

void BindTimerScreen(uint8_t* rec, int n, uint8_t* st) {
    FieldRef* r = gFw.refs;
    TimerState& t = gFw.timers[n - 1];
    if (gFw.messageJump) t.EditSelect = gFw.jumpPreset;
    const uint8_t mode = rec[2];
    const bool second = (t.EditSelect & 1) && mode >= 3 && mode <= 6;
    uint8_t* preset = rec + (second ? 5 : 3);
    if (gFw.fieldWasBase) {
        uint8_t b = gFw.timerBaseEdit & 0x0F;
        rec[1] = second ? static_cast<uint8_t>((rec[1] & 0x0F) | (b << 4)) : static_cast<uint8_t>((rec[1] & 0xF0) | b);
        preset[0] = 1;
        preset[1] = 0;
        gFw.fieldWasBase = false;
    } else {
        gFw.timerBaseEdit = second ? rec[1] >> 4 : rec[1] & 0x0F;
    }
    r[2] = rec + 2;
    r[3] = &gFw.timerBaseEdit;
    r[4] = &gFw.timerBaseInForce[n - 1];
    r[5] = r[7] = r[9] = preset;
    r[6] = r[8] = preset + 1;
    r[10] = &t.EditSelect;
    r[11] = r[13] = r[15] = reinterpret_cast<uint8_t*>(&t.Current);
    r[12] = r[14] = reinterpret_cast<uint8_t*>(&t.Current) + 1;
    r[16] = r[17] = r[20] = st;
    r[18] = &t.Phase;
    r[19] = rec;
}

bool TimerPresetField() { return gFw.paramType == kTimerScreen && gFw.field >= 5 && gFw.field <= 9; }

namespace {
uint16_t OtherHalf() {
    // the other byte of the timer preset being edited (minutes when editing seconds ...)
    FieldRef r = gFw.refs[5];
    if (!r) return 0;
    return gFw.field == 6 || gFw.field == 8 ? r[0] : r[1];
}
}  // namespace

bool TimerPresetWhollyEdited() { return gFw.timerBaseEdit == 0 || OtherHalf() == 0; }

}  // namespace lumora::simkel
