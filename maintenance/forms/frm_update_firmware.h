// frmUpdateFirmware: "Update Firmware", the window that replaces the device's firmware through
// its bootloader. The user picks a .vrek file, sees its version and build time, and presses
// Start; the update talks on the window's own serial port (or the link's TCP connection),
// shows its progress and can be stopped.
#pragma once

#include <memory>
#include <string>

#include "maintenance/forms/maintenance_dialog.h"
#include "platform/hook.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace lumora {

class SerialTransport;

class frmUpdateFirmware : public MaintenanceDialog {
    Q_OBJECT

public:
    // The window talks on `comm1` (its own serial control); nullptr: the one installed with
    // InstallFirmwareSerial, else a Qt serial port of its own.
    explicit frmUpdateFirmware(QWidget* parent = nullptr, SerialTransport* comm1 = nullptr);
    ~frmUpdateFirmware() override;

    QLabel* Label8;
    QLineEdit* txtBinFile;
    QPushButton* BrowseBinFile;
    QGroupBox* Frame2;  // "Information"
    QLabel *Label5, *lblVersion, *Label6, *lblDateTime;
    QLabel* lblNote;
    QProgressBar* prgBar;
    QPushButton *WriteHexFileButton, *Command1, *StopButton;
    QPushButton* Check1;  // Help, a toggle
    QTextBrowser* RichTextBox1;
    QGroupBox* Frame3;
    QCheckBox *chkErase, *chkBlank, *chkProgram, *chkVerify;

    void SetBinFileName(const std::string& path);
    void BrowseBinFile_Click();
    void WriteHexFileButton_Click();
    void StopButton_Click();
    void Check1_Click();

protected:
    // Every close first stops a running update; while it runs the window stays open.
    void BeforeClose() override;

private:
    void SetRunning(bool running);
    void ShowInstructions();
    std::unique_ptr<SerialTransport> ownPort_;
    SerialTransport* previousPort_ = nullptr;
    std::string path_;
    int shrunkHeight_ = 0;
    HookConnections hooks_;
};

}  // namespace lumora
