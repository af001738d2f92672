// print_pages_form, the Print Pages dialog of Program In Detail: one check box for each
// ten-rung page (25), Select all, Deselect all, OK and Cancel. The result is in
// gbytPrintPagesResult (0 OK, 1 Cancel or closed) and in the check boxes, read after the
// dialog is hidden.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace lumora {

// Ten-rung pages of the program (0 to 25): the last used rung / 10, rounded up.
extern int16_t gintPrintPageCount;
extern uint8_t gbytPrintPagesResult;

class print_pages_form : public QDialog {
    Q_OBJECT
public:
    explicit print_pages_form(QWidget* parent = nullptr);

    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1[25] = {};
    QPushButton* Command1 = nullptr;  // Select all
    QPushButton* Command4 = nullptr;  // Deselect all
    QPushButton* Command3 = nullptr;  // OK
    QPushButton* Command2 = nullptr;  // Cancel

    // Form_Activate (also Select all): pages below the count enabled and checked, the others
    // disabled and unchecked.
    void Activate();
    void DeselectAll();
    void UpdateSelectButtons();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

}  // namespace lumora
