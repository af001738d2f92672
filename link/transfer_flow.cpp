/*
 * Carries a program between the editor and the connected device as a fixed chain of gates, where a
 * refusal at one gate ends the run before the next begins. ReadProgramFromDevice and
 * WriteProgramToDevice loop over ReadOnce and WriteOnce, which start again from the top when the
 * probe's outcome asks for another try. Both directions share Run, which drives the view, closes
 * the serial port and holds the gates they have in common. State passes through link globals such
 * as gintCommAbort, gintModel and gbytAdoptDeviceModel, so the order in which these are set, used
 * and cleared matters.
 */
#include "link/transfer_flow.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_areas.h"
#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/device_probe.h"
#include "link/firmware_compatibility.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "model/file_lock.h"
#include "model/program_image.h"
#include "model/program_model.h"
#include "platform/message_box.h"

namespace lumora {

TransferHooks gTransferHooks;

const char* const kReadingText = "Reading from the device. Please wait...";
const char* const kReadSuccessBoxText = "The program has been read successfully.";

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr HelpTopic kCompatibilityHelpTopic = HelpTopic::Firmware;

std::string ReadFailureText() { return LinkText(4307, "Unable to read data from the Device. Please try again."); }
std::string WriteFailureText() {
    return LinkText(4299, "Unable to write data successfully in device. Please try again.");
}

void Critical(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, kTitle); }

void ShowCompatibilityBox() {
    MsgBoxWithHelp(kCompatibilityText, MsgButtons::Ok, MsgIcon::Critical, kTitle, kCompatibilityHelpTopic);
}
void ShowCommunicationFailure() { Critical(CommunicationFailureText()); }

// The swap flag travels as -1 or 0. The trial conversion and the real one in ReadOnce must both
// get this value, or the trial would prove nothing about the real one.
int SwapFlag() { return gblnBigEndian ? -1 : 0; }

// The compatibility check of this build: 0 go on, 1 not supported, 2 no answer, and for the
// Telvik query's own refusal (shown by the query) kRefused.
constexpr uint8_t kRefused = 0xFF;
// On the Telvik path a 0 alone does not mean go on: with gblnFirmwareRefused set, that 0 becomes
// kRefused, which ends the run without a second box. Codes beyond the known ones pass through
// unchanged, and the callers must treat them as failures.
uint8_t CheckCompatibility() {
    if (IsMardun()) return ProbeDeviceCompatibility();
    const uint8_t c = CheckFirmwareCompatibility(0);
    return (c == 0 && gblnFirmwareRefused) ? kRefused : c;
}

// Slot k sets bit k when it is not 0, so slots 1, 0, 1 give 1 + 4 = 5. ReadOnce unpacks the same
// layout, and the two must change together.
uint8_t ExtensionBits() {
    uint8_t bits = 0;
    for (int k = 0; k < 3; ++k)
        if (gintExtModules[k] != 0) bits |= static_cast<uint8_t>(1 << k);
    return bits;
}

void WipePassword(DeviceSettingsRecord& record) {
    // Nothing reads the password after this store, so a plain assignment could be optimised away;
    // the volatile pointer keeps it.
    volatile int16_t* p = &record.Password;
    *p = 0;
}

// One run of either direction: the view, the link kind and the steps every end shares.
class Run {
public:
    explicit Run(TransferView& view) : view_(view) {}

