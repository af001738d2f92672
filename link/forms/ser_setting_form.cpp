/*
 * Lets the user pick the link to a device (USB cable, COM port or TCP), connect over TCP, and read
 * or write the device's own serial settings. The choice lives in shared globals such as
 * gintPortSelection, gbytModbusId, gCommSettings and the Ethernet flags, which the dialog shows on
 * opening and its buttons change. Read and Write first store the link choice, then make the port
 * ready, lock the dialog, run the exchange and unlock it. The lists must be filled before a stored
 * choice is shown, and signals are connected last so that this set-up runs no click handler.
 */
#include "link/forms/ser_setting_form.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_gates.h"
#include "link/device_probe.h"
#include "link/device_identity.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "link/port_ready.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_link.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_frames.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

namespace lumora {

// Tells eventFilter that the octet is being typed from its start, so that its third key may move
// the focus on. It is set when a key finds 0 or 1 characters in the box and cleared when the focus
// advances.
bool gblnOctetAdvance = false;

namespace {

// Config.ini takes the settings, through the shell's writer (ConnectShellToLink); false (the
// internal error shown) when no writer is installed.
bool WriteSettings() {
    ConfigIniWriterService* writer = ConfigIniWriterSlot().Required();
    if (writer) writer->WriteConfigIni();
    return writer != nullptr;
}

constexpr std::string_view kTitle = "Lumora";
constexpr const char* kNoIpAddress = "1.1.1.1";

// "1.1.1.1" stands for no address; so does the empty address of a Config.ini that never had one.
bool IpAddressSet() { return !gstrIpAddress.empty() && gstrIpAddress != kNoIpAddress; }

// The device's own communication settings are read and written at 9600 baud, no parity, 8
// data bits, 1 stop bit.
constexpr SerialLine kDeviceSettingsLine{9600, SerialParity::None, 8, 1};

// The system's serial ports that can be opened now; one in use or gone is left out.
QList<QPair<int, QString>> OpenablePorts() {
    // The order of ListComPorts is kept, and FillCommPortList relies on ascending COM numbers when
    // it inserts the chosen port.
    QList<QPair<int, QString>> ports;
    for (const auto& port : ListComPorts())
        if (SerialPortCanOpen(port.second)) ports.push_back(port);
    return ports;
}

ser_setting_form::PortLister& Lister() {
    // One lister serves every instance of the dialog. It starts as the system's ports and is
    // replaced through the returned reference.
    static ser_setting_form::PortLister lister = OpenablePorts;
    return lister;
}

void Warn(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, kTitle); }
void Inform(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Information, kTitle); }

QLabel* MakeLabel(QWidget* parent, const char* name, const char* caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

QLineEdit* MakeBox(QWidget* parent, const char* name, int maxLength, bool centred) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    if (centred) e->setAlignment(Qt::AlignCenter);
    return e;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without auto-default a focused button does not claim Enter for itself, so keyPressEvent
    // decides what Enter does.
    b->setAutoDefault(false);
    return b;
}

// The numeric value of a box (Val): its leading digits, 0 when none.
long Value(const QLineEdit* box) {
    // Stopping once the value passes 1,000,000 keeps a long run of digits from overflowing, and
    // such a value still fails the range checks. "12ab" gives 12; "" and "-5" give 0, so 0 can
    // also mean that no number was entered.
    long v = 0;
    for (QChar c : box->text().trimmed()) {
        if (!c.isDigit()) break;
        v = v * 10 + c.digitValue();
        if (v > 1'000'000) break;
    }
    return v;
}

bool IsX(int16_t model) { return IsXModel(model); }

// Undoes the temporary 9600 baud line of a settings exchange. Over Ethernet there is no user's
// serial line to bring back.
void ApplyUsersSerialSettings() {
    if (!gblnEthernet) ApplySerialSettings();
}

}  // namespace

// An empty function brings back the system's ports. The list is filled in the constructor, so a
// new lister shows in dialogs created after this call.
void ser_setting_form::SetPortLister(PortLister lister) {
    Lister() = lister ? std::move(lister) : PortLister(OpenablePorts);
}

