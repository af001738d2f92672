// frmClockSettings: "Device clock", the modal dialog that reads and sets the device's clock
// and its daylight-saving rule. Every device request goes through the link; the dialog runs
// the connection steps (port, probe, firmware version, password, serial port) around each of
// its four device commands.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "maintenance/device_clock.h"
#include "maintenance/forms/maintenance_dialog.h"
#include "link/device_requests.h"
#include "platform/hook.h"
#include "platform/service_slot.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace lumora {

class frmClockSettings : public MaintenanceDialog {
    Q_OBJECT

public:
    explicit frmClockSettings(QWidget* parent = nullptr);
    ~frmClockSettings() override;

    // The dialog of the running program while it is open (nullptr otherwise).
    static frmClockSettings* Current();

    QGroupBox* Frame1;  // "Clock settings"
    QLabel *lblDate, *lblTime;
    QDateEdit* dtpDate;
    QTimeEdit* dtpTime;
    QPushButton *cmdSetClock, *cmdReadClock, *cmdSysClock, *cmdSetSystemClock;
    QCheckBox* CheckDST;
    QGroupBox* frmDst;
    std::array<QComboBox*, 6> ComDSTDay;
    std::array<QLabel*, 6> lblDstDay;
    std::array<QTimeEdit*, 2> DSTSelectByDay_Time;
    std::array<QLabel*, 2> lblDstTime;
    QLabel *lblOffset, *lblOffHr, *lblOffMin;
    QComboBox *cmbDSTOffHr, *cmbDSTOffMin;
    QPushButton *CmdSetDst, *CmdReadDst;
    QPushButton *Command1, *StopButton, *cmdClose;

    // Public methods the link calls.
    void SetClockSettings(const std::vector<uint8_t>& reply, int offset);
    bool SetDSTSettings(const std::vector<uint8_t>& reply);
    void EnableControls(bool enable);
    void DstControl_EnableDisable(bool enable);

    // The button handlers.
    void cmdReadClock_Click();
    void cmdSetClock_Click();
    void cmdSysClock_Click();
    void cmdSetSystemClock_Click();
    void CmdReadDst_Click();
    void CmdSetDst_Click();
    void StopButton_Click();

    // The rule the controls show, and showing one.
    DstRule ShownRule() const;
    void ShowRule(const DstRule& rule);

protected:
    // Closing keeps the daylight-saving rule shown and ends the dialog's requests (no control
    // box: it closes through Close or Esc, never while busy).
    void Closing() override { Unload(); }

private:
    enum class Kind { ReadClock, SetClock, Dst };
    // Connection steps 1 to 7; true when the command's own work may run (the tail follows it).
    bool Connect(Kind kind);
    void Tail();
    bool ReadClockFromDevice();
    bool WriteClockToDevice();
    bool CheckPickerTime(QTimeEdit* picker);
    void FillDstLists();
    void SaveDstSettings();
    void Unload();
    bool clockRefused_ = false;
    bool unloaded_ = false;
    HookConnections hooks_;
    // The link's daylight saving reply comes to SetDSTSettings while the dialog is open.
    struct DstSettings final : DstSettingsService {
        explicit DstSettings(frmClockSettings& form) : dialog(form) {}
        frmClockSettings& dialog;
        bool SetDstSettings(const std::vector<uint8_t>& reply) override { return dialog.SetDSTSettings(reply); }
    } dstSettings_{*this};
    std::optional<SlotInstallation<DstSettingsService>> dstInstalled_;
};

// The PC's short-date pattern as the link's date text follows it (the pattern source of
// FormatDeviceDate).
std::optional<std::string> SystemShortDatePattern();

// Transfer > Device Clock: shows the dialog modally.
void ShowClockSettings();

}  // namespace lumora
