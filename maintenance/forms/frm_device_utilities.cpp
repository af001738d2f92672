/*
 * Carries out the dialog's device commands: start and stop, backlight mode, and setting or
 * removing the password. Each command first makes the port ready and probes the device, except OK
 * in the password panel, which relies on the probe made when the panel was opened. Password and
 * backlight changes read the settings record, alter it and write it back whole once the device has
 * been stopped. SetBusy brackets each device command, and mblnPasswordPanelOpen decides which
 * controls come back when it ends. Passwords held in the two record members last no longer than
 * one command.
 */
#include "maintenance/forms/frm_device_utilities.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/device_probe.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "maintenance/device_utilities.h"
#include "model/program_model.h"
#include "model/small_routines.h"
#include "platform/commands.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

namespace lumora {

namespace {

constexpr std::string_view kTitle = "Lumora";

// With titled false the box gets an empty title instead of kTitle, as for some refused password
// entries.
void Say(int id, const char* english, MsgIcon icon, bool titled = true) {
    MsgBox(LinkText(id, english), MsgButtons::Ok, icon, titled ? kTitle : std::string_view{});
}

// Supplies the refuse step of OKPasswordButton_Click with the English text for a verdict's message
// id. An id not listed here gives an empty text, so a new verdict message needs its own case.
const char* PasswordText(int id) {
    switch (id) {
        case 4301:
            return "Enter 4 Digit password.";
        case 4256:
            return "Invalid password. ";
        case 4235:
            return "Please enter correct Old Password. ";
        case 4236:
            return "Please enter correct Confirm Password.";
        default:
            return "";
    }
}

// Positions are in twips, 1440 to the inch, so the height of 30 comes to 2 pixels at 96 dots per
// inch.
QFrame* MakeLine(QWidget* parent, const char* name, double l, double t, double w) {
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    PlaceTwips(line, l, t, w, 30);
    return line;
}

}  // namespace

// Lays the form out at design size in twips, localizes it, adapts it to the model and only then
// scales it. Layout changes belong before ScaleFormToScreen, or design positions would be mixed
// with scaled ones.
frmDeviceUtilities::frmDeviceUtilities(QWidget* parent)
    : MaintenanceDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmDeviceUtilities");
    SetTag(this, 4125);
    setWindowTitle("Device Utilities");
    SetHelpTopic(this, HelpTopic::DeviceUtilities);