// Builds the controls in design twips, then does the load steps in a fixed order: captions, lists,
// scaling, the shorter layout for models without Read and Write, and last the event filters,
// signals and hooks. The window flags ask for a title bar without a close button.
ser_setting_form::ser_setting_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("ser_setting_form");
    SetTag(this, 4096);
    setWindowTitle("COM Port settings");
    SetHelpTopic(this, HelpTopic::CommPort);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 60, 5325, 6960);
    Label2 = MakeLabel(Frame1, "Label2", "Select the Port to which device is connected.");
    PlaceTwips(Label2, 180, 180, 4980, 300);
    optUSB = new QRadioButton("Device is connected to USB Port ", Frame1);
    optUSB->setObjectName("optUSB");
    PlaceTwips(optUSB, 300, 540, 4860, 300);
    optUART = new QRadioButton("Device is connected to Serial Communication Port", Frame1);
    optUART->setObjectName("optUART");
    // Checked before the toggled signals are connected, so optUART_Click does not run here.
    // Form_Activate later sets the button that matches gintPortSelection.
    optUART->setChecked(true);
    PlaceTwips(optUART, 300, 900, 4860, 300);
    cmbCommPort = new QComboBox(Frame1);
    cmbCommPort->setObjectName("cmbCommPort");
    PlaceTwips(cmbCommPort, 660, 1260, 4500, 330);
    optEthernet = new QRadioButton("Device is connected to Ethernet Port", Frame1);
    optEthernet->setObjectName("optEthernet");
    PlaceTwips(optEthernet, 300, 1680, 4860, 300);

    frameEthernet = new QGroupBox("Ethernet Settings", Frame1);
    frameEthernet->setObjectName("frameEthernet");
    PlaceTwips(frameEthernet, 300, 2040, 4860, 1380);
    lblIpAddress = MakeLabel(frameEthernet, "lblIpAddress", "IP Address");
    PlaceTwips(lblIpAddress, 180, 360, 1260, 330);
    txtIPAddress = MakeBox(frameEthernet, "txtIPAddress", 3, true);
    txtIPAddress1 = MakeBox(frameEthernet, "txtIPAddress1", 3, true);
    txtIPAddress2 = MakeBox(frameEthernet, "txtIPAddress2", 3, true);
    txtIPAddress3 = MakeBox(frameEthernet, "txtIPAddress3", 3, true);
    QLineEdit* octets[4] = {txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3};
    // The boxes stand 780 twips apart and are 660 wide, so they start at 1500, 2280, 3060 and
    // 3840. The last one ends at 4500, inside the 4860 of the frame.
    for (int k = 0; k < 4; ++k) PlaceTwips(octets[k], 1500 + k * 780, 330, 660, 360);
    lblPortNo = MakeLabel(frameEthernet, "lblPortNo", "Port Number");
    PlaceTwips(lblPortNo, 180, 840, 1260, 330);
    txtPortNumber = MakeBox(frameEthernet, "txtPortNumber", 5, true);
    PlaceTwips(txtPortNumber, 1500, 810, 1020, 360);
    cmdConnect = MakeButton(frameEthernet, "cmdConnect", "Connect");
    PlaceTwips(cmdConnect, 3060, 780, 1560, 420);

    Label5 = MakeLabel(Frame1, "Label5", "Communication Parameters ");
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    QPalette highlight = Label5->palette();
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    Label5->setPalette(highlight);
    PlaceTwips(Label5, 180, 3600, 4980, 300);
    Label1 = MakeLabel(Frame1, "Label1", "Modbus ID");
    PlaceTwips(Label1, 300, 4020, 1800, 330);
    txtModbusID = MakeBox(Frame1, "txtModbusID", 3, false);
    PlaceTwips(txtModbusID, 2280, 3990, 960, 360);
    LblBaud = MakeLabel(Frame1, "LblBaud", "Baud Rate");
    PlaceTwips(LblBaud, 300, 4500, 1800, 330);
    CmbBaud = new QComboBox(Frame1);
    CmbBaud->setObjectName("CmbBaud");
    PlaceTwips(CmbBaud, 2280, 4470, 1500, 360);
    LblPArity = MakeLabel(Frame1, "LblPArity", "Parity");
    PlaceTwips(LblPArity, 300, 4980, 1800, 330);
    cmbParity = new QComboBox(Frame1);
    cmbParity->setObjectName("cmbParity");
    PlaceTwips(cmbParity, 2280, 4950, 1500, 360);
    LblStop = MakeLabel(Frame1, "LblStop", "Stop Bits");
    PlaceTwips(LblStop, 300, 5460, 1800, 330);
    cmbStop = new QComboBox(Frame1);
    cmbStop->setObjectName("cmbStop");
    PlaceTwips(cmbStop, 2280, 5430, 1500, 360);
    btnReadPara = MakeButton(Frame1, "btnReadPara", "Read Parameters");
    PlaceTwips(btnReadPara, 300, 6120, 2280, 480);
    btnWritePara = MakeButton(Frame1, "btnWritePara", "Write Parameters");
    PlaceTwips(btnWritePara, 2760, 6120, 2280, 480);

    Command1 = MakeButton(this, "Command1", "&OK");
    SetTag(Command1, 4084);
    PlaceTwips(Command1, 2100, 7140, 1560, 480);
    CancelButton = MakeButton(this, "CancelButton", "Ca&ncel");
    SetTag(CancelButton, 4085);
    CancelButton->setDefault(true);
    PlaceTwips(CancelButton, 3780, 7140, 1560, 480);
    PlaceTwips(this, 0, 0, 5565, 7800);

    // Form_Load.
    if (!gblnEthernet) frameEthernet->setEnabled(false);
    LocalizeForm(this);
    // These captions follow LocalizeForm so that they have the last word over the text it may have
    // set.
    Label2->setText(ToQ(LinkText(4289, "Select the Port to which device is connected.")));
    optUSB->setText(ToQ(LinkText(4290, "Device is connected to USB Port ")));
    optUART->setText(ToQ(LinkText(4292, "Device is connected to Serial Communication Port")));
    Label1->setText(ToQ(LinkText(4293, "Modbus ID")));
    // A port that the program itself holds open could fail the test of the default lister, so it
    // is closed before FillCommPortList runs.
    if (SerialPortIsOpen()) CloseSerialPort();
    if (gblnEthernet) {
        // With a live connection the address boxes and the USB and serial choices are locked, so
        // the link cannot be changed under it. The Connect button stays usable because it is also
        // the way to disconnect.
        EnableDisableCtrls(!gblnEthernetConnected);
        EnableCtrls(true);
        cmdConnect->setEnabled(true);
    }
    if (IpAddressSet()) DisplayIPAddress();
    // The position in each of these three lists is the value passed to SetSerialChoice and
    // WriteCommSettings. The order is therefore part of the data: parity must follow the enum's
    // numeric values, which ShowSerialChoice uses as indexes.
    for (uint32_t rate : kBaudRates) CmbBaud->addItem(ToQ(BaudRateText(rate)));
    for (SerialParity parity : {SerialParity::None, SerialParity::Even, SerialParity::Odd})
        cmbParity->addItem(ToQ(std::string(ParityText(parity))));
    for (uint8_t stopBits : {1, 2}) cmbStop->addItem(ToQ(StopBitsText(stopBits)));
    // An index outside its list (a hand-edited Config.ini) shows the first entry.
    ShowSerialChoice();
    FillCommPortList();
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // Models without the settings exchange lose the Read and Write row, and the dialog closes the
    // gap. In design numbers the row starts at 60 + 6120 = 6180 in the window, so OK and Cancel
    // move up from 7140 to 6180. The frame shrinks to 6120 - 60 = 6060 high and the window to 6180
    // + 480 + 180 = 6840. The frame's top is added because btnReadPara is placed relative to
    // Frame1, while OK and Cancel are placed relative to the window.
    if (!IsX(gintModel)) {
        btnReadPara->hide();
        btnWritePara->hide();
        const QRectF frame = TwipsOf(Frame1);
        const double top = frame.top() + TwipsOf(btnReadPara).top();
        SetTwips(Frame1, QRectF(frame.left(), frame.top(), frame.width(), TwipsOf(btnReadPara).top() - 60));
        for (QPushButton* b : {Command1, CancelButton}) {
            const QRectF r = TwipsOf(b);
            SetTwips(b, QRectF(r.left(), top, r.width(), r.height()));
        }
        const QRectF window = TwipsOf(this);
        SetTwips(this, QRectF(window.left(), window.top(), window.width(), TwipsOf(Command1).bottom() + 180));
    }
    // The size is fixed after the scaling and the shorter layout, since both can change it.
    setFixedSize(size());
    CentreOnScreen(this);

    // The filter limits typing to digits in these six boxes, and in the address boxes it also
    // moves the focus from octet to octet.
    for (QLineEdit* box : {txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3, txtPortNumber, txtModbusID})
        box->installEventFilter(this);
    // A change of choice toggles two radio buttons, one off and one on. Acting on the "on" side
    // alone runs one handler per change.
    connect(optUART, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optUART_Click();
    });
    connect(optUSB, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optUSB_Click();
    });
    connect(optEthernet, &QRadioButton::toggled, this, [this](bool on) {
        if (on) optEthernet_Click();
    });
    connect(btnReadPara, &QPushButton::clicked, this, &ser_setting_form::btnReadPara_Click);
    connect(btnWritePara, &QPushButton::clicked, this, &ser_setting_form::btnWritePara_Click);
    connect(cmdConnect, &QPushButton::clicked, this, &ser_setting_form::cmdConnect_Click);
    connect(Command1, &QPushButton::clicked, this, &ser_setting_form::Command1_Click);
    connect(CancelButton, &QPushButton::clicked, this, &ser_setting_form::CancelButton_Click);

    // frmMain.Connect's steps and the link's TCP error handling show on the dialog.
    hooks_ += gLinkHooks.connectStarted.Add(HookOrder::Window, [this] {
        Command1->setEnabled(false);
        cmdConnect->setEnabled(false);
        EnableDisableCommParameters(false);
        SetBusy(true);
    });
    // OK is not enabled here: cmdConnect_Click does that after a success and ConnectRestored after
    // a failure. This step also unlocks the address boxes, which cmdConnect_Click locks again when
    // the connection stands.
    hooks_ += gLinkHooks.connectFinished.Add(HookOrder::Window, [this] {
        cmdConnect->setEnabled(true);
        EnableDisableCommParameters(true);
        SetBusy(false);
    });
    hooks_ += gLinkHooks.ethernetDisconnected.Add(HookOrder::Window, [this] { ConnectRestored(); });
}

