// The base of the maintenance dialogs (device clock, device utilities, firmware update): how
// they close, and how the menu shows them.
//
// Esc, the Close button and the close box all end in closeEvent, so that a dialog's own close
// steps run whichever way it closes (QDialog's Esc would only hide it): BeforeClose, then the
// refusal while the dialog is busy (its guard button disabled), then Closing.
#pragma once

#include <QApplication>
#include <QDialog>

class QLabel;
class QPushButton;

namespace lumora {

class MaintenanceDialog : public QDialog {
    Q_OBJECT

public:
    // Comm Port Settings (Command1 in each of them): the link's port settings, over this dialog.
    void Command1_Click();

protected:
    using QDialog::QDialog;

    // The dialogs' labels and buttons, placed in twips; a tag of 0 sets none.
    static QLabel* MakeLabel(QWidget* parent, const char* name, int tag, const char* text, double l, double t,
                             double w);
    static QPushButton* MakeButton(QWidget* parent, const char* name, int tag, const char* text, double l, double t,
                                   double w);

    // The button that is disabled while the dialog is busy; the dialog does not close then.
    void SetCloseGuard(QPushButton* button) { closeGuard_ = button; }
    // The first step of every close, before the busy check.
    virtual void BeforeClose() {}
    // The dialog's own steps when it does close.
    virtual void Closing() {}

    void closeEvent(QCloseEvent* event) override;
    // Esc closes as the Close button does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* closeGuard_ = nullptr;
};

// Shows a maintenance dialog modally over the active window (the menu's way).
template <class T>
void ShowMaintenanceDialog() {
    T dialog(QApplication::activeWindow());
    dialog.exec();
}

}  // namespace lumora