    // Password group.
    Label3 = MakeLabel(this, "Label3", 4075, "Password", 240, 180, 2400);
    Line1 = MakeLine(this, "Line1", 240, 480, 3000);
    SetPasswordButton = MakeButton(this, "SetPasswordButton", 4126, "&Set password", 240, 660, 2100);
    RemovePassswordButton = MakeButton(this, "RemovePassswordButton", 4127, "&Remove password", 240, 1200, 2100);
    lblNewPassword = MakeLabel(this, "lblNewPassword", 4076, "New password", 240, 690, 1800);
    txtNewPass = new QLineEdit(this);
    lblConfirmPassword = MakeLabel(this, "lblConfirmPassword", 4077, "Confirm password", 240, 1140, 1800);
    txtConfirmPass = new QLineEdit(this);
    lblOldPassword = MakeLabel(this, "lblOldPassword", 4078, "Old password", 240, 1590, 1800);
    txtOldPass = new QLineEdit(this);
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {txtNewPass, "txtNewPass"}, {txtConfirmPass, "txtConfirmPass"}, {txtOldPass, "txtOldPass"}};
    // The boxes stand 450 twips apart at 660, 1110 and 1560, each 30 above the top of its label,
    // so the order of the array has to follow the order of the labels.
    double top = 660;
    for (const auto& [box, name] : boxes) {
        box->setObjectName(name);
        box->setMaxLength(4);
        box->setEchoMode(QLineEdit::Password);
        // The context menu's Paste and an input method can both put in text without a key press,
        // which is all that eventFilter looks at, so both are switched off.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
        box->installEventFilter(this);
        PlaceTwips(box, 2100, top, 1140, 330);
        top += 450;
    }
    OKPasswordButton = MakeButton(this, "OKPasswordButton", 4084, "&OK", 240, 2100, 1440);
    CancelPasswordButton = MakeButton(this, "CancelPasswordButton", 4085, "Ca&ncel", 1800, 2100, 1440);

    // Backlight group.
    Label6 = MakeLabel(this, "Label6", 4079, "Backlight mode", 3660, 180, 2400);
    Line2 = MakeLine(this, "Line2", 3660, 480, 2100);
    OptAuto = new QRadioButton("Auto", this);
    optOn = new QRadioButton("On", this);
    optOff = new QRadioButton("Off", this);
    const std::tuple<QRadioButton*, const char*, int> options[] = {
        {OptAuto, "OptAuto", 4080}, {optOn, "optOn", 4081}, {optOff, "optOff", 4082}};
    top = 660;
    for (const auto& [option, name, tag] : options) {
        option->setObjectName(name);
        SetTag(option, tag);
        PlaceTwips(option, 3660, top, 2100, 330);
        top += 420;
    }
    // Radio buttons with the same parent exclude one another, so one of the three stays chosen
    // from here on.
    OptAuto->setChecked(true);
    SetModeButton = MakeButton(this, "SetModeButton", 4083, "Set &mode", 3660, 2100, 2100);

    // Device group.
    Label1 = MakeLabel(this, "Label1", 281, "Device", 6180, 180, 2100);
    Line3 = MakeLine(this, "Line3", 6180, 480, 1800);
    btnDeviceStart = MakeButton(this, "btnDeviceStart", 282, "St&art", 6180, 660, 1800);
    btnDeviceStop = MakeButton(this, "btnDeviceStop", 283, "St&op", 6180, 1200, 1800);

    Command1 = MakeButton(this, "Command1", 0, "Comm &Port Settings", 240, 2880, 2700);
    Command3 = MakeButton(this, "Command3", 4086, "&Close", 6180, 2880, 1800);
    SetCloseGuard(Command3);
    PlaceTwips(this, 0, 0, 8580, 3660);

    LocalizeForm(this);
    // This enables the backlight controls whatever the model, so it has to run before the block
    // below disables them.
    ShowPasswordPanel(false);
    // Without a backlight choice the device group moves left from 6180 to 3660. Line2 stays
    // visible as its underline, and Line3 is hidden with the backlight controls.
    if (!ModelHasBacklightChoice(gintModel)) {
        // The device group takes the place of the backlight group.
        for (QWidget* w : std::initializer_list<QWidget*>{OptAuto, optOn, optOff, SetModeButton}) {
            if (IsTelvik()) w->setEnabled(false);
            w->setVisible(false);
        }
        Label6->setVisible(false);
        Line3->setVisible(false);
        QRectF r = TwipsOf(Label1);
        r.moveLeft(TwipsOf(Label6).left());
        SetTwips(Label1, r);
        r = TwipsOf(Line2);
        SetTwips(Line2, r);
        for (QPushButton* b : {btnDeviceStart, btnDeviceStop}) {
            QRectF br = TwipsOf(b);
            br.moveLeft(TwipsOf(SetModeButton).left());
            SetTwips(b, br);
        }
        // Command3 moves along, since the right edge of the window is about to follow
        // btnDeviceStop.
        QRectF cr = TwipsOf(Command3);
        cr.moveLeft(TwipsOf(SetModeButton).left());
        SetTwips(Command3, cr);
    }
    // The width depends on where btnDeviceStop ended up: 6180 + 1800 + 600 gives 8580 with the
    // backlight group, and 3660 + 1800 + 600 gives 6060 without it.
    const QRectF stop = TwipsOf(btnDeviceStop);
    QRectF self = TwipsOf(this);
    self.setWidth(stop.left() + stop.width() + 600);
    SetTwips(this, self);
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // The size is fixed only now because both scalings may still change it.
    setFixedSize(size());
    CentreOnScreen(this);

    connect(btnDeviceStart, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnDeviceStart_Click(); }); });
    connect(btnDeviceStop, &QPushButton::clicked, this, [this] { RunGuarded([this] { btnDeviceStop_Click(); }); });
    connect(SetPasswordButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { SetPasswordButton_Click(); }); });
    connect(RemovePassswordButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { RemovePassswordButton_Click(); }); });
    connect(OKPasswordButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { OKPasswordButton_Click(); }); });
    connect(CancelPasswordButton, &QPushButton::clicked, this, [this] { CancelPasswordButton_Click(); });
    connect(SetModeButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { SetModeButton_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
}

// Returning true swallows the key, and returning false passes it on to the box. Keys without text,
// such as the arrows, and control characters below the space pass untouched, so Tab with its code
// 9 still moves the focus. Other characters get through only when DigitsOnlyKeyFilter returns
// something other than 0.
bool frmDeviceUtilities::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == txtNewPass || watched == txtConfirmPass || watched == txtOldPass)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace) return false;
        const QString text = key->text();
        if (text.isEmpty() || text[0] < ' ') return false;
        return DigitsOnlyKeyFilter(static_cast<int16_t>(text[0].unicode())) == 0;
    }
    return QDialog::eventFilter(watched, event);
}