// The wait cursor belongs to the whole application, so a dialog destroyed while busy must take it
// back or it would stay on the other windows.
ser_setting_form::~ser_setting_form() { SetBusy(false); }

void ser_setting_form::FillCommPortList() {
    cmbCommPort->clear();
    // The lister gives the ports that can be opened now; one in use or gone is left out.
    QList<QPair<int, QString>> ports = Lister()();
    // The COM port in use stays in the list, in its place, when the system does not list it
    // (a path of the COM table, a pseudo-terminal) or it cannot be opened now: OK keeps it.
    const int chosen = gintPortSelection;
    const auto numbered = [chosen](const QPair<int, QString>& port) { return port.first == chosen; };
    // Zero (no port), a negative value (USB) and the Ethernet value are not COM numbers and must
    // not become entries of this list.
    if (chosen > 0 && chosen != kPortEthernet && (chosen & kPortUsbFlag) == 0 &&
        std::none_of(ports.begin(), ports.end(), numbered)) {
        // Inserting before the first higher number keeps the list ascending. With ports 1, 3 and
        // 8, a chosen 5 goes before 8 and a chosen 9 goes to the end.
        const auto at =
            std::find_if(ports.begin(), ports.end(), [chosen](const auto& port) { return port.first > chosen; });
        ports.insert(at, {chosen, DevicePathForCom(chosen)});
    }
    for (const auto& [com, path] : ports) {
        // The COM number travels as item data, which TakeLinkChoice and OK read back, so the
        // visible text can change without affecting the stored choice.
        cmbCommPort->addItem(QString("%1  (%2)").arg(com).arg(path), com);
        cmbCommPort->setItemData(cmbCommPort->count() - 1, path, Qt::ToolTipRole);
    }
}

