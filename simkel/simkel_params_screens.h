// The parameter screens among themselves: the engine (simkel_params.cpp) that opens, draws,
// edits and leaves every screen, and the screens' own binding and saving, one file for each
// family: the timers, the counters, the other function blocks and the parameter list, the
// settings, and the run display with its message view. Only these files include this header.
#pragma once

#include "simkel/simkel_state.h"

namespace lumora::simkel {

inline bool Running() { return gFw.runFlags & 1; }
inline bool PasswordOn() { return gFw.header[2] == 2; }
inline const ParameterScreenType& Type() {
    return ParameterScreenTable[gFw.paramType < ParameterScreenTable.size() ? gFw.paramType : 0];
}
inline uint8_t FieldCount() { return Type().fields ? Type().count : 0; }
inline uint8_t Col(const ParameterField& f) { return f.colVariant & 0x0F; }
inline uint8_t Variant(const ParameterField& f) { return f.colVariant >> 4; }
inline uint8_t Digits(const ParameterField& f) { return f.digitsNav & 0x0F; }
inline bool Live(const ParameterField& f) { return f.flags & 0x80; }
inline bool Conditional(const ParameterField& f) { return f.flags & 0x40; }
inline bool PasswordScreen(uint8_t type) { return type == kPasswordScreen || type == kPasswordScreen2; }

// ---- the engine (simkel_params.cpp) ---------------------------------------------------------
// The value of field f as its kind reads it.
uint32_t FieldValue(int f);
void CursorToField();

// ---- the function blocks and the parameter list (simkel_params_blocks.cpp) -----------------
// The screens of the function blocks: timer, counter, time switch, analog and compare blocks,
// hour meters.
bool BlockScreen(uint8_t type);
// A block's record in the program area (the hour meters': behind it), or null.
uint8_t* BlockRecord(uint8_t kindRow, uint8_t number);
// The next (up) or previous block kind of the parameter list.
uint8_t StepBlockKind(uint8_t kindRow, bool up);
// Moves the shown block to the next block in use, from the typed kind or number when
// takeValue; true when none was found.
bool NextUsedBlock(bool takeValue);
void BindBlock();
// OK on a block screen: saves the program area when it was opened from the list.
void SaveBlockScreen();

// ---- the timers (simkel_params_timers.cpp) --------------------------------------------------
void BindTimerScreen(uint8_t* rec, int n, uint8_t* st);
// Whether the edited field is a part of the timer preset.
bool TimerPresetField();
// Whether the edited digits hold the whole timer preset: a time base of one part, or a
// preset whose other part is zero.
bool TimerPresetWhollyEdited();

// ---- the counters (simkel_params_counters.cpp) ----------------------------------------------
void BindCounterScreen(uint8_t* rec, int n, uint8_t* st);

// ---- the settings (simkel_params_settings.cpp) ----------------------------------------------
// Clock, extension modules, backlight, password and Modbus screens.
void BindSettingsScreen();
// OK on a settings screen: saves it (the password screens check the typed password).
void SaveSettingsScreen();

// ---- the run display, the Z keys and the message view (simkel_params_run.cpp) ---------------
// Binds the run display, the Z keys or the stop screen; false when the screen is not drawn.
bool BindRunScreen();
void ZKeyToggle();
// Z3 and Z1 on a message: the cursor steps to the next or previous value field.
void MessageFieldStep(int step);
// Up and Down on the run display: the next or previous message page.
void MessagePageStep(bool up);
// Alt on a value field of a message: jumps to the parameter screen of its block.
void JumpFromMessageField();

}  // namespace lumora::simkel