// Swaps the two password buttons for the entry panel and disables the backlight and device
// controls behind it. It neither sets mblnPasswordPanelOpen nor looks at the model: with visible
// false it enables the backlight controls even where the model has no choice. The command handlers
// therefore follow it with EnableUtilityControls, directly or through SetBusy.
void frmDeviceUtilities::ShowPasswordPanel(bool visible) {
    SetPasswordButton->setVisible(!visible);
    RemovePassswordButton->setVisible(!visible);
    for (QWidget* w :
         std::initializer_list<QWidget*>{OKPasswordButton, CancelPasswordButton, lblNewPassword, lblConfirmPassword,
                                         lblOldPassword, txtNewPass, txtConfirmPass, txtOldPass})
        w->setVisible(visible);
    for (QWidget* w :
         std::initializer_list<QWidget*>{OptAuto, optOn, optOff, SetModeButton, btnDeviceStart, btnDeviceStop})
        w->setEnabled(!visible);
}

// While the panel is open, enabling brings back the password controls but keeps the backlight and
// device controls off. mblnPasswordPanelOpen must therefore hold its new value before this is
// called.
void frmDeviceUtilities::EnableUtilityControls(bool enable) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtNewPass, txtConfirmPass, txtOldPass, SetPasswordButton,
                                                      RemovePassswordButton, OKPasswordButton, CancelPasswordButton,
                                                      Command3, Command1})
        w->setEnabled(enable);
    const bool rest = enable && !mblnPasswordPanelOpen;
    // A Telvik model without a backlight choice keeps its backlight controls disabled.
    const bool backlight = ModelHasBacklightChoice(gintModel) || IsMardun();
    for (QWidget* w : std::initializer_list<QWidget*>{SetModeButton, OptAuto, optOn, optOff})
        w->setEnabled(rest && backlight);
    btnDeviceStart->setEnabled(rest);
    btnDeviceStop->setEnabled(rest);
}

// Calls are not counted. The wait cursor is pushed only when no override cursor is set, and
// leaving the busy state pops every override cursor, including one set elsewhere, so a single
// SetBusy(false) ends it.
void frmDeviceUtilities::SetBusy(bool busy) {
    if (busy) {
        if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    }
    EnableUtilityControls(!busy);
}

