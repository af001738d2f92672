/*
 * Lets the user answer a failed exchange, with two group boxes on the same spot: the question, and
 * the scan view that replaces it. Each button passes the choice on through a CommError function
 * before the dialog closes; the result of exec is not used. The constructor and destructor report
 * opening and closing with CommErrorLoaded and CommErrorClosed. A scan runs from start to end
 * inside its click handler, which is why scanning_ changes what the buttons may do.
 */
#include "link/forms/frm_communication_error_msg.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "link/device_probe.h"
#include "platform/qt/help_window.h"
#include "widgets/design.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

namespace lumora {

namespace {

// A QPointer goes back to null by itself when the dialog is destroyed, so the destructor does not
// have to reset it.
QPointer<frmCommunicationErrorMsg> gCurrent;

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

frmCommunicationErrorMsg* frmCommunicationErrorMsg::Current() { return gCurrent.data(); }

frmCommunicationErrorMsg::frmCommunicationErrorMsg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("frmCommunicationErrorMsg");
    SetHelpTopic(this, HelpTopic::Transfer);
    setWindowTitle("Lumora");

    frmError = new QGroupBox(this);
    frmError->setObjectName("frmError");
    PlaceTwips(frmError, 120, 60, 6480, 3060);
    lblCommunicationError = new QLabel(frmError);
    lblCommunicationError->setObjectName("lblCommunicationError");
    lblCommunicationError->setWordWrap(true);
    lblCommunicationError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(lblCommunicationError, 180, 180, 6120, 2160);
    btTryAgain = MakeButton(frmError, "btTryAgain", "&Try Again");
    PlaceTwips(btTryAgain, 360, 2460, 1800, 450);
    btCancel = MakeButton(frmError, "btCancel", "&Cancel");
    PlaceTwips(btCancel, 2340, 2460, 1800, 450);
    btScanModbusID = MakeButton(frmError, "btScanModbusID", "Scan &Modbus ID");
    PlaceTwips(btScanModbusID, 4320, 2460, 1800, 450);

    frmeModScan = new QGroupBox(this);
    frmeModScan->setObjectName("frmeModScan");
    PlaceTwips(frmeModScan, 120, 60, 6480, 2280);
    gifScan = new QLabel(frmeModScan);
    gifScan->setObjectName("gifScan");
    gifScan->setPixmap(ProductPicture(QSize(48, 48)));
    PlaceTwips(gifScan, 180, 240, 840, 840);
    Label1 = new QLabel("Modbus ID", frmeModScan);
    Label1->setObjectName("Label1");
    PlaceTwips(Label1, 1260, 420, 1500, 330);
    txtModbusTrialID = new QLineEdit(frmeModScan);
    txtModbusTrialID->setObjectName("txtModbusTrialID");
    txtModbusTrialID->setEnabled(false);
    txtModbusTrialID->setAlignment(Qt::AlignCenter);
    PlaceTwips(txtModbusTrialID, 2880, 390, 960, 360);
    prgScan = new QProgressBar(frmeModScan);
    prgScan->setObjectName("prgScan");
    prgScan->setRange(0, 100);
    prgScan->setTextVisible(false);
    PlaceTwips(prgScan, 180, 1260, 6120, 300);
    btScanCancel = MakeButton(frmeModScan, "btScanCancel", "Cancel");
    PlaceTwips(btScanCancel, 4500, 1680, 1800, 450);
    frmeModScan->hide();
    // The height is 3240: frmError ends at 60 + 3060 = 3120, which leaves 120 below it.
    PlaceTwips(this, 0, 0, 6720, 3690 - 450);

    // Form_Load. The device clock window, which it would sit beside, centres itself on the
    // screen; so does this dialog.
    lblCommunicationError->setText(kCommErrorDialogText);
    QApplication::restoreOverrideCursor();
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // The size is final only after both scalings, and the centring below depends on it.
    setFixedSize(size());
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center() + QPoint(12, 15));
    CommErrorLoaded();
    gCurrent = this;

    connect(btTryAgain, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btTryAgain_Click);
    connect(btCancel, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btCancel_Click);
    connect(btScanModbusID, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btScanModbusID_Click);
    connect(btScanCancel, &QPushButton::clicked, this, &frmCommunicationErrorMsg::btScanCancel_Click);
}

frmCommunicationErrorMsg::~frmCommunicationErrorMsg() { CommErrorClosed(); }

// QDialog answers Esc with reject(), which would close the dialog without any CommError call
// carrying the user's choice.
void frmCommunicationErrorMsg::keyPressEvent(QKeyEvent* event) {
    // No control box: Esc does not close the dialog; only its buttons do.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void frmCommunicationErrorMsg::btTryAgain_Click() {
    CommErrorTryAgain();
    accept();
}

void frmCommunicationErrorMsg::btCancel_Click() {
    CommErrorCancel();
    gProbeHooks.setWaitCursor(true);  // the probe puts the pointer back
    reject();
}

void frmCommunicationErrorMsg::btScanModbusID_Click() {
    // A second click while the scan runs would start another one inside the first.
    if (scanning_) return;
    scanning_ = true;
    CommErrorStartScan();
    frmError->hide();
    frmeModScan->move(frmError->pos());
    frmeModScan->show();
    // Shrinks the dialog in proportion for the lower scan frame: 216 pixels that TwipsOf measures
    // as 3240 become 216 * 3000 / 3240 = 200. The floor of 1.0 keeps a zero height out of the
    // division.
    setFixedHeight(int(height() * 3000.0 / std::max(1.0, TwipsOf(this).height())));
    // A progress bar that has been given no value yet holds minimum - 1, here -1. The scan can
    // read the value back through view.progress, so it is brought to 0 first.
    if (prgScan->value() < prgScan->minimum()) prgScan->setValue(prgScan->minimum());
    ScanView view;
    view.showTrialId = [this](uint8_t id) { txtModbusTrialID->setText(QString::number(id)); };
    view.setProgress = [this](int v) { prgScan->setValue(v); };
    view.progress = [this] { return prgScan->value(); };
    ScanModbusIds(view);
    scanning_ = false;
    accept();
}

void frmCommunicationErrorMsg::btScanCancel_Click() {
    CommErrorCancel();
    // During a scan btScanModbusID_Click is still on the stack and closes the dialog itself once
    // ScanModbusIds returns.
    if (!scanning_) reject();
}

// The dialog lives on the stack, so its destructor has called CommErrorClosed by the time this
// returns to the caller.
void ShowCommErrorDialog() {
    frmCommunicationErrorMsg dialog(QApplication::activeWindow());
    dialog.exec();
}

void CloseCommErrorDialog() {
    if (gCurrent) gCurrent->reject();
}

}  // namespace lumora
