/*
 * Reads and sets a device's clock and daylight-saving rule from a modal dialog. A device command
 * goes through Connect, which locks the controls and prepares the link, then does its own reading
 * or writing, reports the result and ends in Tail, which closes the serial port and unlocks the
 * controls. Replies in register form come back through a hook and a service slot, which pass them
 * to SetClockSettings and SetDSTSettings. Stop and closing act on a running command through the
 * link's shared global flags. The shown rule is restored when the dialog is built and saved once
 * when it unloads.
 */
#include "maintenance/forms/frm_clock_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>

#include <map>

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/device_probe.h"
#include "link/device_requests.h"
#include "link/firmware_compatibility.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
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
frmClockSettings* gCurrent = nullptr;
// Lives as long as the program, not the dialog, so the special starting rule in the constructor
// applies to the first dialog built and to no later one.
bool gCreatedOnce = false;

void Say(int id, const char* english, MsgIcon icon) { MsgBox(LinkText(id, english), MsgButtons::Ok, icon, kTitle); }
void SayReadResult(bool ok) {
    if (ok)
        Say(kMsgReadOk, "Device data has been read successfully.", MsgIcon::Information);
    else
        Say(kMsgReadFailed, "Unable to read data from the Device. Please try again.", MsgIcon::Information);
}
void SayWriteResult(bool ok) {
    if (ok)
        Say(kMsgWriteOk, "Data has been written successfully in device.", MsgIcon::Information);
    else
        Say(kMsgWriteFailed, "Unable to write data successfully in device. Please try again.", MsgIcon::Information);
}

QComboBox* MakeList(QWidget* parent, const QString& name, double l, double t, double w) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    PlaceTwips(list, l, t, w, 330);
    return list;
}

// The device date text as the link writes it: two-digit day and month and the four-digit
// year in the order of the PC's short-date pattern, "/" between them.
QDate ParseShortDate(const QString& text) {
    // The field order has to match the one the link used to write the text, or day and month
    // change places: "03/04/2024" is 3 April day first and 4 March month first. With no recognised
    // order the text is read day first.
    const std::optional<std::string> pattern = SystemShortDatePattern();
    const std::optional<DateOrder> order = pattern ? DateOrderOfPattern(*pattern) : std::nullopt;
    switch (order.value_or(DateOrder::DayFirst)) {
        case DateOrder::MonthFirst:
            return QDate::fromString(text, "MM/dd/yyyy");
        case DateOrder::YearFirst:
            return QDate::fromString(text, "yyyy/MM/dd");
        case DateOrder::DayFirst:
            break;
    }
    return QDate::fromString(text, "dd/MM/yyyy");
}

// Tries the system's long time format, then two fixed 24-hour forms, the last for an hour without
// a leading zero, such as "9:05:07". If none fits, the returned time is invalid and the caller has
// to test it.
QTime ParseLongTime(const QString& text) {
    QTime time = QLocale::system().toTime(text, QLocale::LongFormat);
    if (!time.isValid()) time = QTime::fromString(text, "HH:mm:ss");
    if (!time.isValid()) time = QTime::fromString(text, "H:mm:ss");
    return time;
}

}  // namespace

std::optional<std::string> SystemShortDatePattern() {
    const std::string pattern = QLocale::system().dateFormat(QLocale::ShortFormat).toStdString();
    if (DateOrderOfPattern(pattern)) return pattern;
    // A pattern of another form: the order of its first field.
    const auto first = pattern.find_first_of("dMy");
    // A pattern without any day, month or year letter gives no order at all; ParseShortDate then
    // falls back to day first.
    if (first == std::string::npos) return std::nullopt;
    // Only the first field decides here: a pattern that DateOrderOfPattern turned down and that
    // starts with M becomes "MM/dd/yyyy", whatever follows.
    return pattern[first] == 'd' ? "dd/MM/yyyy" : pattern[first] == 'M' ? "MM/dd/yyyy" : "yyyy/MM/dd";
}