// Fills the record from the device when read is true and sends it when read is false. The whole
// window is disabled meanwhile. Qt keeps a child that was disabled by itself disabled when its
// parent is enabled again, so the state set by SetBusy survives the transfer.
bool frmDeviceUtilities::ExchangeSettingsRecord(DeviceSettingsRecord& record, bool read) {
    setEnabled(false);
    const bool ok = TransferSettingsRecord(record, read);
    setEnabled(true);
    return ok;
}

// On true the dialog is still busy and the caller must end with SetBusy(false); on false it has
// already been released. beforeProbe runs again on each attempt.
bool frmDeviceUtilities::ProbeUntilFound(const std::function<void()>& beforeProbe) {
    // The port made ready and the device probed, again after each Try Again; busy from the
    // first probe on, and no longer busy when no device was found.
    for (;;) {
        if (!MakePortReady()) return false;
        SetBusy(true);
        if (beforeProbe) beforeProbe();
        // Cleared for each attempt, so that an error from an earlier exchange is not taken for one
        // of this probe.
        gblnCommError = false;
        const bool found = ProbeDevice();
        const ProbeNext next = TakeProbeOutcome();
        if (next == ProbeNext::TryAgain) {
            SetBusy(false);
            continue;
        }
        // Both answers are needed: GoOn by itself does not mean that a device was found.
        if (next != ProbeNext::GoOn || !found) {
            SetBusy(false);
            return false;
        }
        return true;
    }
}

// A refused password sends no command but still reaches SetBusy(false), because ProbeUntilFound
// left the dialog busy.
void frmDeviceUtilities::StartStop(bool run) {
    if (!ProbeUntilFound()) return;
    // Starting and stopping change what the device does: the password gate comes first.
    if (CheckDevicePassword()) {
        if (run)
            RunDevice();
        else
            StopDevice();
    }
    SetBusy(false);
}

void frmDeviceUtilities::btnDeviceStart_Click() { StartStop(true); }
void frmDeviceUtilities::btnDeviceStop_Click() { StartStop(false); }

// The filler is as long as the old text, so 123 becomes 000 before the box is emptied. setText
// also drops the undo history of the box.
void frmDeviceUtilities::ClearBoxes() {
    for (QLineEdit* box : {txtNewPass, txtConfirmPass, txtOldPass}) {
        box->setText(QString(box->text().size(), QLatin1Char('0')));
        box->clear();
    }
}

// Only Password is overwritten; the other fields keep their values. The volatile pointer makes the
// compiler keep the store even where nothing reads the field again, as in the destructor.
void frmDeviceUtilities::ForgetRecordPasswords() {
    for (DeviceSettingsRecord* record : {&mudtDeviceRecord, &mudtNewRecord}) {
        volatile int16_t* password = &record->Password;
        *password = 0;
    }
}

frmDeviceUtilities::~frmDeviceUtilities() { ForgetRecordPasswords(); }

// Opens the panel for a new password; OKPasswordButton_Click makes the change itself. The record
// is read here to learn whether a password is on, and the guard zeroes its password on every
// return, which is why OK has to read the record again.
void frmDeviceUtilities::SetPasswordButton_Click() {
    const auto forget = qScopeGuard([this] { ForgetRecordPasswords(); });
    if (!ProbeUntilFound([this] { OptAuto->setChecked(true); })) return;
    if (ExchangeSettingsRecord(mudtDeviceRecord, true)) {
        ShowPasswordPanel(true);
        ClearBoxes();
        mblnSettingPassword = true;
        const bool passwordOn = (mudtDeviceRecord.Flags & DeviceSettingsRecord::kFlagPasswordOn) != 0;
        // ShowPasswordPanel(true) has just shown every box, so the old password row is hidden
        // again when the device has no password. OKPasswordButton_Click hands that hidden state on
        // to the entry checks.
        lblOldPassword->setVisible(passwordOn);
        txtOldPass->setVisible(passwordOn);
        mblnPasswordPanelOpen = true;
    } else {
        ShowPasswordPanel(false);
    }
    // The panel flag is settled before this call, which reads it, and the focus is set after it,
    // since a disabled box cannot take the focus.
    SetBusy(false);
    if (mblnPasswordPanelOpen) {
        txtNewPass->setEnabled(true);
        txtNewPass->setFocus();
    }
    OptAuto->setChecked(true);
}

