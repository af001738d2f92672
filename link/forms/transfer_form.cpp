/*
 * Runs one program transfer at a time from a modal dialog. A direction button hands its transfer
 * function to Run, which calls it with the form as its TransferView, so status, bar, buttons and
 * wait cursor can be set from inside the click handler. Until that call returns, running_ blocks a
 * second run and keeps the dialog from closing. Progress also arrives through
 * gTransferProgressChanged, whose handler finds the form by gOpenForm.
 */
#include "link/forms/transfer_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "link/device_requests.h"
#include "link/forms/ser_setting_form.h"
#include "link/modbus_link.h"
#include "platform/commands.h"
#include "platform/qt/qt_services.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

namespace lumora {

namespace {

// QPointer turns null by itself when the form is destroyed, so ProgressChanged has no stale
// pointer to follow.
QPointer<transfer_form> gOpenForm;

void ProgressChanged() {
    if (gOpenForm) {
        // Range first: QProgressBar ignores a value outside its range, so with 0 to 100 still set,
        // a value of 150 out of 300 would be lost.
        gOpenForm->prgBar->setRange(gTransferProgress.min, gTransferProgress.max);
        gOpenForm->prgBar->setValue(gTransferProgress.value);
    }
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, int tag) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (tag) SetTag(b, tag);
    // A QPushButton in a dialog is auto-default unless told otherwise, and the focused one would
    // take Enter over from Exit.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

transfer_form::transfer_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("transfer_form");
    SetTag(this, 4032);
    setWindowTitle("Transfer");
    SetHelpTopic(this, HelpTopic::Transfer);

    pc_to_leg = Button(this, "pc_to_leg", "&PC > Device", 4028);
    pc_to_leg->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    PlaceTwips(pc_to_leg, 240, 240, 2160, 720);
    leg_to_pc = Button(this, "leg_to_pc", "&Device > PC", 4029);
    leg_to_pc->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    PlaceTwips(leg_to_pc, 2580, 240, 2160, 720);
    Command3 = Button(this, "Command3", "&Comm Port Settings", 0);
    PlaceTwips(Command3, 4920, 240, 2400, 720);

    Frame1 = new QGroupBox("Status", this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 240, 1140, 7080, 1260);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 180, 300, 6720, 360);
    prgBar = new QProgressBar(Frame1);
    prgBar->setObjectName("prgBar");
    prgBar->setTextVisible(false);
    PlaceTwips(prgBar, 180, 780, 6720, 300);
    prgBar->hide();

    cmd_stop = Button(this, "cmd_stop", "&Stop", 4197);
    PlaceTwips(cmd_stop, 3960, 2580, 1560, 495);
    cmd_stop->hide();
    Command2 = Button(this, "Command2", "&Exit", 4031);
    Command2->setDefault(true);
    PlaceTwips(Command2, 5760, 2580, 1560, 495);
    PlaceTwips(this, 0, 0, 7560, 3300);

    // Load.
    gblnTransferFormOpen = true;
    gOpenForm = this;
    progressHook_ = gTransferProgressChanged.Add(HookOrder::Window, &ProgressChanged);
    LocalizeForm(this);
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // The size is frozen only after both scalings, so it is the scaled size that becomes fixed.
    setFixedSize(size());
    CentreOnScreen(this);

    connect(pc_to_leg, &QPushButton::clicked, this, &transfer_form::pc_to_leg_Click);
    connect(leg_to_pc, &QPushButton::clicked, this, &transfer_form::leg_to_pc_Click);
    connect(cmd_stop, &QPushButton::clicked, this, &transfer_form::cmd_stop_Click);
    connect(Command2, &QPushButton::clicked, this, &transfer_form::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &transfer_form::Command3_Click);
}

transfer_form::~transfer_form() {
    // Unload.
    gblnTransferFormOpen = false;
    // A program read from the device shows in an open Parameters window.
    RunCommand(Command::RefreshParametersWindow);
    if (SerialPortIsOpen()) CloseSerialPort();
    SetBusy(false);
}

void transfer_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Label1->clear();  // Activate
}

void transfer_form::keyPressEvent(QKeyEvent* event) {
    // Exit is the default and the cancel button; during a run both keys do nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (Command2->isEnabled() && !running_) Command2_Click();
        // Returning here even when Exit was refused keeps Escape from QDialog, which would reject
        // the dialog in mid-run.
        return;
    }
    QDialog::keyPressEvent(event);
}

void transfer_form::closeEvent(QCloseEvent* event) {
    // The transfer function further up the stack still uses this form as its view, so closing has
    // to wait until it returns.
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void transfer_form::EnableControls(bool enabled) {
    cmd_stop->setVisible(!enabled);
    cmd_stop->setEnabled(!enabled);
    for (QPushButton* b : {pc_to_leg, leg_to_pc, Command2, Command3}) b->setEnabled(enabled);
}

void transfer_form::SetStatus(const std::string& text) { Label1->setText(ToQ(text)); }
void transfer_form::SetBarValue(int value) {
    // Stored in gTransferProgress too, so that the next ProgressChanged does not put the bar back
    // to an older value.
    gTransferProgress.value = value;
    prgBar->setValue(value);
}
void transfer_form::SetBarVisible(bool visible) { prgBar->setVisible(visible); }

void transfer_form::SetBusy(bool busy) {
    // Qt stacks override cursors, and each set needs one restore. Two calls with true push one
    // cursor, and a false with none pushed pops nothing.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void transfer_form::Run(TransferResult (*direction)(TransferView&)) {
    // A run goes on inside this handler; the buttons Stop enables again do not start a second.
    if (running_) return;
    running_ = true;
    // The assignment happens only when direction returns; an exception leaves lastResult_ at the
    // previous outcome.
    RunGuarded([&] { lastResult_ = direction(*this); });
    running_ = false;
    EnableControls(true);
    SetBusy(false);
}

void transfer_form::leg_to_pc_Click() { Run(&ReadProgramFromDevice); }
void transfer_form::pc_to_leg_Click() { Run(&WriteProgramToDevice); }
// During a run this click is handled while Run is still on the stack; Run resets the buttons and
// cursor once direction returns.
void transfer_form::cmd_stop_Click() { StopTransfer(*this); }

void transfer_form::Command2_Click() {
    if (!running_) accept();
}

void transfer_form::Command3_Click() {
    ser_setting_form settings(this);
    settings.exec();
}

}  // namespace lumora