// The dialog is the context of the queued call, so the call is dropped if the dialog is destroyed
// first.
void ser_setting_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Activate runs once the dialog is on the screen, as its message boxes need.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

// Shows the stored link. The Ethernet value is tested first, then a negative value means USB, and
// the rest counts as a COM number. The signal blockers keep the click handlers from running, so
// restoring a USB choice does not count the cables or warn about a missing one.
void ser_setting_form::Form_Activate() {
    txtModbusID->setText(QString::number(gbytModbusId));
    if (gintPortSelection == kPortEthernet) {
        const QSignalBlocker block(optEthernet);
        optEthernet->setChecked(true);
        cmbCommPort->hide();
        frameEthernet->setEnabled(true);
        EnableCtrls(true);
        if (gblnEthernetConnected) {
            cmdConnect->setText("Disconnect");
            // Cancel would close the TCP connection, so it is off while one stands. The user
            // disconnects first, or leaves with OK or Escape.
            CancelButton->setEnabled(false);
        }
        EnableDisableCtrls(!gblnEthernetConnected);
        if (IpAddressSet()) DisplayIPAddress();
    } else if (gintPortSelection < 0) {
        const QSignalBlocker block(optUSB);
        optUSB->setChecked(true);
        optUSB->setFocus();
        cmbCommPort->hide();
        EnableCtrls(false);
    } else {
        const QSignalBlocker block(optUART);
        optUART->setChecked(true);
        optUART->setFocus();
        EnableCtrls(false);
        if (cmbCommPort->count() == 0) {
            cmbCommPort->setEnabled(false);
            Warn(LinkText(4223, "Serial communication port is not available."));
        } else {
            const int at = cmbCommPort->findData(gintPortSelection & 0x7FFF);
            // A number that is not in the list, such as 0 when no port was chosen, selects the
            // last entry.
            cmbCommPort->setCurrentIndex(at >= 0 ? at : cmbCommPort->count() - 1);
        }
    }
}

