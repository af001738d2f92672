/*
 * Lets the user choose a firmware file and send it to the device, with a progress bar and a help
 * text that unfolds below. Browse reads the file's version and date and extracts its image, and
 * Start becomes available only if all of that works. StartFirmwareUpdate does the update and
 * reports through a callback and through hooks, which copy the global progress and status into the
 * window. The window installs a serial port for the updater and puts the former one back when it
 * is destroyed. Stop, closing and destruction all go through StopFirmwareUpdate.
 */
#include "maintenance/forms/frm_update_firmware.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>

#include <filesystem>

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "editions/series.h"
#include "maintenance/bootloader_link.h"
#include "maintenance/firmware_file.h"
#include "maintenance/firmware_update.h"
#include "model/file_lock.h"
#include "platform/commands.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/qt/qt_link.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

namespace lumora {

namespace {

// Serves both as the top of the help box and as the height of the window, so the box begins
// exactly at the lower edge and stays out of sight until the window grows.
constexpr double kBoxTop = 3480;

// Instructions() includes this text in every edition and, for Mardun, swaps its heading by exact
// match. A change to the heading must be repeated there, or the replacement does nothing.
const char* kStepsTelvik =
    "<p><b>Procedure:</b></p>"
    "<p>1.&nbsp;&nbsp;Connect the device to personal computer (PC) using<br>communication cable.</p>"
    "<p>2.&nbsp;&nbsp;Browse for the updated version of .VREK file. Confirm that the<br>VREK file version is latest "
    "than that of "
    "device version.</p>"
    "<p>3.&nbsp;&nbsp;Check communication port settings parameters.It should be<br>Baud Rate - 9600<br>Parity&nbsp; - "
    "NONE "
    "<br>Stop Bits - 1 </p>"
    "<p>4.&nbsp;&nbsp;Press OK key on the device and then click Start button.</p>"
    "<p>5.&nbsp;&nbsp;Keep the OK key pressed until connection is complete.</p>"
    "<p>6.&nbsp;&nbsp;After this, confirm downloading by click Yes button, else click<br>No to abort downloading.</p>"
    "<p>7.&nbsp;&nbsp;If by any chance there is error in communication or power loss<br>during&nbsp; downloading and "
    "device "
    "firmware is erased,then switch<br>ON the device.LCD backlight starts blinking. Then follow the<br>above procedure "
    "for "
    "downloading the new version<b>.</b></p>";

// Follows the LCD steps rather than replacing them, so it carries a heading of its own.
const char* kStepsLedMardun =
    "<p><b>Procedure to update LED Pelion:</b></p>"
    "<p>1.&nbsp;&nbsp;Connect the device to personal computer (PC) using<br>communication cable.</p>"
    "<p>2.&nbsp;&nbsp;Browse for the updated version of .VREK file. Confirm that the<br>VREK file version is latest "
    "than that of "
    "device version.</p>"
    "<p>3.&nbsp;&nbsp;Check communication port settings parameters.It should be<br>Baud Rate - 9600<br>Parity&nbsp; - "
    "NONE "
    "<br>Stop Bits - 1 </p>"
    "<p>4.&nbsp;&nbsp;Press 'RUN/STOP' switch on the device when software displays <br>the message.</p>"
    "<p>5.&nbsp;&nbsp;Keep the 'RUN/STOP' switch pressed until connection is complete.</p>"
    "<p>6.&nbsp;&nbsp;After this, confirm downloading by clicking Yes button, else click<br>No to abort "
    "downloading.</p>"
    "<p>7.&nbsp;&nbsp;If by any chance there is error in communication or power loss<br>during&nbsp; downloading and "
    "device "
    "firmware is erased, then switch<br>ON the device. The 'PWR' and 'ERR' LEDs are on and the 'RUN' LED is off. Then "
    "follow "
    "the<br>above procedure for downloading the new version<b>.</b></p>";

// Builds one HTML fragment from the introduction and one list of steps, or two for Mardun. The div
// opened here is closed in the return, so whatever is added between must consist of complete
// paragraphs.
QString Instructions() {
    QString html =
        "<style>p { margin-top: 0px; margin-bottom: 6px; }</style>"
        "<div style=\"font-family: Verdana; font-size: 8pt;\">"
        "<p style=\"color: rgb(128,0,0);\"><b><u>Updating Your Device</u></b></p>"
        "<p><b>Introduction:</b></p>"
        "<p>You can update device firmware any time to the latest version by <br>downloading latest .VREK file in "
        "your device.</p>";
    if (IsMardun()) {
        QString lcd = kStepsTelvik;
        lcd.replace("<p><b>Procedure:</b></p>", "<p><b>Procedure to update LCD Pelion:</b></p>");
        html += lcd + kStepsLedMardun;
    } else {
        html += kStepsTelvik;
    }
    return html + "</div>";
}

}  // namespace

frmUpdateFirmware::frmUpdateFirmware(QWidget* parent, SerialTransport* comm1)
    : MaintenanceDialog(parent,
                        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmUpdateFirmware");
    SetHelpTopic(this, HelpTopic::Firmware);
    SetTag(this, 4198);
    setWindowTitle("Update Firmware");

    Label8 = MakeLabel(this, "Label8", 4193, "VREK File", 240, 270, 1140);
    txtBinFile = new QLineEdit(this);
    txtBinFile->setObjectName("txtBinFile");
    txtBinFile->setReadOnly(true);
    PlaceTwips(txtBinFile, 1440, 225, 3600, 360);
    BrowseBinFile = MakeButton(this, "BrowseBinFile", 326, "&Browse", 5160, 195, 1200);
    Frame2 = new QGroupBox("Information", this);
    Frame2->setObjectName("Frame2");
    SetTag(Frame2, 4194);
    PlaceTwips(Frame2, 240, 720, 6120, 1140);
    // The labels are children of the window and not of Frame2, so their positions count from the
    // window: 1080 and 1440 fall inside the frame, which spans 720 to 1860.
    Label5 = MakeLabel(this, "Label5", 4056, "Version :", 480, 1080, 1200);
    lblVersion = MakeLabel(this, "lblVersion", 0, "", 1740, 1080, 4440);
    Label6 = MakeLabel(this, "Label6", 4195, "Date/Time", 480, 1440, 1200);
    lblDateTime = MakeLabel(this, "lblDateTime", 0, "", 1740, 1440, 4440);
    lblNote = MakeLabel(this, "lblNote", 0, "", 240, 1980, 6120);
    lblNote->setStyleSheet("color: blue;");
    lblNote->setVisible(false);
    prgBar = new QProgressBar(this);
    prgBar->setObjectName("prgBar");
    prgBar->setTextVisible(false);
    PlaceTwips(prgBar, 240, 2340, 6120, 300);
    prgBar->setVisible(false);
    WriteHexFileButton = MakeButton(this, "WriteHexFileButton", 4196, "Start", 240, 2820, 1260);
    WriteHexFileButton->setEnabled(false);
    Command1 = MakeButton(this, "Command1", 0, "Comm &Port Settings", 1620, 2820, 2280);
    StopButton = MakeButton(this, "StopButton", 4197, "&Stop", 4020, 2820, 1080);
    StopButton->setEnabled(false);
    SetCloseGuard(Command1);
    Check1 = MakeButton(this, "Check1", 241, "&Help", 5220, 2820, 1140);
    Check1->setCheckable(true);
    RichTextBox1 = new QTextBrowser(this);
    RichTextBox1->setObjectName("RichTextBox1");
    RichTextBox1->setLineWrapMode(QTextEdit::NoWrap);
    PlaceTwips(RichTextBox1, 240, kBoxTop, 6120, 5400);
    Frame3 = new QGroupBox(this);
    Frame3->setObjectName("Frame3");
    Frame3->setVisible(false);
    chkErase = new QCheckBox("Erase code", Frame3);
    chkBlank = new QCheckBox("Blank Check", Frame3);
    chkProgram = new QCheckBox("Program", Frame3);
    chkVerify = new QCheckBox("Verify", Frame3);
    for (auto [box, name] : {std::pair{chkErase, "chkErase"}, std::pair{chkBlank, "chkBlank"},
                             std::pair{chkProgram, "chkProgram"}, std::pair{chkVerify, "chkVerify"}}) {
        box->setObjectName(name);
        box->setChecked(true);
        box->setEnabled(false);
    }
    // Below the visible part until Help is pressed.
    PlaceTwips(this, 0, 0, 6600, kBoxTop);

    LocalizeForm(this);
    prgBar->setValue(0);
    ShowInstructions();
    // A firmware file in the program folder gives its name to the box; Start waits for Browse.
    std::error_code ec;
    // With ec passed, a folder that cannot be opened gives an empty loop instead of an exception.
    // An empty program folder name means the current folder.
    for (const auto& entry :
         std::filesystem::directory_iterator(gstrProgramFolder.empty() ? "." : gstrProgramFolder, ec)) {
        const std::string name = entry.path().filename().string();
        // The extension has 5 characters, so a longer name is required: a.vrek with 6 passes, a
        // bare .vrek does not. The first match wins, and the order in which a directory is listed
        // is unspecified.
        if (name.size() > 5 && QString::fromStdString(name).endsWith(".vrek", Qt::CaseInsensitive)) {
            // Only the bare file name is kept here. Browse replaces it with the path from the
            // dialog before it can enable Start.
            path_ = name;
            txtBinFile->setText(QString::fromStdString(name));
            break;
        }
    }
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // Taken after both scalings, because Check1_Click returns to exactly this height when the help
    // is folded away.
    shrunkHeight_ = height();
    setFixedSize(size());
    CentreOnScreen(this);

    // A serial control installed for the window (a test's stand-in) is used; otherwise the
    // window has its own.
    if (!comm1) comm1 = FirmwareSerial();
    if (!comm1) {
        ownPort_ = std::make_unique<QtSerialTransport>();
        comm1 = ownPort_.get();
    }
    // The former port has to be noted before the new one is installed, as the destructor puts this
    // value back.
    previousPort_ = FirmwareSerial();
    InstallFirmwareSerial(comm1);
    SetTimeoutWarning(false);

    hooks_ += FirmwareUpdateHooks().progressChanged.Add(HookOrder::Window, [this] {
        // The range goes first because QProgressBar ignores a value outside its current range.
        prgBar->setRange(gFirmwareProgress.min, gFirmwareProgress.max);
        prgBar->setValue(gFirmwareProgress.value);
    });
    hooks_ += FirmwareUpdateHooks().statusChanged.Add(
        HookOrder::Window, [this] { lblNote->setText(QString::fromStdString(gstrFirmwareStatus)); });
    connect(BrowseBinFile, &QPushButton::clicked, this, [this] { RunGuarded([this] { BrowseBinFile_Click(); }); });
    connect(WriteHexFileButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { WriteHexFileButton_Click(); }); });
    connect(StopButton, &QPushButton::clicked, this, [this] { StopButton_Click(); });
    connect(Check1, &QPushButton::clicked, this, [this] { Check1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Command1_Click(); }); });
}