    bool serial() const { return !gblnEthernet; }
    // Does nothing on Ethernet, so the end paths can call it without asking which link is in use.
    void CloseSerial() {
        if (serial()) CloseSerialPort();
    }
    void Normal() { view_.SetBusy(false); }
    void Busy() { view_.SetBusy(true); }
    void ShowBar() {
        view_.SetBarValue(0);
        view_.SetBarVisible(true);
    }
    // Passes the result through so that a gate can end the run in one return statement. Only the
    // controls are enabled again; the pointer, the bar and the status text stay as the caller left
    // them.
    TransferResult End(TransferResult result) {
        view_.EnableControls(true);
        return result;
    }
    // The common start of both directions after the port is ready: the probe with its
    // contract, the password gate, the stop. GoOn when the run may continue.
    enum class Gate { GoOn, Restart, Stop };
    // Sets ended only together with Gate::Stop. On Restart the controls stay disabled, because the
    // caller goes straight into another attempt.
    Gate ProbeAndGates(bool barBeforeStop, TransferResult& ended) {
        // StopTransfer leaves -1 here, so a stop from an earlier run has to be cleared before the
        // probe starts.
        gintCommAbort[0] = 0;
        Busy();
        const bool found = ProbeDevice();
        // The outcome is taken before found is looked at: a wish to try again or to cancel decides
        // the run whatever the probe itself returned.
        switch (TakeProbeOutcome()) {
            case ProbeNext::TryAgain:
                return Gate::Restart;
            case ProbeNext::End:
                Normal();
                ended = End(TransferResult::Cancelled);
                return Gate::Stop;
            case ProbeNext::GoOn:
                break;
        }
        // The password is checked only when a device was found, and the stop command goes out only
        // after the password gate has let the run pass.
        if (!found || !CheckDevicePassword()) {
            ended = End(TransferResult::EndedQuietly);
            return Gate::Stop;
        }
        if (barBeforeStop) view_.SetBarValue(0);
        if (!StopDevice()) {
            ended = End(TransferResult::EndedQuietly);
            return Gate::Stop;
        }
        return Gate::GoOn;
    }
    // The model check on the link as it is; false when the run ends (quietly, or with the
    // general failure when the serial port does not open).
    bool Identify(bool& portFailed) {
        Busy();
        portFailed = false;
        bool same;
        // The serial port is open only for the identification and is closed again afterwards, so
        // both directions must open it once more before they transfer anything.
        if (serial()) {
            if (!OpenSerialPort()) {
                // Tells this false apart from a model that does not match: the caller reports the
                // first as a general failure and ends quietly on the second. The pointer is still
                // busy here, and generalFailure sets it back.
                portFailed = true;
                return false;
            }
            same = IdentifyDeviceModel();
            CloseSerialPort();
        } else {
            same = IdentifyDeviceModel();
        }
        Normal();
        return same;
    }
    // Codes 1, 2 and the refusal of the compatibility check end the run here.
    bool CompatibilityEnds(uint8_t c, TransferResult& ended) {
        // For other codes, 0 included, ended is left untouched and the run is not ended here. An
        // unexpected code then becomes a general failure in ReadOnce and a write failure in
        // WriteOnce.
        if (c != 1 && c != 2 && c != kRefused) return false;
        view_.SetStatus("");
        if (c == 1) ShowCompatibilityBox();
        if (c == 2) ShowCommunicationFailure();
        CloseSerial();
        Normal();
        view_.SetBarVisible(false);
        ended = End(c == 1   ? TransferResult::NotSupported
                    : c == 2 ? TransferResult::CommunicationFailure
                             : TransferResult::FirmwareRefused);
        return true;
    }

    TransferView& view_;
};

// Puts the program's model back when the run adopted the device's and then failed.
void RestoreModel(int16_t model) {
    // Equal numbers mean that no other model was adopted, so failure paths can call this without
    // knowing how far the identification got.
    if (gintModel == model) return;
    gintModel = model;
    gProgramModelHooks.applyDeviceModel();
}