// Opens the same panel with just the old password row. If no password is on in the device, a
// message is shown and the panel stays closed. mblnSettingPassword tells OK which of the two
// changes to make.
void frmDeviceUtilities::RemovePassswordButton_Click() {
    const auto forget = qScopeGuard([this] { ForgetRecordPasswords(); });
    if (!ProbeUntilFound()) return;
    if (ExchangeSettingsRecord(mudtDeviceRecord, true)) {
        if (mudtDeviceRecord.Flags & DeviceSettingsRecord::kFlagPasswordOn) {
            ShowPasswordPanel(true);
            for (QWidget* w :
                 std::initializer_list<QWidget*>{lblNewPassword, txtNewPass, lblConfirmPassword, txtConfirmPass})
                w->setVisible(false);
            ClearBoxes();
            mblnSettingPassword = false;
            mblnPasswordPanelOpen = true;
        } else {
            ShowPasswordPanel(false);
            Say(4234, "Password is not enabled in the device.", MsgIcon::Information);
            mblnPasswordPanelOpen = false;
        }
    } else {
        ShowPasswordPanel(false);
    }
    SetBusy(false);
    if (mblnPasswordPanelOpen) txtOldPass->setFocus();
}

// Passes through gates in a fixed order: the entries by themselves, a fresh read of the record,
// the entries against that record, the user's consent, the stop and last the write. A refusal or
// failure on the way leaves the panel open for another try, and only a successful write closes it.
void frmDeviceUtilities::OKPasswordButton_Click() {
    const auto forget = qScopeGuard([this] { ForgetRecordPasswords(); });
    SetBusy(true);
    // isHidden looks at the box's own state, whereas isVisible would also be false whenever the
    // window itself is not shown.
    const PasswordEntries checked{mblnSettingPassword, !txtOldPass->isHidden(), txtOldPass->text().toStdString(),
                                  txtNewPass->text().toStdString(), txtConfirmPass->text().toStdString()};
    // The busy state ends before the focus is set, as the boxes are disabled until then. A verdict
    // that names neither the old nor the confirm box leaves the focus alone.
    const auto refuse = [this](const PasswordVerdict& verdict) {
        const bool titled = verdict.message == 4301 || verdict.message == 4256;
        Say(verdict.message, PasswordText(verdict.message), titled ? MsgIcon::Exclamation : MsgIcon::Information,
            titled);
        SetBusy(false);
        QLineEdit* box = verdict.select == PasswordField::Old       ? txtOldPass
                         : verdict.select == PasswordField::Confirm ? txtConfirmPass
                                                                    : nullptr;
        if (box) {
            box->setFocus();
            box->selectAll();
        }
    };
    // Every entry is checked, against the record read afresh, before the device is stopped.
    PasswordVerdict verdict = CheckPasswordEntries(checked);
    if (!verdict.ok()) return refuse(verdict);
    if (!ExchangeSettingsRecord(mudtDeviceRecord, true)) {
        if (mblnSettingPassword)
            Say(4237, "Unable to set the password.", MsgIcon::Exclamation);
        else
            Say(4238, "Unable to remove the password. ", MsgIcon::Exclamation);
        SetBusy(false);
        return;
    }
    verdict = CheckPasswordAgainstRecord(checked, mudtDeviceRecord);
    if (!verdict.ok()) return refuse(verdict);
    // If the user declines or the device does not stop, nothing is written and the entries stay in
    // their boxes.
    if (!ConfirmLeaveRunMode() || !StopDevice()) {
        SetBusy(false);
        return;
    }
    // The new record is built from the one just read because it is written whole: one built from
    // nothing would overwrite the backlight mode as well.
    mudtNewRecord = mblnSettingPassword ? WithPassword(mudtDeviceRecord, PasswordNumber(checked.newText))
                                        : WithoutPassword(mudtDeviceRecord);
    if (ExchangeSettingsRecord(mudtNewRecord, false)) {
        if (mblnSettingPassword)
            Say(4232, "Password has been set successfully.", MsgIcon::Information);
        else
            Say(4233, "Password has been removed successfully.", MsgIcon::Information);
        // Lowered before the final SetBusy(false), or the backlight and device controls would stay
        // disabled.
        mblnPasswordPanelOpen = false;
        ClearBoxes();
        ShowPasswordPanel(false);
    }
    SetBusy(false);
}