void ser_setting_form::optUART_Click() {
    EnableCtrls(false);
    cmbCommPort->show();
    frameEthernet->setEnabled(false);
    cmdConnect->setEnabled(false);
    if (cmbCommPort->count() > 0 && cmbCommPort->currentIndex() < 0) cmbCommPort->setCurrentIndex(0);
}

// The cables are counted afresh on each click, so the warning reflects what is plugged in now. The
// USB choice stands even when none is found.
void ser_setting_form::optUSB_Click() {
    EnableCtrls(false);
    CountUsbCables();
    if (glngUsbCableCount == 0) Warn(kUsbNotConnectedText);
    cmbCommPort->hide();
    frameEthernet->setEnabled(false);
    cmdConnect->setEnabled(false);
}

void ser_setting_form::optEthernet_Click() {
    cmbCommPort->hide();
    frameEthernet->setEnabled(true);
    EnableCtrls(true);
    // EnableCtrls changes colours and the Connect button but does not enable the boxes, so this
    // call is needed before the first octet can take the focus.
    EnableDisableCtrls(true);
    txtIPAddress->setFocus();
}

// In spite of its name this leaves the boxes' enabled state alone: it greys or restores their text
// colour and switches the Connect button. The boxes draw with the Text role and the labels with
// WindowText, so both are set. The disabled colour group keeps its own colours.
void ser_setting_form::EnableCtrls(bool enabled) {
    const QColor colour = enabled ? palette().color(QPalette::WindowText) : palette().color(QPalette::Dark);
    for (QWidget* w : std::initializer_list<QWidget*>{txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3,
                                                      txtPortNumber, lblIpAddress, lblPortNo}) {
        QPalette p = w->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::WindowText, colour);
            p.setColor(group, QPalette::Text, colour);
        }
        w->setPalette(p);
    }
    cmdConnect->setEnabled(enabled);
}

// Sets the real enabled state of the address boxes and of the USB and serial choices. optEthernet
// is left out, as it is the choice in force while a connection locks the others.
void ser_setting_form::EnableDisableCtrls(bool enabled) {
    for (QWidget* w : std::initializer_list<QWidget*>{txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3,
                                                      txtPortNumber, optUSB, optUART})
        w->setEnabled(enabled);
    // Selected text would stay highlighted in a box that can no longer be edited.
    if (!enabled)
        for (QLineEdit* box : {txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3, txtPortNumber})
            box->deselect();
}

void ser_setting_form::EnableDisableCommParameters(bool enabled) {
    EnableDisableCtrls(enabled);
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtModbusID, CmbBaud, cmbParity, cmbStop, btnReadPara, btnWritePara})
        w->setEnabled(enabled);
}

// Locks the dialog for the time of a device exchange. closeEvent takes a disabled Frame1 as the
// sign that an exchange is running, so the two must stay in step. The Ethernet frame comes back
// only when that link is chosen.
void ser_setting_form::EnableDialogFrames(bool enabled) {
    CancelButton->setEnabled(enabled);
    Frame1->setEnabled(enabled);
    frameEthernet->setEnabled(enabled && optEthernet->isChecked());
}

void ser_setting_form::DisplayIPAddress() {
    const QStringList parts = ToQ(gstrIpAddress).split('.');
    // An address with fewer than four parts is reported, and the boxes and the port number keep
    // their contents.
    if (parts.size() < 4) {
        MsgBox("Subscript out of range", MsgButtons::Ok, MsgIcon::Critical, kTitle);
        return;
    }
    txtIPAddress->setText(parts[0]);
    txtIPAddress1->setText(parts[1]);
    txtIPAddress2->setText(parts[2]);
    txtIPAddress3->setText(parts.mid(3).join('.'));
    txtPortNumber->setText(QString::number(glngEthernetPort));
}

bool ser_setting_form::ValidateIPAndPort() {
    struct Rule {
        QLineEdit* box;
        long low, high;
        const char* message;
    };
    const Rule rules[] = {
        {txtIPAddress, 1, 223, "Please enter a valid IP Address between 1 to 223."},
        {txtIPAddress1, 0, 255, "Please enter a valid IP Address between 0 to 255."},
        {txtIPAddress2, 0, 255, "Please enter a valid IP Address between 0 to 255."},
        {txtIPAddress3, 1, 254, "Please enter a valid IP Address between 1 to 254."},
        {txtPortNumber, 1, 65535, "Please enter a valid Port Number between 1 to 65535."},
    };
    for (const Rule& r : rules) {
        const long v = Value(r.box);
        if (v < r.low || v > r.high) {
            Inform(r.message);
            r.box->clear();
            r.box->setFocus();
            return false;
        }
    }
    return true;
}