frmClockSettings* frmClockSettings::Current() { return gCurrent; }

frmClockSettings::frmClockSettings(QWidget* parent)
    : MaintenanceDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmClockSettings");
    SetTag(this, 4074);
    setWindowTitle("Device clock");
    SetHelpTopic(this, HelpTopic::Transfer);

    Frame1 = new QGroupBox("Clock settings", this);
    Frame1->setObjectName("Frame1");
    SetTag(Frame1, 4073);
    PlaceTwips(Frame1, 120, 60, 7080, 1980);
    // The labels, pickers and buttons are children of the dialog, not of the group box, so their
    // positions count from the dialog's corner. They are created after the box and therefore lie
    // above it; a box created later would cover them.
    lblDate = MakeLabel(this, "lblDate", 4050, "Date :", 300, 420, 900);
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName("dtpDate");
    dtpDate->setCalendarPopup(true);
    PlaceTwips(dtpDate, 1260, 380, 2100, 360);
    lblTime = MakeLabel(this, "lblTime", 4051, "Time", 3720, 420, 900);
    dtpTime = new QTimeEdit(this);
    dtpTime->setObjectName("dtpTime");
    dtpTime->setDisplayFormat("HH:mm:ss");
    PlaceTwips(dtpTime, 4680, 380, 2340, 360);
    cmdSetClock = MakeButton(this, "cmdSetClock", 4017, "&Set Device Clock", 300, 960, 3300);
    cmdReadClock = MakeButton(this, "cmdReadClock", 4018, "&Read Device Clock", 3720, 960, 3300);
    cmdSysClock = MakeButton(this, "cmdSysClock", 4019, "Read Sys&tem Clock", 300, 1470, 3300);
    cmdSetSystemClock = MakeButton(this, "cmdSetSystemClock", 4192, "Transfer System Cloc&k", 3720, 1470, 3300);

    CheckDST = new QCheckBox("Daylight Saving Time", this);
    CheckDST->setObjectName("CheckDST");
    SetTag(CheckDST, 284);
    PlaceTwips(CheckDST, 300, 2160, 4000, 330);
    frmDst = new QGroupBox("DST Begin/End And Offset", this);
    frmDst->setObjectName("frmDst");
    SetTag(frmDst, 285);
    PlaceTwips(frmDst, 120, 2520, 7080, 2940);
    static constexpr int kDayTags[6] = {286, 287, 288, 289, 290, 291};
    static constexpr const char* kDayTexts[6] = {"Begin Week", "Begin Day", "Begin Month",
                                                 "End Week",   "End Day",   "End Month"};
    // Entries 0 to 2 form the left column (begin) and 3 to 5 the right one (end), each in the
    // order week, day, month. For i = 4 the row is 4 % 3 = 1, so top is 2880 + 450 = 3330 and left
    // is 3720. FillDstLists, ShownRule and ShowRule rely on this order through 3 * k.
    for (int i = 0; i < 6; ++i) {
        const double left = i < 3 ? 300 : 3720;
        const double top = 2880 + 450 * (i % 3);
        lblDstDay[i] = MakeLabel(this, QString("lblDstDay_%1").arg(i).toLatin1().constData(), kDayTags[i], kDayTexts[i],
                                 left, top + 30, 1380);
        ComDSTDay[i] = MakeList(this, QString("ComDSTDay_%1").arg(i), left + 1440, top, 1860);
    }
    for (int i = 0; i < 2; ++i) {
        const double left = i == 0 ? 300 : 3720;
        lblDstTime[i] = MakeLabel(this, i == 0 ? "lblDstTime_0" : "lblDstTime_1", i == 0 ? 292 : 293,
                                  i == 0 ? "Begin Time" : "End Time", left, 4260, 1380);
        DSTSelectByDay_Time[i] = new QTimeEdit(this);
        DSTSelectByDay_Time[i]->setObjectName(QString("DSTSelectByDay_Time_%1").arg(i));
        DSTSelectByDay_Time[i]->setDisplayFormat("HH:mm");
        PlaceTwips(DSTSelectByDay_Time[i], left + 1440, 4230, 1860, 360);
    }
    lblOffset = MakeLabel(this, "lblOffset", 294, "Offset time ", 300, 4740, 1380);
    cmbDSTOffHr = MakeList(this, "cmbDSTOffHr", 1740, 4710, 900);
    lblOffHr = MakeLabel(this, "lblOffHr", 295, "Hr", 2700, 4740, 500);
    cmbDSTOffMin = MakeList(this, "cmbDSTOffMin", 3300, 4710, 900);
    lblOffMin = MakeLabel(this, "lblOffMin", 296, "Min", 4260, 4740, 600);
    for (int h = 0; h <= 3; ++h) cmbDSTOffHr->addItem(QString::number(h));
    for (int m = 0; m <= 59; ++m) cmbDSTOffMin->addItem(QString::number(m));
    CmdSetDst = MakeButton(this, "CmdSetDst", 297, "S&et DST", 4920, 4680, 1020);
    CmdReadDst = MakeButton(this, "CmdReadDst", 298, "Rea&d DST", 6000, 4680, 1020);

    Command1 = MakeButton(this, "Command1", 0, "Comm &Port Settings", 120, 5640, 2700);
    StopButton = MakeButton(this, "StopButton", 4030, "St&op", 3540, 5640, 1740);
    cmdClose = MakeButton(this, "cmdClose", 4086, "&Close", 5460, 5640, 1740);
    cmdClose->setDefault(true);
    SetCloseGuard(cmdClose);
    PlaceTwips(this, 0, 0, 7320, 6240);

    // Load, in the dialog's order.
    LocalizeForm(this);
    // The lists need their entries before ShowRule runs, because choosing an index in an empty
    // list selects nothing.
    FillDstLists();
    cmbDSTOffHr->setCurrentIndex(0);
    cmbDSTOffMin->setCurrentIndex(0);
    DstRule rule;
    // These starting values go in before RestoreDstRule, while the Telvik ones below are set after
    // it and so replace whatever week, weekday and month it gave.
    if (IsMardun()) {
        rule.week = {0, 0};
        rule.weekday = {0, 0};
        rule.month = {0, 0};
    }
    RestoreDstRule(rule);
    // The first opening after the program started shows First, Sunday, January to Second,
    // Monday, February.
    if (!gCreatedOnce && IsTelvik()) {
        // In each pair the first number is the begin and the second the end, as list positions
        // counted from 0. The on flag, the times and the offset stay as RestoreDstRule left them.
        rule.week = {0, 1};
        rule.weekday = {0, 1};
        rule.month = {0, 1};
    }
    gCreatedOnce = true;
    ShowRule(rule);
    // Called directly because the checkbox's toggled signal is connected further down; without
    // this call an unticked box would start with its lists enabled.
    DstControl_EnableDisable(CheckDST->isChecked());
    cmdSysClock_Click();
    StopButton->setVisible(false);
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // Comes after both scaling steps, so that the size being fixed is the scaled one.
    setFixedSize(size());
    CentreOnScreen(this);

    // The signals are connected after the controls have been filled, so the starting values set
    // above do not run the handlers or their time checks.
    connect(cmdSetClock, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdSetClock_Click(); }); });
    connect(cmdReadClock, &QPushButton::clicked, this, [this] { RunGuarded([this] { cmdReadClock_Click(); }); });
    connect(cmdSysClock, &QPushButton::clicked, this, [this] { cmdSysClock_Click(); });
    connect(cmdSetSystemClock, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { cmdSetSystemClock_Click(); }); });
    connect(CmdSetDst, &QPushButton::clicked, this, [this] { RunGuarded([this] { CmdSetDst_Click(); }); });
    connect(CmdReadDst, &QPushButton::clicked, this, [this] { RunGuarded([this] { CmdReadDst_Click(); }); });
    // Stop is shown while a command has the controls locked, so its click arrives in the middle of
    // that command. It is connected without RunGuarded, unlike the device commands themselves.
    connect(StopButton, &QPushButton::clicked, this, [this] { StopButton_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1_Click(); }); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(CheckDST, &QCheckBox::toggled, this, [this](bool on) { DstControl_EnableDisable(on); });
    // After a refused time the current time is put in. That change emits timeChanged again, so
    // this check runs a second time on the new value.
    connect(dtpTime, &QTimeEdit::timeChanged, this, [this] {
        if (!CheckPickerTime(dtpTime)) {
            dtpTime->setTime(QTime::currentTime());
            dtpTime->setFocus();
        }
    });
    for (QTimeEdit* picker : DSTSelectByDay_Time)
        connect(picker, &QTimeEdit::timeChanged, this, [this, picker] {
            if (!CheckPickerTime(picker)) {
                picker->setTime(QTime(12, 0));
                picker->setFocus();
            }
        });

    // Set once the controls exist, so Current never returns a dialog that is still being built.
    gCurrent = this;
    // Clock replies reach this dialog as long as hooks_ holds the connection; Unload clears it.
    hooks_ += gRequestHooks.setClockSettings.Add(
        HookOrder::Window, [this](const std::vector<uint8_t>& reply, int offset) { SetClockSettings(reply, offset); });
    // dstInstalled_ is declared after dstSettings_ and is therefore destroyed first, while the
    // object it was given still exists. Keep the two members in that order.
    dstInstalled_.emplace(DstSettingsSlot(), &dstSettings_);
}

