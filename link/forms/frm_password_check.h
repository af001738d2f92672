// frmPasswordCheck: "Verify password", the modal question of the device password gate. The box
// takes four digits and shows each as "*"; OK accepts four digits only.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace lumora {

class frmPasswordCheck : public QDialog {
    Q_OBJECT

public:
    explicit frmPasswordCheck(QWidget* parent = nullptr);
    ~frmPasswordCheck() override;

    QLabel* Label1;
    QLineEdit* txtPassword;
    QPushButton* Command1;  // OK
    QPushButton* Command2;  // Cancel

    void Command1_Click();
    // The number typed, handed over once: the dialog keeps no copy afterwards.
    std::optional<int16_t> TakeEnteredPassword();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearBox();
    int16_t entered_ = -1;
    bool accepted_ = false;
};

// Shows the dialog modally: the password typed, or nothing when it was cancelled or closed.
std::optional<int16_t> AskDevicePassword();

}  // namespace lumora