int ser_setting_form::ModbusIdValue() const { return static_cast<int>(Value(txtModbusID)); }

bool ser_setting_form::CheckModbusId(bool forOk) {
    const int id = ModbusIdValue();
    // OK also keeps 254, the ID of a device that was never set (the shipped Config.ini's ID,
    // which the probe asks as well); a device is only ever given 1 to 247.
    const bool accepted = (id >= 1 && id <= 247) || (forOk && id == 254);
    if (txtModbusID->text().trimmed().isEmpty() || !accepted) {
        Inform("Modbus ID should be within 1 to 247");
        txtModbusID->setFocus();
        return false;
    }
    return true;
}

// Puts the chosen link into gintPortSelection at once, without waiting for OK, because the
// exchange that follows uses it; callers must do this before MakePortReady. False means that the
// user has been told why. forRead changes nothing but the wording of the Ethernet message.
bool ser_setting_form::TakeLinkChoice(bool forRead) {
    if (optUSB->isChecked()) {
        gintPortSelection = -32768;
    } else if (optUART->isChecked()) {
        if (cmbCommPort->currentIndex() < 0) {
            Warn(cmbCommPort->count() > 0 ? LinkText(4289, "Select the Port to which device is connected.")
                                          : LinkText(4223, "Serial communication port is not available."));
            return false;
        }
        gintPortSelection = cmbCommPort->currentData().toInt();
    } else {
        gintPortSelection = kPortEthernet;
        TcpTransport* tcp = InstalledTcpTransport();
        // A connection the device closed is made again by the exchange.
        if (!tcp || (tcp->State() != kTcpConnected && tcp->State() != kTcpClosedByPeer)) {
            Warn(std::string("Please check IP Address and/or Port Number may be wrong OR\n"
                             "May not be connected to Ethernet.\n") +
                 (forRead ? "To connect with Ethernet click on Connect button."
                          : "To connect to Ethernet click on Connect button."));
            return false;
        }
    }
    return true;
}

// To be called after a successful ReadCommSettings, since it shows what gbytModbusId and
// gCommSettings hold at that moment.
void ser_setting_form::ShowReadResult() {
    txtModbusID->setText(QString::number(gbytModbusId));
    ShowSerialChoice();
    Inform(LinkText(4306, "Device data has been read successfully."));
}

void ser_setting_form::ShowSerialChoice() {
    // The enum's numeric value serves directly as the list index, while the stop bits go through
    // StopBitIndex because the setting holds their count.
    const uint8_t parity = static_cast<uint8_t>(gCommSettings.line.parity);
    const uint8_t stop = StopBitIndex(gCommSettings.line.stopBits);
    CmbBaud->setCurrentIndex(gCommSettings.baudIndex < CmbBaud->count() ? gCommSettings.baudIndex : 0);
    cmbParity->setCurrentIndex(parity < cmbParity->count() ? parity : 0);
    cmbStop->setCurrentIndex(stop < cmbStop->count() ? stop : 0);
}