// Unload also runs here for a dialog destroyed without having been closed; after a normal close it
// returns at once. The comparison keeps a newer dialog registered when an older one is destroyed
// later.
frmClockSettings::~frmClockSettings() {
    Unload();
    if (gCurrent == this) gCurrent = nullptr;
}

void frmClockSettings::FillDstLists() {
    static constexpr int kWeeks[] = {305, 306, 307, 308, 309};
    static constexpr const char* kWeekTexts[] = {"First", "Second", "Third", "Fourth", "Last"};
    // Sunday comes first in the list but has the highest text id, so the ids are written out
    // instead of being counted up as the months are (310 for January to 321 for December).
    static constexpr int kDays[] = {4188, 4182, 4183, 4184, 4185, 4186, 4187};
    static constexpr const char* kDayTexts[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                "Thursday", "Friday", "Saturday"};
    static constexpr const char* kMonthTexts[] = {"January",   "February", "March",    "April",
                                                  "May",       "June",     "July",     "August",
                                                  "September", "October",  "November", "December"};
    for (int k = 0; k < 2; ++k) {
        // The position in a list is the value stored in DstRule: Sunday is 0 and January is 0.
        // Reordering entries would change the meaning of saved rules and of rules exchanged with
        // the device.
        QComboBox* week = ComDSTDay[3 * k];
        QComboBox* day = ComDSTDay[3 * k + 1];
        QComboBox* month = ComDSTDay[3 * k + 2];
        week->clear();
        day->clear();
        month->clear();
        for (int i = 0; i < 5; ++i) week->addItem(QString::fromStdString(LinkText(kWeeks[i], kWeekTexts[i])));
        for (int i = 0; i < 7; ++i) day->addItem(QString::fromStdString(LinkText(kDays[i], kDayTexts[i])));
        for (int i = 0; i < 12; ++i) month->addItem(QString::fromStdString(LinkText(310 + i, kMonthTexts[i])));
    }
}

