// The settings screens: the device clock, the extension modules, the backlight, the password
// (set, cleared, or asked for before a protected menu) and the Modbus settings.
#include "simkel/simkel_params_screens.h"

namespace lumora::simkel {

// Sets up the Modbus parameter screen by hand: first field, not editing, not opened from the
// parameter list, and scrProgram as the screen to return to. All of this is in place before
// MakeCurrent switches to the host screen.
void OpenModbusScreen() {
    gFw.paramType = kModbusScreen;
    gFw.field = 0;
    gFw.fromList = false;
    gFw.screenOpen = false;
    gFw.editing = false;
    gFw.returnScreen = scrProgram;
    MakeCurrent(scrProtParamHost);
}

// Points the field references straight at device memory, so an edit changes the bound bytes
// themselves and SaveSettingsScreen only has to write them out.
void BindSettingsScreen() {
    FieldRef* r = gFw.refs;
    switch (gFw.paramType) {
        case kClockScreen:
            // Until something is modified, each binding reads the clock afresh and keeps a
            // snapshot of it; afterwards a new reading would overwrite the user's edits.
            if (!gFw.screenModified) {
                ReadDeviceClock();
                gFw.snapDay = gFw.clkDay;
                gFw.snapMonth = gFw.clkMonth;
                gFw.snapYear = gFw.clkYear;
                gFw.snapHour = gFw.clkHour;
                gFw.snapMinute = gFw.clkMinute;
            } else {
                static const uint8_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                // The day is cut to the length of the edited month: 31 with month 4 becomes 30,
                // and with month 2 it becomes 29 in year 24 but 28 in year 23. A month outside 1
                // to 12 counts as January.
                uint8_t m = gFw.clkMonth >= 1 && gFw.clkMonth <= 12 ? gFw.clkMonth : 1;
                uint8_t max = m == 2 && gFw.clkYear % 4 == 0 ? 29 : days[m - 1];
                if (gFw.clkDay > max) gFw.clkDay = max;
            }
            r[0] = &gFw.clkDay;
            r[1] = &gFw.clkMonth;
            r[2] = &gFw.clkYear;
            r[3] = &gFw.clkHour;
            r[4] = &gFw.clkMinute;
            break;
        case kExtModulesScreen:
            // All three fields share one header byte, so the reference alone does not tell them
            // apart.
            r[0] = r[1] = r[2] = &gFw.header[4];
            break;
        case kBacklightScreen:
            r[0] = &gFw.header[3];
            break;
        case kPasswordScreen:
        case kPasswordScreen2:
            // The reference is to the low byte of a 16-bit value, which relies on the
            // little-endian layout asserted in simkel_state.h.
            r[0] = reinterpret_cast<uint8_t*>(&gFw.typedPassword);
            break;
        case kModbusScreen:
            // The fields' order differs from the byte order in the block.
            r[0] = gFw.comm + 12;
            r[1] = gFw.comm + 11;
            r[2] = gFw.comm + 9;
            r[3] = gFw.comm + 10;
            break;
        default:
            break;
    }
}

// ---- the password ---------------------------------------------------------------------------------
namespace {
// A pending protected screen makes this a gate that opens on a match; with none pending, the typed
// value sets or clears the password.
void PasswordOk() {
    const uint16_t stored = Le16(gFw.header);
    const uint16_t typed = gFw.typedPassword;
    const bool gate = gFw.pendingProtected != kNoScreen;
    if (typed == stored && gate) {
        // Copied first, because the pending screen is cleared before the switch.
        Screen target = gFw.pendingProtected;
        gFw.pendingProtected = kNoScreen;
        gFw.typedPassword = 0;
        gFw.wrongPasswords = 0;
        gFw.screenOpen = false;
        MakeCurrent(target);
        gFw.item = gFw.cursorRow = 0;
        gFw.cursorCol = 0;
        gFw.editFromParameters = target == scrParameters;
        return;
    }
    if (!Running() && typed != 0 && gate) {
        ShowText("INVALID\rPASSWORD\r...try later");
        Screen target = gFw.pendingProtected;
        gFw.screenOpen = false;
        MakeCurrent(scrMain);
        gFw.item = gFw.cursorRow = target == scrProgram ? 0 : target == scrParameters ? 2 : 3;
        gFw.cursorCol = 0;
        ++gFw.wrongPasswords;
        // Refusals one to three return to the main menu; the fourth resets the count and opens the
        // delete-all confirmation.
        if (gFw.wrongPasswords >= 4) {
            gFw.wrongPasswords = 0;
            gFw.pendingProtected = kNoScreen;
            MakeCurrent(scrDeleteAllConfirm);
            gFw.item = gFw.cursorRow = 0;
        }
        return;
    }
    if (gFw.wrongPasswords >= 4) gFw.wrongPasswords = 0;
    if (!PasswordOn()) {
        // Zero is not accepted as a new password; the screen stays open.
        if (typed == 0) return;
        // Stored low byte first, as Le16 reads it: 1234 (0x04D2) becomes 0xD2, 0x04.
        gFw.header[0] = static_cast<uint8_t>(typed);
        gFw.header[1] = static_cast<uint8_t>(typed >> 8);
        gFw.header[2] = 2;
        ShowText("PASSWORD\rENABLED...");
        WriteSettingsHeader();
        LeaveParameterScreen();
        return;
    }
    // Clearing needs the stored password; on a mismatch nothing changes and the screen stays.
    if (typed == stored) {
        gFw.header[0] = gFw.header[1] = 0;
        gFw.header[2] = 0;
        ShowText("PASSWORD\rDISABLED...");
        WriteSettingsHeader();
        LeaveParameterScreen();
    }
}
}  // namespace

void SaveSettingsScreen() {
    switch (gFw.paramType) {
        case kClockScreen:
            SaveClock();
            gFw.screenSaved = true;
            LeaveParameterScreen();
            break;
        case kExtModulesScreen:
        case kBacklightScreen:
            ShowText("SAVING DATA\r    ...WAIT");
            // One write serves both screens, since their fields are bound into the settings
            // header.
            WriteSettingsHeader();
            gFw.screenSaved = true;
            LeaveParameterScreen();
            break;
        case kPasswordScreen:
        case kPasswordScreen2:
            PasswordOk();
            break;
        case kModbusScreen:
            ShowText("SAVING DATA\r    ...WAIT");
            // The Modbus fields lie in the communication block, which has its own write.
            WriteCommSettings();
            LeaveParameterScreen();
            break;
        default:
            break;
    }
}

}  // namespace lumora::simkel
