// frmCommunicationErrorMsg: shown by the transaction when the probe found no device on the
// serial or USB-cable link. Try Again, Cancel, or Scan Modbus ID, which asks every ID from 2 to
// 247 once and adopts the first that answers.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace lumora {

class frmCommunicationErrorMsg : public QDialog {
    Q_OBJECT

public:
    explicit frmCommunicationErrorMsg(QWidget* parent = nullptr);
    ~frmCommunicationErrorMsg() override;

    QGroupBox* frmError;
    QLabel* lblCommunicationError;
    QPushButton* btTryAgain;
    QPushButton* btCancel;
    QPushButton* btScanModbusID;
    QGroupBox* frmeModScan;
    QLabel* gifScan;
    QLabel* Label1;
    QLineEdit* txtModbusTrialID;
    QProgressBar* prgScan;
    QPushButton* btScanCancel;

    void btTryAgain_Click();
    void btCancel_Click();
    void btScanModbusID_Click();
    void btScanCancel_Click();

    // The dialog while it is shown (the user's abort closes it; tests drive it).
    static frmCommunicationErrorMsg* Current();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool scanning_ = false;
};

// Shows the dialog modally (the transaction's hook).
void ShowCommErrorDialog();
// Closes it when it is shown.
void CloseCommErrorDialog();

}  // namespace lumora