DstRule frmClockSettings::ShownRule() const {
    DstRule r;
    r.on = CheckDST->isChecked();
    for (int k = 0; k < 2; ++k) {
        // A list with nothing selected has index -1, which is taken as 0, the first entry. The
        // fields are filled even when the checkbox is off.
        r.week[k] = std::max(0, ComDSTDay[3 * k]->currentIndex());
        r.weekday[k] = std::max(0, ComDSTDay[3 * k + 1]->currentIndex());
        r.month[k] = std::max(0, ComDSTDay[3 * k + 2]->currentIndex());
        r.hour[k] = DSTSelectByDay_Time[k]->time().hour();
        r.minute[k] = DSTSelectByDay_Time[k]->time().minute();
    }
    r.offsetHour = cmbDSTOffHr->currentText().toInt();
    r.offsetMinute = cmbDSTOffMin->currentText().toInt();
    return r;
}

void frmClockSettings::ShowRule(const DstRule& r) {
    CheckDST->setChecked(r.on);
    for (int k = 0; k < 2; ++k) {
        ComDSTDay[3 * k]->setCurrentIndex(r.week[k]);
        ComDSTDay[3 * k + 1]->setCurrentIndex(r.weekday[k]);
        ComDSTDay[3 * k + 2]->setCurrentIndex(r.month[k]);
        DSTSelectByDay_Time[k]->setTime(QTime(r.hour[k], r.minute[k]));
    }
    // The offset is looked up by its text. The hour list ends at 3, so an hour of 5 would give
    // index -1 and an empty box, which ShownRule reads back as 0.
    cmbDSTOffHr->setCurrentIndex(cmbDSTOffHr->findText(QString::number(r.offsetHour)));
    cmbDSTOffMin->setCurrentIndex(cmbDSTOffMin->findText(QString::number(r.offsetMinute)));
}