// One attempt at reading. When restart comes back true the returned result means nothing, since
// the loop in ReadProgramFromDevice runs again and overwrites it.
TransferResult ReadOnce(Run& run, bool& restart) {
    TransferView& view = run.view_;
    restart = false;
    gblnCommError = false;
    gTransferHooks.rememberSelectedCell();
    view.SetStatus("");
    view.SetBarValue(0);
    view.EnableControls(false);
    if (!MakePortReady()) return run.End(TransferResult::EndedQuietly);
    gintCommAbort[0] = 0;
    if (!ConfirmLeaveRunMode()) return run.End(TransferResult::EndedQuietly);
    TransferResult ended{};
    switch (run.ProbeAndGates(false, ended)) {
        case Run::Gate::Restart:
            restart = true;
            return TransferResult::EndedQuietly;
        case Run::Gate::Stop:
            return ended;
        case Run::Gate::GoOn:
            break;
    }

    // Taken before the identification, which may overwrite gintModel with the device's model. The
    // failure paths below hand this value to RestoreModel.
    const int16_t modelBefore = gintModel;
    // For failures outside the area reads: a port that does not open, an unexpected compatibility
    // code or an exception. It also stops the reply timeout, which may still be running if an
    // exchange was cut short.
    const auto generalFailure = [&] {
        run.CloseSerial();
        StopReplyTimeout();
        run.Normal();
        RestoreModel(modelBefore);
        view.EnableControls(true);
        view.SetBarVisible(false);
        view.SetStatus(ReadFailureText());
        Critical(ReadFailureText());
        return TransferResult::GeneralFailure;
    };
    // For a failed area read or an image that does not convert. The port is closed and the model
    // put back before the box is shown.
    const auto readFailure = [&] {
        view.SetStatus(ReadFailureText());
        run.CloseSerial();
        run.Normal();
        RestoreModel(modelBefore);
        Critical(ReadFailureText());
        view.SetBarVisible(false);
        view.EnableControls(true);
        gTransferHooks.selectFirstContactCell();
        return TransferResult::ReadFailure;
    };

    try {
        gbytAdoptDeviceModel = 1;  // the identification makes the device's model the program's
        bool portFailed = false;
        const bool same = run.Identify(portFailed);
        // Adoption holds for this one identification only; left at 1, a later one could change the
        // program's model unasked.
        gbytAdoptDeviceModel = 0;
        if (portFailed) return generalFailure();
        if (!same) {
            RestoreModel(modelBefore);
            return run.End(TransferResult::EndedQuietly);
        }

        view.SetStatus(kReadingText);
        if (run.serial()) {
            // Identify has closed the port again, so it is opened here for the rest of the run and
            // stays open until one of the ends closes it.
            if (!OpenSerialPort()) return generalFailure();
            // Telvik over serial shows its bar further down, once for each area.
            if (IsMardun()) {
                run.Busy();
                run.ShowBar();
            }
        } else {
            run.Busy();
            run.ShowBar();
        }
        const uint8_t c = CheckCompatibility();
        if (run.CompatibilityEnds(c, ended)) {
            RestoreModel(modelBefore);
            return ended;
        }
        // CompatibilityEnds has dealt with 1, 2 and kRefused, so what is left besides 0 is a code
        // this flow does not know.
        if (c != 0) return generalFailure();

        // Asked only after the device has passed the checks, so a refused device never brings up
        // the question. No lets the read go on, and the unsaved changes are lost once it succeeds.
        if (gblnModified) {
            const MsgAnswer answer = MsgBox("Do you want to save the changes you made?", MsgButtons::YesNoCancel,
                                            MsgIcon::Exclamation, kTitle);
            // Yes with nothing to save through stops too (the internal error is shown): the
            // program is never replaced unsaved.
            ProgramSaveService* save = answer == MsgAnswer::Yes ? ProgramSaveSlot().Required() : nullptr;
            const bool cancelled =
                answer == MsgAnswer::Cancel || (answer == MsgAnswer::Yes && (!save || save->SaveProgram() != 0));
            if (cancelled) {
                run.CloseSerial();
                run.Normal();
                RestoreModel(modelBefore);
                view.EnableControls(true);
                view.SetBarVisible(false);
                view.SetStatus("");
                return TransferResult::SaveCancelled;
            }
        }

        // Every area into a scratch image; the program stays as it is until all of it is in.
        ProgramImage image;
        // Telvik takes two areas, ladder and block data, and the bar starts from 0 for each. Other
        // devices deliver everything used here in the ladder area.
        if (IsTelvik()) {
            view.SetStatus("Reading Ladder from the device. Please wait...");
            run.Busy();
            run.ShowBar();
            if (!ReadLadderArea(image)) return readFailure();
            view.SetStatus("Reading SFB Data from the device. Please wait...");
            run.Busy();
            run.ShowBar();
            if (!ReadBlockDataArea(image)) return readFailure();
        } else if (!ReadLadderArea(image)) {
            return readFailure();
        }
        // A trial conversion into a copy. An ImageError shows up here while gProgram is still
        // intact; without the trial, it would first appear after the editor session had been
        // reset.
        ProgramModel scratch = gProgram;
        try {
            TakeProgramImage(image, SwapFlag(), scratch);
        } catch (const ImageError& e) {
            ShowUnexpectedError(e);
            return readFailure();
        }
        DeviceSettingsRecord settings;
        // A failed settings read does not end the run: the program is still taken, and only the
        // update of the extension modules is left out.
        const bool settingsRead = ReadSettingsArea(settings);
        WipePassword(settings);

        // All read: the device's program replaces the current one.
        const int16_t adopted = gintModel;
        gTransferHooks.resetEditorSession();
        // Set again because the reset starts a new program, while the image must be read under the
        // model adopted from the device.
        gintModel = adopted;
        ReadProgramImage(image, SwapFlag());
        gTransferHooks.showPaletteCategory();
        if (settingsRead) {
            // Undoes ExtensionBits: a value of 5 gives slots 1, 0, 1.
            for (int k = 0; k < 3; ++k) gintExtModules[k] = (settings.ExtModules & (1 << k)) ? 1 : 0;
            gTransferHooks.modulesChanged();
        }
        view.SetStatus(LinkText(4306, "Device data has been read successfully."));
        // The port is released before the success box, so it is not held while the box waits for
        // an answer.
        run.CloseSerial();
        run.Normal();
        MsgBox(kReadSuccessBoxText, MsgButtons::Ok, MsgIcon::Information, kTitle);
        gTransferHooks.selectFirstContactCell();
        view.SetBarVisible(false);
        view.EnableControls(true);
        gblnModified = true;  // the program read from the device counts as unsaved
        return TransferResult::Done;
    } catch (const std::exception&) {
        // The exception may have come out of the identification while the flag was still 1.
        gbytAdoptDeviceModel = 0;
        return generalFailure();
    }
}