// The update is stopped and the port closed while this window's port is still the installed one.
// The former port is put back before ownPort_ is destroyed with the members, so the updater is not
// left pointing at a deleted port.
frmUpdateFirmware::~frmUpdateFirmware() {
    StopFirmwareUpdate();
    CloseFirmwarePort();
    InstallFirmwareSerial(previousPort_);
}

void frmUpdateFirmware::ShowInstructions() {
    // The instructions are built in: this program reads no rich-text file.
    RichTextBox1->setHtml(Instructions());
}

// Changes just the name. The version, the date and the state of Start are left as they were, and
// BrowseBinFile_Click brings them into line.
void frmUpdateFirmware::SetBinFileName(const std::string& path) {
    path_ = path;
    txtBinFile->setText(QString::fromStdString(path));
}

// A cancelled dialog leaves the former file, its details and its extracted image untouched.
void frmUpdateFirmware::BrowseBinFile_Click() {
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.filter = "(*.VREK)|*.vrek";
    request.defaultExtension = "vrek";
    request.fileMustExist = true;
    const FileDialogResult result = ShowFileDialog(request);
    if (!result.accepted) return;
    SetBinFileName(result.path);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Start and the former image go first, so a file that fails one of the steps below cannot
    // leave Start enabled with the image of the file before it.
    WriteHexFileButton->setEnabled(false);
    DeleteFirmwareImage();
    lblVersion->clear();
    lblDateTime->clear();
    lblVersion->setText(QString::fromStdString(ReadFirmwareVersion(path_)));
    lblDateTime->setText(QString::fromStdString(ReadFirmwareDateTime(path_)));
    // There are three outcomes. An unsupported file empties all three texts. A supported one that
    // lacks a version or date, or whose image cannot be extracted, keeps its texts while Start
    // stays off. Only when everything succeeds is Start enabled; extraction is not even tried
    // without both texts.
    if (CheckFirmwareFileSupported(path_)) {
        if (!lblVersion->text().isEmpty() && !lblDateTime->text().isEmpty() && ExtractFirmwareImage(path_))
            WriteHexFileButton->setEnabled(true);
    } else {
        txtBinFile->clear();
        lblVersion->clear();
        lblDateTime->clear();
    }
    QApplication::restoreOverrideCursor();
}