void ser_setting_form::SetBusy(bool busy) {
    // Qt stacks override cursors, so each set needs exactly one restore. A failed connect can call
    // SetBusy(false) from connectFinished and again from ConnectRestored; the second call must not
    // pop a cursor that this dialog did not set.
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

// Reads the settings stored in the device and shows them. The dialog stays locked during the
// exchange, and afterwards the controls, the cursor and the user's serial line are put back
// whether or not the read succeeded.
void ser_setting_form::btnReadPara_Click() {
    if (!TakeLinkChoice(true)) return;
    if (!MakePortReady()) {
        EnableDialogFrames(true);
        return;
    }
    EnableDialogFrames(false);
    SetBusy(true);
    // The device's fixed line must be set before OpenSerialPort below.
    if (SerialTransport* serial = InstalledSerialTransport()) serial->SetSettings(kDeviceSettingsLine);
    Command1->setEnabled(false);
    // A serial port is opened for this one exchange and closed again even when the opening or the
    // read fails. Over Ethernet the existing connection is used and left open.
    if (!gblnEthernet) {
        if (OpenSerialPort() && ReadCommSettings()) ShowReadResult();
        CloseSerialPort();
    } else if (ReadCommSettings()) {
        ShowReadResult();
        // EnableDialogFrames switches whole frames. The address boxes are disabled one by one so
        // that they stay locked when the frame comes back.
        for (QLineEdit* box : {txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3, txtPortNumber})
            box->setEnabled(false);
    }
    Command1->setEnabled(true);
    EnableDialogFrames(true);
    SetBusy(false);
    // The device's settings exchange runs at 9600,n,8,1; the user's settings come back.
    ApplyUsersSerialSettings();
}

// Writes the chosen ID, baud rate, parity and stop bits to the device. The ID is checked without
// the OK exception, so 254 is refused here, and nothing is sent until the link choice, the port
// and the device password have passed in that order.
void ser_setting_form::btnWritePara_Click() {
    if (!CheckModbusId()) return;
    if (!TakeLinkChoice(false)) return;
    if (MakePortReady()) {
        // The values are taken before the password step, so what is written is what the user saw
        // when pressing the button.
        const uint8_t id = static_cast<uint8_t>(ModbusIdValue());
        const uint8_t baud = static_cast<uint8_t>(CmbBaud->currentIndex());
        const uint8_t parity = static_cast<uint8_t>(cmbParity->currentIndex());
        const uint8_t stop = static_cast<uint8_t>(cmbStop->currentIndex());
        EnableDialogFrames(false);
        SetBusy(true);
        if (SerialTransport* serial = InstalledSerialTransport()) serial->SetSettings(kDeviceSettingsLine);
        Command1->setEnabled(false);
        // A device protected by its password is changed only after the password was given.
        bool written = false;
        if (CheckDevicePassword()) {
            if (!gblnEthernet) {
                written = OpenSerialPort() && WriteCommSettings(id, baud, parity, stop);
                CloseSerialPort();
            } else {
                written = WriteCommSettings(id, baud, parity, stop);
            }
        }
        // The program takes over the new ID and line settings only after the device has accepted
        // them. After a failed write it keeps addressing the device by the old ID.
        if (written) {
            gbytModbusId = id;
            SetSerialChoice(gCommSettings, baud, parity, stop);
            Inform(LinkText(4298, "Data has been written successfully in device."));
            if (gblnEthernet)
                for (QLineEdit* box : {txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3, txtPortNumber})
                    box->setEnabled(false);
        }
        Command1->setEnabled(true);
        SetBusy(false);
    }
    // Also reached when the port could not be made ready, so the dialog does not stay locked.
    EnableDialogFrames(true);
    ApplyUsersSerialSettings();
}

// Brings the dialog back to its unconnected state, after a failed Connect and when the link
// reports a lost connection. Running it twice does no harm, as each step sets a fixed state.
void ser_setting_form::ConnectRestored() {
    cmdConnect->setText("Connect");
    Command1->setEnabled(true);
    cmdConnect->setEnabled(true);
    EnableDisableCommParameters(true);
    gblnEthernetConnected = false;
    SetBusy(false);
}

void ser_setting_form::cmdConnect_Click() {
    if (Value(txtIPAddress) == 0 || Value(txtIPAddress3) == 0 || Value(txtPortNumber) == 0) {
        Warn("Please enter valid IP Address and/or Port Number");
        return;
    }
    if (!ValidateIPAndPort()) return;
    // Connect takes no arguments, so the address and port go into the globals before it is called.
    gstrIpAddress = FromQ(
        QStringList{txtIPAddress->text(), txtIPAddress1->text(), txtIPAddress2->text(), txtIPAddress3->text()}.join(
            '.'));
    glngEthernetPort = static_cast<int32_t>(Value(txtPortNumber));
    // The caption is the button's state: "Disconnect" means that a connection stands. Text shown
    // here must match this comparison, also if it is translated.
    if (cmdConnect->text() == "Disconnect") {
        if (TcpTransport* tcp = InstalledTcpTransport()) tcp->Close();
        gblnEthernet = false;
        cmdConnect->setText("Connect");
        CancelButton->setEnabled(true);
        gblnEthernetConnected = false;
        EnableDisableCtrls(true);
    } else if (Connect()) {
        cmdConnect->setText("Disconnect");
        gblnEthernet = true;
        Command1->setEnabled(true);
        CancelButton->setEnabled(false);
        gblnEthernetConnected = true;
        EnableDisableCtrls(false);
    } else {
        ConnectRestored();
    }
    // Config.ini is rewritten after a success, a failure and a disconnect alike, so the address
    // typed last is kept. The result is not needed, since the connection does not depend on it.
    WriteSettings();
}

// Moves the dialog's values into the globals, stores them and closes. USB and serial clear
// gblnEthernet; the Ethernet choice leaves it alone, because that flag is set when Connect
// succeeds.
void ser_setting_form::Command1_Click() {
    if (!CheckModbusId(true)) return;
    if (optUSB->isChecked()) {
        gblnEthernet = false;
        gintPortSelection = -32768;
    } else if (optUART->isChecked()) {
        gblnEthernet = false;
        gintPortSelection = cmbCommPort->currentIndex() >= 0 ? cmbCommPort->currentData().toInt() : 0;
    } else {
        gintPortSelection = kPortEthernet;
        // This message does not stop OK: the Ethernet choice is stored even without a usable
        // address.
        if (Value(txtIPAddress) == 0 || Value(txtPortNumber) == 0)
            Warn("Please enter valid IP Address and/or Port Number");
    }
    gbytModbusId = static_cast<uint8_t>(ModbusIdValue());
    // A list without a selection reports -1, which would become a huge unsigned index; max turns
    // it into the first entry.
    SetSerialChoice(gCommSettings, static_cast<unsigned>(std::max(0, CmbBaud->currentIndex())),
                    static_cast<unsigned>(std::max(0, cmbParity->currentIndex())),
                    static_cast<unsigned>(std::max(0, cmbStop->currentIndex())));
    if (!WriteSettings()) return;  // the settings are not stored: the dialog stays
    accept();
}

// Closes the TCP connection on the way out. It does not take back values that Read, Write or
// Connect have already put into the globals.
void ser_setting_form::CancelButton_Click() {
    if (TcpTransport* tcp = InstalledTcpTransport()) {
        if (tcp->State() != kTcpClosed) tcp->Close();
        gblnEthernetConnected = false;
    }
    reject();
}

void ser_setting_form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // close() passes through closeEvent, so Escape is refused while an exchange runs.
        close();  // without touching the connection
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter acts as Cancel wherever the key reaches the dialog. While Cancel is disabled the
        // key is swallowed, so a connection or a running exchange is not broken by it.
        if (CancelButton->isEnabled()) CancelButton_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ser_setting_form::closeEvent(QCloseEvent* event) {
    if (!Frame1->isEnabled()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Returning true swallows the event, and returning false lets the box handle it as usual.
bool ser_setting_form::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box) return QDialog::eventFilter(watched, event);
    if (box == txtModbusID) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // Control characters pass, so shortcuts such as Ctrl+C and Ctrl+V still work. Pasted
            // text is therefore not filtered here; CheckModbusId judges it later.
            if (key->key() == Qt::Key_Backspace || text.isEmpty() || text[0] < ' ') return false;
            return !(text.size() == 1 && text[0] >= '0' && text[0] <= '9');
        }
        return false;
    }
    // The order is the typing order, since the neighbours at + 1 and at - 1 receive the focus.
    // Index 4 is the port number, which has no box after it.
    QLineEdit* family[5] = {txtIPAddress, txtIPAddress1, txtIPAddress2, txtIPAddress3, txtPortNumber};
    int at = 0;
    while (at < 5 && family[at] != box) ++at;
    if (event->type() == QEvent::FocusIn) {
        // Queued, because the mouse press that gives the focus would place the cursor afterwards
        // and undo the selection.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        bool number = false;
        // Pasted text can hold other characters than digits. A box that is not a whole number when
        // left is emptied.
        box->text().toLong(&number);
        if (!number) box->clear();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool backspace = key->key() == Qt::Key_Backspace;
    const QString text = key->text();
    // Keys without a character (arrows, Tab, Delete) keep their usual meaning.
    if (!backspace && (text.isEmpty() || text[0] < ' ')) return false;
    const bool digit = text.size() == 1 && text[0] >= '0' && text[0] <= '9';
    bool keyGoesHere = true;
    // Typing 192 into an empty octet meets lengths 0, 1 and 2: the first two keys set the flag,
    // and the third clears it and moves the focus. That third digit still lands in this box, as
    // its event is already on the way here. This runs before the digit test, so a dot after "10"
    // also moves on, though the dot itself is dropped.
    if (at < 4 && (at == 0 || !backspace)) {
        const int length = static_cast<int>(box->text().size());
        if (length <= 1) {
            gblnOctetAdvance = true;
        } else if (length == 3) {
            if (gblnOctetAdvance) {
                gblnOctetAdvance = false;
                family[at + 1]->setFocus();
            } else if (!box->hasSelectedText()) {
                box->clear();  // the key starts a new value
            }
        } else if (length == 2 && gblnOctetAdvance) {
            gblnOctetAdvance = false;
            family[at + 1]->setFocus();
        }
    }
    // Backspace in an empty box steps back to the previous one without deleting there. In the
    // first octet it does nothing.
    if (backspace && box->text().isEmpty()) {
        if (at > 0) family[at - 1]->setFocus();
        return true;
    }
    if (!digit && !backspace) return true;  // dropped
    return !keyGoesHere;
}

}  // namespace lumora