// No exchange with the device is needed, since opening the panel only read the record.
// EnableUtilityControls comes last, to correct for the model what ShowPasswordPanel enabled.
void frmDeviceUtilities::CancelPasswordButton_Click() {
    mblnPasswordPanelOpen = false;
    ClearBoxes();
    ShowPasswordPanel(false);
    EnableUtilityControls(true);
}

// Expects a device that has been found and stopped, as SetModeButton_Click leaves it. A failed
// transfer returns false with no message from this method.
bool frmDeviceUtilities::SetBacklightMode() {
    const auto forget = qScopeGuard([this] { ForgetRecordPasswords(); });
    if (!OptAuto->isChecked() && !optOn->isChecked() && !optOff->isChecked()) {
        Say(4240, "Please select one of the backlight option.", MsgIcon::Information, false);
        return false;
    }
    if (!ExchangeSettingsRecord(mudtDeviceRecord, true)) return false;
    // The value is 0 for Auto, 1 for On and 2 for Off.
    mudtNewRecord = WithBacklight(mudtDeviceRecord, OptAuto->isChecked() ? 0 : optOn->isChecked() ? 1 : 2);
    // Leaves 200,000 microseconds, a fifth of a second, between the read and the write.
    Pump().WaitMicros(200'000);
    if (!ExchangeSettingsRecord(mudtNewRecord, false)) return false;
    Say(4239, "Backlight mode has been set successfully. ", MsgIcon::Information);
    return true;
}

// Has its own probe loop, in which the dialog stays busy from one attempt to the next. Each gate
// can clear go, and the later ones are then skipped: probe, password, model, a chosen option, and
// finally consent and stop. The record is written only when all of them have passed.
void frmDeviceUtilities::SetModeButton_Click() {
    if (!MakePortReady()) {
        EnableUtilityControls(true);
        return;
    }
    SetBusy(true);
    // The device is asked who it is and the password is checked before it is stopped.
    bool go = false;
    for (;;) {
        gblnCommError = false;
        const bool found = ProbeDevice();
        const ProbeNext next = TakeProbeOutcome();
        if (next == ProbeNext::TryAgain) {
            if (!MakePortReady()) break;
            continue;
        }
        go = next == ProbeNext::GoOn && found;
        break;
    }
    if (go) go = CheckDevicePassword();
    if (go) {
        // The serial port is opened just for CheckDeviceModel and closed before the device is
        // stopped, whether or not the check passed. Over Ethernet neither step applies.
        if (!gblnEthernet) go = OpenSerialPort();
        if (go) go = CheckDeviceModel();
        if (!gblnEthernet) CloseSerialPort();
    }
    if (go) go = OptAuto->isChecked() || optOn->isChecked() || optOff->isChecked();
    if (go && ConfirmLeaveRunMode()) {
        // When the stop fails, gblnCommError is cleared so that it does not stay raised after this
        // command.
        if (StopDevice())
            SetBacklightMode();
        else
            gblnCommError = false;
    }
    SetBusy(false);
}

void frmDeviceUtilities::Closing() {
    mblnPasswordPanelOpen = false;
    ClearBoxes();
}

}  // namespace lumora