// Of the controls switched here, only Stop is enabled during an update and only Stop is disabled
// after it. With running false it enables Start without looking at the file, so it suits the end
// of an update and is no general reset.
void frmUpdateFirmware::SetRunning(bool running) {
    WriteHexFileButton->setEnabled(!running);
    Command1->setEnabled(!running);
    txtBinFile->setEnabled(!running);
    BrowseBinFile->setEnabled(!running);
    StopButton->setEnabled(running);
    // Reset in both directions, so that a new run does not open with the reading of the last one.
    prgBar->setValue(prgBar->minimum());
    prgBar->setVisible(running);
    lblNote->setVisible(running);
    if (!running) lblNote->clear();
}

// The wait cursor covers the time before and after the update proper. If the callback is called
// with true and then false before StartFirmwareUpdate returns, the number of override cursors goes
// 1, 0, 1, and the closing loop brings it to 0. The loop also covers a start that fails before the
// first call.
void frmUpdateFirmware::WriteHexFileButton_Click() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    StartFirmwareUpdate(path_, [this](bool running) {
        if (running) QApplication::restoreOverrideCursor();  // the update shows its own progress
        SetRunning(running);
        if (!running) QApplication::setOverrideCursor(Qt::WaitCursor);
    });
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// The controls are not switched here: that is left to SetRunning, which is called from the
// callback given to StartFirmwareUpdate.
void frmUpdateFirmware::StopButton_Click() {
    StopFirmwareUpdate();
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Check1 is checkable, so when the click arrives isChecked already gives the new state.
void frmUpdateFirmware::Check1_Click() {
    // The window grows downwards from where it was centred at its small size; the program keeps
    // every window on its screen (KeepWindowsOnScreen), which moves it up where it would leave it.
    const int grow = RichTextBox1->height() + 16;
    // Both heights start from shrunkHeight_, so repeated toggling does not add up. A help box 400
    // pixels high makes the window 416 taller, the 16 being a margin below it.
    setFixedHeight(Check1->isChecked() ? shrunkHeight_ + grow : shrunkHeight_);
    ShowInstructions();
}

void frmUpdateFirmware::BeforeClose() {
    // The close only stops a running update (Command1 is disabled while it runs); the window
    // closes afterwards.
    StopFirmwareUpdate();
    // These rounds let events that are pending after the stop be handled while the window and its
    // controls still exist. The fixed count of 50 keeps the close from looping without end.
    for (int k = 0; k < 50; ++k) Pump().ProcessPendingEvents();
}

}  // namespace lumora
