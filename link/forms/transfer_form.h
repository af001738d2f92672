// transfer_form: the modal dialog "Transfer" (Transfer > Program and its toolbar button).
// PC > Device writes the current program into the device, Device > PC reads the device's
// program into the editor; Stop aborts a run, Comm Port Settings opens ser_setting_form.
#pragma once

#include <QDialog>

#include "link/transfer_flow.h"
#include "platform/hook.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace lumora {

class transfer_form : public QDialog, public TransferView {
    Q_OBJECT

public:
    explicit transfer_form(QWidget* parent = nullptr);
    ~transfer_form() override;

    QPushButton* pc_to_leg;
    QPushButton* leg_to_pc;
    QPushButton* cmd_stop;
    QPushButton* Command3;
    QPushButton* Command2;
    QGroupBox* Frame1;
    QLabel* Label1;
    QProgressBar* prgBar;

    void EnableControls(bool enabled) override;
    void leg_to_pc_Click();
    void pc_to_leg_Click();
    void cmd_stop_Click();
    void Command2_Click();
    void Command3_Click();
    // How the last run ended.
    TransferResult lastResult() const { return lastResult_; }
    bool running() const { return running_; }

    // TransferView
    void SetStatus(const std::string& text) override;
    void SetBarValue(int value) override;
    void SetBarVisible(bool visible) override;
    void SetBusy(bool busy) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Run(TransferResult (*direction)(TransferView&));
    TransferResult lastResult_ = TransferResult::EndedQuietly;
    bool running_ = false;
    bool busy_ = false;
    HookConnection progressHook_;  // the progress bar follows the paged transfers while open
};

}  // namespace lumora
