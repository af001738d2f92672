// ser_setting_form: the modal dialog "COM Port settings" (Options > Comm Port, the Comm Port
// Settings buttons of the device dialogs, and MakePortReady when no link is chosen yet).
// The user chooses a serial COM port, the USB programming cable or the Ethernet link with its
// IP address, TCP port and Connect / Disconnect; the Modbus ID and the serial parameters; and
// for the X models reads and writes the device's own communication settings. OK stores the
// choice and rewrites Config.ini.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

#include "platform/hook.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lumora {

extern bool gblnOctetAdvance;

class ser_setting_form : public QDialog {
    Q_OBJECT

public:
    explicit ser_setting_form(QWidget* parent = nullptr);
    ~ser_setting_form() override;

    QGroupBox* Frame1;  // the main frame
    QLabel* Label2;
    QRadioButton* optUSB;
    QRadioButton* optUART;
    QComboBox* cmbCommPort;
    QRadioButton* optEthernet;
    QGroupBox* frameEthernet;
    QLabel* lblIpAddress;
    QLineEdit* txtIPAddress;
    QLineEdit* txtIPAddress1;
    QLineEdit* txtIPAddress2;
    QLineEdit* txtIPAddress3;
    QLabel* lblPortNo;
    QLineEdit* txtPortNumber;
    QPushButton* cmdConnect;
    QLabel* Label5;
    QLabel* Label1;
    QLineEdit* txtModbusID;
    QLabel* LblBaud;
    QComboBox* CmbBaud;
    QLabel* LblPArity;
    QComboBox* cmbParity;
    QLabel* LblStop;
    QComboBox* cmbStop;
    QPushButton* btnReadPara;
    QPushButton* btnWritePara;
    QPushButton* Command1;
    QPushButton* CancelButton;

    // Public operations of the dialog.
    void EnableCtrls(bool enabled);
    void EnableDisableCtrls(bool enabled);
    void EnableDisableCommParameters(bool enabled);
    void DisplayIPAddress();
    bool ValidateIPAndPort();

    void btnReadPara_Click();
    void btnWritePara_Click();
    void cmdConnect_Click();
    void Command1_Click();
    void CancelButton_Click();

    // The serial ports the COM list offers: COM number and device path. By default the
    // system's ports that can be opened now (one in use or gone is left out); tests name their
    // own, which the list shows as they are.
    using PortLister = std::function<QList<QPair<int, QString>>()>;
    static void SetPortLister(PortLister lister);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Activate();
    void optUART_Click();
    void optUSB_Click();
    void optEthernet_Click();
    void EnableDialogFrames(bool enabled);
    bool TakeLinkChoice(bool forRead);
    void ShowReadResult();
    void ShowSerialChoice();  // the three lists from gCommSettings
    void FillCommPortList();
    int ModbusIdValue() const;
    // The ID box holds 1 to 247 (OK: also 254); otherwise the range message.
    bool CheckModbusId(bool forOk = false);
    void SetBusy(bool busy);
    void ConnectRestored();
    HookConnections hooks_;
    bool busy_ = false;
};

}  // namespace lumora
