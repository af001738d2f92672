// frmDeviceUtilities: "Device Utilities", the modal dialog that starts and stops the device,
// sets its backlight mode and sets or removes its password. The backlight mode and the
// password are fields of the device's settings record, read and written back whole.
#pragma once

#include <functional>

#include "link/device_areas.h"
#include "maintenance/forms/maintenance_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumora {

class frmDeviceUtilities : public MaintenanceDialog {
    Q_OBJECT

public:
    explicit frmDeviceUtilities(QWidget* parent = nullptr);

    QLabel* Label3;
    QPushButton *SetPasswordButton, *RemovePassswordButton;
    QLabel *lblNewPassword, *lblConfirmPassword, *lblOldPassword;
    QLineEdit *txtNewPass, *txtConfirmPass, *txtOldPass;
    QPushButton *OKPasswordButton, *CancelPasswordButton;
    QLabel* Label6;
    QRadioButton *OptAuto, *optOn, *optOff;
    QPushButton* SetModeButton;
    QLabel* Label1;
    QFrame *Line1, *Line2, *Line3;  // the groups' underlines
    QPushButton *btnDeviceStart, *btnDeviceStop;
    QPushButton *Command1, *Command3;

    void btnDeviceStart_Click();
    void btnDeviceStop_Click();
    void SetPasswordButton_Click();
    void RemovePassswordButton_Click();
    void OKPasswordButton_Click();
    void CancelPasswordButton_Click();
    void SetModeButton_Click();

    bool PasswordPanelOpen() const { return mblnPasswordPanelOpen; }
    ~frmDeviceUtilities() override;

protected:
    // Closing (never while busy) clears the password boxes.
    void Closing() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPasswordPanel(bool visible);
    void EnableUtilityControls(bool enable);
    void SetBusy(bool busy);
    bool ExchangeSettingsRecord(DeviceSettingsRecord& record, bool read);
    void StartStop(bool run);
    // The port made ready and the device found (Try Again repeats); false when not found.
    bool ProbeUntilFound(const std::function<void()>& beforeProbe = {});
    bool SetBacklightMode();
    void ClearBoxes();
    // The device password in the records read and written: overwritten once a command ends.
    void ForgetRecordPasswords();

    DeviceSettingsRecord mudtDeviceRecord;
    DeviceSettingsRecord mudtNewRecord;
    bool mblnSettingPassword = false;
    bool mblnPasswordPanelOpen = false;
};

}  // namespace lumora
