// The two directions of the Transfer dialog as plain steps over the link: Device > PC reads
// the device's program into the editor, PC > Device writes the current program into the
// device. Each chains the port check, the probe, the password gate, the stop command, the
// model check, the firmware compatibility check and the area transfers, each step gated on
// the one before. The dialog supplies a TransferView; the editor's and shell's steps come in
// through TransferHooks.
//
// Device > PC reads every area into a scratch image first and replaces the program only when
// all reads succeeded and the image converted: a failed or stopped read leaves the program,
// its name, path, model, modified flag and undo history as they were.
#pragma once

#include <cstdint>
#include <string>

#include "platform/hook.h"
#include "platform/service_slot.h"

namespace lumora {

// What the dialog shows while a run goes on.
class TransferView {
public:
    virtual ~TransferView() = default;
    virtual void SetStatus(const std::string& text) = 0;  // the status line Label1
    virtual void SetBarValue(int value) = 0;              // prgBar
    virtual void SetBarVisible(bool visible) = 0;
    // false at the start of a run: only Stop is visible; true at every end.
    virtual void EnableControls(bool enabled) = 0;
    // The hourglass (true) or the normal pointer.
    virtual void SetBusy(bool busy) = 0;
};

// How a run ended.
enum class TransferResult {
    Done,                  // the program was read or written
    EndedQuietly,          // a gate refused (its box has been shown) or the user answered No
    Cancelled,             // the probe's dialog was cancelled, or a reported failure ended it
    SaveCancelled,         // Device > PC: the save question was cancelled
    NotSupported,          // the compatibility box (code 1)
    CommunicationFailure,  // the link's failure text (code 2)
    FirmwareRefused,       // the device's firmware refused the program (its box was shown)
    ReadFailure,           // 4307 after a failed area read
    WriteFailure,          // 4299 (closing step, the write did not complete)
    GeneralFailure,        // 4307 / 4299 on the general failure path
};

TransferResult ReadProgramFromDevice(TransferView& view);  // Device > PC
TransferResult WriteProgramToDevice(TransferView& view);   // PC > Device
// The Stop button: the exchange under way fails and the run takes its failure path.
void StopTransfer(TransferView& view);

// Texts of the dialog.
extern const char* const kReadingText;         // "Reading from the device. Please wait..."
extern const char* const kReadSuccessBoxText;  // "The program has been read successfully."

// SaveProgram of the shell (Save, not Save As), which the link windows install. Without it
// the program counts as saved.
class ProgramSaveService {
public:
    virtual ~ProgramSaveService() = default;
    // 0 when saved.
    virtual int16_t SaveProgram() = 0;
};
inline ServiceSlot<ProgramSaveService> gProgramSaveSlot{"ProgramSaveSlot"};
inline ServiceSlot<ProgramSaveService>& ProgramSaveSlot() { return gProgramSaveSlot; }

struct TransferHooks {
    // ResetEditorSession: a new empty, unsaved program.
    Hook<void()> resetEditorSession{"TransferHooks.resetEditorSession"};
    // The ladder window: remember the selected cell; select the first contact cell.
    Hook<void()> rememberSelectedCell{"TransferHooks.rememberSelectedCell"};
    Hook<void()> selectFirstContactCell{"TransferHooks.selectFirstContactCell"};
    // The palette shows its current category again.
    Hook<void()> showPaletteCategory{"TransferHooks.showPaletteCategory"};
    // The extension modules changed: palette module back to the base unit, the ladder
    // redrawn with a program check, the palette category shown again.
    Hook<void()> modulesChanged{"TransferHooks.modulesChanged"};
};
extern TransferHooks gTransferHooks;

}  // namespace lumora