void frmClockSettings::DstControl_EnableDisable(bool enable) {
    for (QComboBox* list : ComDSTDay) list->setEnabled(enable);
    for (QTimeEdit* picker : DSTSelectByDay_Time) picker->setEnabled(enable);
    cmbDSTOffHr->setEnabled(enable);
    cmbDSTOffMin->setEnabled(enable);
}

// True means idle and false means a command is running; Stop is visible only in the second state.
// Repeated calls with the same value are expected, since Connect, Tail and Stop all call this.
void frmClockSettings::EnableControls(bool enable) {
    StopButton->setVisible(!enable);
    for (QWidget* w :
         std::initializer_list<QWidget*>{dtpDate, dtpTime, cmdClose, cmdSetClock, cmdReadClock, cmdSysClock,
                                         cmdSetSystemClock, Command1, CheckDST, CmdSetDst, CmdReadDst})
        w->setEnabled(enable);
    // With the checkbox off the rule's lists are already disabled and have to stay so when the
    // other controls come back.
    if (CheckDST->isChecked()) DstControl_EnableDisable(enable);
    if (enable) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
    } else if (!QApplication::overrideCursor()) {
        // Sets one wait cursor only if no override cursor is active, so the retry loop in Connect
        // does not stack several. Unlocking removes every override cursor, including any set
        // elsewhere.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

bool frmClockSettings::CheckPickerTime(QTimeEdit* picker) {
    const QTime t = picker->time();
    // Judges hour and minute only, passing 0 for the seconds. It shows the message but leaves the
    // picker alone; putting in another time is up to the caller.
    if (t.isValid() && IsValidTime(t.hour(), t.minute(), 0)) return true;
    Say(kMsgSetProperTime, "Set Proper Time.", MsgIcon::Exclamation);
    return false;
}

// Runs from the link's hook during ReadClockRegisters. It has no return value, so a refusal is
// passed to ReadClockFromDevice through clockRefused_.
void frmClockSettings::SetClockSettings(const std::vector<uint8_t>& reply, int offset) {
    ClockValue c;
    if (!ClockFromReply(reply, offset, c)) {
        // A date or time the device cannot have: nothing of it is shown.
        clockRefused_ = true;
        Say(kMsgInvalidClockRead, "Invalid clock settings read from device.", MsgIcon::Exclamation);
        return;
    }
    dtpDate->setDate(QDate(c.year, c.month, c.day));
    dtpTime->setTime(QTime(c.hour, c.minute, c.second));
}

bool frmClockSettings::SetDSTSettings(const std::vector<uint8_t>& reply) {
    // Starts from the rule on screen, so a field that DstFromReply does not fill keeps its shown
    // value.
    DstRule rule = ShownRule();
    std::vector<int> messages;
    static const std::map<int, const char*> kTexts = {{299, "DST hour not valid."},
                                                      {300, "DST minute not valid."},
                                                      {301, "DST week not valid."},
                                                      {302, "DST Day not valid."},
                                                      {303, "DST month not valid."}};
    switch (DstFromReply(reply, rule, messages)) {
        case DstReplyOutcome::Refused:
            // The at call throws for an id missing from the table, so a new message id from
            // DstFromReply needs an entry in kTexts as well.
            for (int id : messages) Say(id, kTexts.at(id), MsgIcon::Exclamation);
            EnableControls(true);
            return false;
        case DstReplyOutcome::NotShowable:
            MsgBox("The daylight-saving rule read from the device has values this dialog cannot show.", MsgButtons::Ok,
                   MsgIcon::Exclamation, kTitle);
            return false;
        case DstReplyOutcome::Off:
            // Only the tick is removed. The week, day, month, time and offset stay on screen,
            // disabled by the toggled handler.
            CheckDST->setChecked(false);
            return true;
        case DstReplyOutcome::Shown:
            ShowRule(rule);
            return true;
    }
    return false;
}

// On false the controls are already unlocked and the caller must simply return. On true they are
// still locked, and the caller must finish with Tail. The last three steps fail through Tail, the
// earlier ones just unlock the controls.
bool frmClockSettings::Connect(Kind kind) {
    for (;;) {
        EnableControls(false);
        // Over Ethernet the clock commands skip the port step here, but a daylight-saving command
        // takes it on either kind of link. It also skips the probe below and leaves the loop on
        // its first pass.
        if ((kind == Kind::Dst || !gblnEthernet) && !MakePortReady()) {
            EnableControls(true);
            return false;
        }
        if (kind != Kind::Dst) {
            gblnCommError = false;
            const bool found = ProbeDevice();
            const ProbeNext next = TakeProbeOutcome();
            // Starts the whole pass again, including the lock and the port step, so the probe
            // always follows a fresh port check.
            if (next == ProbeNext::TryAgain) continue;
            if (next == ProbeNext::End || !found) {
                EnableControls(true);
                return false;
            }
        }
        break;
    }
    // The firmware gate.
    const std::string version = ReadDeviceVersion();
    if (version.empty()) {
        EnableControls(true);
        return false;
    }
    // Only the first two characters of the version count: with the prefix "12", "12.40" passes and
    // "13.01" is refused. The comparison needs a prefix of exactly two characters.
    if (version.compare(0, 2, Series().firmwarePrefix) != 0) {
        EnableControls(true);
        MsgBoxWithHelp(kCompatibilityText, MsgButtons::Ok, MsgIcon::Critical, kTitle, HelpTopic::Firmware);
        return false;
    }
    // Reading the clock over Ethernet is the one case that skips this second port step.
    if ((kind != Kind::ReadClock || !gblnEthernet) && !MakePortReady()) {
        Tail();
        return false;
    }
    // Stop and Unload leave -1 here. It goes back to 0 before the password check and the command's
    // own requests.
    gintCommAbort[0] = 0;
    // Reading the clock needs the password on Mardun only; setting it and both daylight-saving
    // commands need it in every edition. The order of the tests keeps CheckDevicePassword from
    // running where it is not needed.
    if ((kind != Kind::ReadClock || IsMardun()) && !CheckDevicePassword()) {
        Tail();
        return false;
    }
    if (!gblnEthernet && !OpenSerialPort()) {
        Tail();
        return false;
    }
    return true;
}

// Also runs when a stopped command returns, after StopButton_Click has already closed the port and
// unlocked the controls.
void frmClockSettings::Tail() {
    if (!gblnEthernet) CloseSerialPort();
    EnableControls(true);
}

bool frmClockSettings::ReadClockFromDevice() {
    if (ReadDeviceInfoCode() != 0) {
        // SetClockSettings only ever sets this flag, so a refusal from an earlier read has to be
        // cleared before the request.
        clockRefused_ = false;
        // The request must stay on the left: the flag gets its value while ReadClockRegisters
        // runs, and testing it first would see the value from before the reply.
        return ReadClockRegisters() && !clockRefused_;
    }
    const std::string dateText = ReadDeviceDateTime(kBlockDate);
    if (dateText.empty()) return false;
    const QDate date = ParseShortDate(QString::fromStdString(dateText));
    if (!date.isValid()) {
        Say(kMsgInvalidClockRead, "Invalid clock settings read from device.", MsgIcon::Exclamation);
        return false;
    }
    const std::string timeText = ReadDeviceDateTime(kBlockTime);
    // Stays invalid when the device returns no time text. In that case the date alone is shown and
    // the read counts as successful, while a time text that cannot be parsed makes the read fail.
    QTime time;
    if (!timeText.empty()) {
        time = ParseLongTime(QString::fromStdString(timeText));
        if (!time.isValid()) {
            Say(kMsgInvalidClockRead, "Invalid clock settings read from device.", MsgIcon::Exclamation);
            return false;
        }
    }
    // The pickers change only after both texts have been dealt with, so an unreadable time does
    // not leave a new date beside the old time.
    dtpDate->setDate(date);
    if (time.isValid()) dtpTime->setTime(time);
    return true;
}

bool frmClockSettings::WriteClockToDevice() {
    const QDate d = dtpDate->date();
    const QTime t = dtpTime->time();
    const ClockValue c{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    // An impossible date or time is turned down before any request goes out; the caller then
    // reports a failed write.
    if (!IsValidDate(c.year, c.month, c.day) || !IsValidTime(c.hour, c.minute, c.second)) return false;
    // A nonzero info code means the clock is written as registers in one request. With 0, date and
    // time go out as two separate requests, 20 ms apart.
    if (ReadDeviceInfoCode() != 0) return WriteClockRegisters(6, 12, ClockRegisterValues(c));
    const DeviceDateTime value{c.year, c.month, c.day, c.hour, c.minute, c.second};
    WriteDeviceDateTime(value, kBlockDate);
    Pump().SleepMicros(20'000);
    return WriteDeviceDateTime(value, kBlockTime);
}

// The result message comes before Tail, so the controls stay locked until the user has answered
// it. The other device commands follow the same pattern.
void frmClockSettings::cmdReadClock_Click() {
    if (!Connect(Kind::ReadClock)) return;
    SayReadResult(ReadClockFromDevice());
    Tail();
}

void frmClockSettings::cmdSetClock_Click() {
    if (!Connect(Kind::SetClock)) return;
    SayWriteResult(WriteClockToDevice());
    Tail();
}

void frmClockSettings::cmdSysClock_Click() {
    // Date and time come from a single reading. Two readings around midnight could pair the old
    // date with 00:00:00 and put the clock a day behind.
    const QDateTime now = QDateTime::currentDateTime();
    dtpDate->setDate(now.date());
    dtpTime->setTime(now.time());
}

void frmClockSettings::cmdSetSystemClock_Click() {
    // WriteClockToDevice sends what the pickers show, so they have to be filled before the set
    // command starts.
    cmdSysClock_Click();
    cmdSetClock_Click();
}

void frmClockSettings::CmdReadDst_Click() {
    if (!Connect(Kind::Dst)) return;
    if (ReadDeviceInfoCode() == 0) {
        Say(kMsgDstNotSupported, "The current firmware version of device does not support this feature.",
            MsgIcon::Exclamation);
    } else {
        // ReadDstRegisters gives only success or failure here; the rule itself reaches the
        // controls through SetDSTSettings.
        SayReadResult(ReadDstRegisters());
    }
    Tail();
}

void frmClockSettings::CmdSetDst_Click() {
    // Taken before connecting, so the rule that was checked is also the rule that is sent.
    const DstRule rule = ShownRule();
    // Equal begin and end dates are refused before the device is contacted. The check applies to
    // Telvik only, and only to a rule that is switched on.
    if (IsTelvik() && rule.on && !CheckDstDatesDiffer(rule)) {
        Say(kMsgDstSameDates, "DST Start Date and DST End Date can not be same.", MsgIcon::Exclamation);
        return;
    }
    if (!Connect(Kind::Dst)) return;
    const uint8_t info = ReadDeviceInfoCode();
    if (info == 0) {
        Say(kMsgDstNotSupported, "The current firmware version of device does not support this feature.",
            MsgIcon::Exclamation);
        Tail();
        return;
    }
    uint8_t compatibility = 0;
    if (IsTelvik()) {
        // Each Set DST asks afresh: an answer given at an earlier one does not carry over.
        gblnDstSaveAnswer = 0;
        // Stays 0 outside Telvik. On Telvik a refusal ends the command without a further message
        // here, 1 ends it with the communication message, and 2 lets the write go ahead without
        // the save query below.
        compatibility = CheckFirmwareCompatibility(info);
        if (gblnFirmwareRefused) {
            Tail();
            return;
        }
        if (compatibility == 1) {
            MsgBox(kDstCommunicationText, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
            Tail();
            return;
        }
        if (!gblnEthernet && !OpenSerialPort()) {
            Tail();
            return;
        }
    }
    // Switching the rule off sends a short disable request; the dates, times and offset on screen
    // are not sent.
    const bool written = rule.on ? WriteDstRegisters(13, 26, DstRegisterValues(rule)) : WriteDstDisable(1, 2);
    if (!written) {
        SayWriteResult(false);
        Tail();
        return;
    }
    // The save query goes out only if all three tests fail: not Mardun, compatibility other than
    // 2, and an answer of -1. With compatibility 0 and the answer still 0, for example, success is
    // reported straight after the write.
    if (IsMardun() || compatibility == 2 || gblnDstSaveAnswer != -1) {
        SayWriteResult(true);
    } else if (DST_SendSaveQuery()) {
        SayWriteResult(true);
    } else if (rule.on) {
        MsgBox(kDstCommunicationText, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    }
    Tail();
}

// Changes the flags and unlocks the dialog at once, but does not wait for the command. That
// command still has to return through its own failure path.
void frmClockSettings::StopButton_Click() {
    gblnFastScan = false;
    gblnProbeMode = false;
    gbytProbeStep = 254;
    gintCommAbort[0] = -1;
    EnableControls(true);
    if (!gblnEthernet) CloseSerialPort();
}

void frmClockSettings::SaveDstSettings() {
    bool timesValid = true;
    // The picker check stands left of && so that both pickers are tested, each with its own
    // message. With the operands swapped, a bad begin time would hide a bad end time.
    for (QTimeEdit* picker : DSTSelectByDay_Time) timesValid = CheckPickerTime(picker) && timesValid;
    SaveDstRule(ShownRule(), timesValid);
}

// Called from both Closing and the destructor; the flag keeps the rule from being saved twice.
// Saving reads the controls, which still exist in the destructor because Qt deletes child widgets
// later, in the base class.
void frmClockSettings::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    SaveDstSettings();
    // Marks any request still under way as aborted, then drops the hook so that a late clock reply
    // no longer reaches this dialog.
    gintCommAbort[0] = -1;
    hooks_.clear();
}

void ShowClockSettings() {
    // Has to come before the dialog is shown: the dialog is modal, so anything placed after it
    // would run only once it has closed.
    InstallDstQuestions();
    ShowMaintenanceDialog<frmClockSettings>();
}

}  // namespace lumora
