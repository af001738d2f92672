// config_form: the model selection dialog (Configuration > PLC Model...). The grid gd1 lists
// the edition's device models; the check boxes Check1_0..2 the extension modules A, B, C.
// OK (also Enter and Esc) takes the choice and makes the windows follow it; Cancel changes
// nothing.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QTableWidget;

namespace lumora {

class config_form : public QDialog {
    Q_OBJECT

public:
    explicit config_form(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    QTableWidget* gd1;
    QGroupBox* Frame2;
    QCheckBox* Check1[3];
    QPushButton* Command1;
    QPushButton* Command2;

    void Command1_Click();
    void Command2_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

}  // namespace lumora