// One attempt at writing, with restart used as in ReadOnce. The identification runs with adoption
// off, so there is no earlier model to put back on failure.
TransferResult WriteOnce(Run& run, bool& restart) {
    TransferView& view = run.view_;
    restart = false;
    gblnCommError = false;
    view.EnableControls(false);
    bool success = false;
    view.SetStatus("");
    view.SetBarValue(0);
    view.SetBarVisible(false);
    // True means that the program must not be sent. The check comes before the port and the probe,
    // so a faulty program is turned away without any exchange with the device.
    if (CheckProgramBeforeTransfer()) return run.End(TransferResult::EndedQuietly);
    if (!ConfirmLeaveRunMode()) return run.End(TransferResult::EndedQuietly);
    if (!MakePortReady()) return run.End(TransferResult::EndedQuietly);
    TransferResult ended{};
    switch (run.ProbeAndGates(true, ended)) {
        case Run::Gate::Restart:
            restart = true;
            return TransferResult::EndedQuietly;
        case Run::Gate::Stop:
            return ended;
        case Run::Gate::GoOn:
            break;
    }

    // An empty reason shows the plain failure text; otherwise the reason, such as the text of an
    // exception, follows after a blank line.
    const auto generalFailure = [&](const std::string& reason) {
        view.SetBarVisible(false);
        run.CloseSerial();
        StopReplyTimeout();
        run.Normal();
        view.EnableControls(true);
        view.SetStatus(WriteFailureText());
        Critical(reason.empty() ? WriteFailureText() : WriteFailureText() + "\n\n" + reason);
        return TransferResult::GeneralFailure;
    };

    try {
        gbytAdoptDeviceModel = 0;  // a device of another model is refused, never adopted
        bool portFailed = false;
        const bool same = run.Identify(portFailed);
        if (portFailed) return generalFailure({});
        if (!same) return run.End(TransferResult::EndedQuietly);

        view.SetStatus(LinkText(4297, "Writing into the device. Please wait..."));
        run.Busy();
        if (run.serial() && !OpenSerialPort()) return generalFailure({});
        ProgramImage image;
        // The whole image is built before the first area is written, so a program that does not
        // convert ends the run with the device's areas unchanged.
        try {
            WriteProgramImage(image, SwapFlag());
        } catch (const ImageError& e) {
            return generalFailure(e.what());
        }

        DeviceSettingsRecord settings;
        bool written = false;
        // The settings record is read first because it is written back later with only the modules
        // changed. If it cannot be read, nothing is written at all.
        if (ReadSettingsArea(settings)) {
            // Undone by the second swap just before WriteSettingsArea, so the password goes back
            // in the byte order it came in. Removing only one of the two would store a swapped
            // password on a big-endian device.
            SwapWordIfBigEndian(settings.Password, gblnBigEndian);
            const uint8_t c = CheckCompatibility();
            if (run.CompatibilityEnds(c, ended)) {
                WipePassword(settings);
                return ended;
            }
            if (c == 0) {
                bool areas;
                if (IsTelvik()) {
                    run.ShowBar();
                    view.SetStatus("Writing Ladder into the device. Please wait...");
                    run.Busy();
                    // Each write depends on the one before: block data go out only after the
                    // ladder, and the settings only after the areas, so written becomes true only
                    // when the whole chain went through.
                    areas = WriteLadderArea(image);
                    if (areas) {
                        run.ShowBar();
                        view.SetStatus("Writing SFB Data into the device. Please wait...");
                        run.Busy();
                        areas = WriteBlockDataArea(image);
                    }
                } else {
                    run.ShowBar();
                    areas = WriteLadderArea(image);
                }
                if (areas) {
                    // The device's own password, flags, backlight and spare bytes go back with
                    // the program's extension modules.
                    settings.ExtModules = ExtensionBits();
                    SwapWordIfBigEndian(settings.Password, gblnBigEndian);
                    written = WriteSettingsArea(settings);
                }
            }
        }
        WipePassword(settings);
        success = written;

        // The hidden image file beside a saved project goes; "LAD.LAD" of an unsaved one stays.
        if (!gstrProgramPath.empty()) {
            // The error_code form does not throw on a file system error, so a missing or locked
            // file cannot turn a finished write into a failure. The removal happens after a failed
            // write too.
            std::error_code ignored;
            std::filesystem::remove(GetImageFileName(gstrProgramPath), ignored);
        }
        if (success) {
            // Sent while the serial port is still open; its result does not change the outcome, as
            // the data are already written.
            StopDevice();
            view.SetStatus(LinkText(4298, "Data has been written successfully in device."));
            run.CloseSerial();
            run.Normal();
            const std::string question = IsMardun() ? LinkText(343, "Do you want to move the device in Run Mode ?")
                                                    : LinkText(345, "Do you want to move the device in Run Mode?");
            const std::string text = LinkText(4300, "The program is downloaded successfully.") + "\n\n\n" + question;
            if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, kTitle) == MsgAnswer::Yes) RunDevice();
            view.EnableControls(true);
            view.SetBarVisible(false);
            return TransferResult::Done;
        }
        // Reached when the settings could not be read, the compatibility code was unexpected, or
        // one of the writes failed.
        view.SetStatus(WriteFailureText());
        run.CloseSerial();
        run.Normal();
        Critical(WriteFailureText());
        view.EnableControls(true);
        view.SetBarVisible(false);
        return TransferResult::WriteFailure;
    } catch (const std::exception& e) {
        return generalFailure(e.what());
    }
}

}  // namespace

TransferResult ReadProgramFromDevice(TransferView& view) {
    Run run(view);
    // Starts as true so that the first attempt runs; ReadOnce clears it on entry and sets it again
    // only for Gate::Restart.
    bool restart = true;
    TransferResult result = TransferResult::EndedQuietly;
    while (restart) result = ReadOnce(run, restart);
    gbytAdoptDeviceModel = 0;
    return result;
}

TransferResult WriteProgramToDevice(TransferView& view) {
    Run run(view);
    bool restart = true;
    TransferResult result = TransferResult::EndedQuietly;
    while (restart) result = WriteOnce(run, restart);
    // Leaves adoption off for whatever identifies a device next, however the run ended.
    gbytAdoptDeviceModel = 0;
    return result;
}

void StopTransfer(TransferView& view) {
    // Only the flags and the port are changed here. The run under way is not unwound: it finds its
    // exchange failed and returns through its own end.
    gintCommAbort[0] = -1;
    gblnFastScan = false;
    gblnProbeMode = false;
    gbytProbeStep = 254;
    view.EnableControls(true);
    // An Ethernet connection is left open; there the flags alone bring the exchange to its end.
    if (!gblnEthernet) CloseSerialPort();
    view.SetBusy(false);
}

}  // namespace lumora
