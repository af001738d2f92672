/*
 * Asks for a four-digit password and hands it over once as a number. Keys pass the event filter on
 * the box, OK converts the text, sets accepted_ and closes, and AskDevicePassword then collects
 * the number through TakeEnteredPassword. accepted_ alone tells a password from a cancelled
 * dialog; the result of exec is not used.
 */
#include "link/forms/frm_password_check.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "link/link_texts.h"
#include "model/small_routines.h"
#include "platform/message_box.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

namespace lumora {

frmPasswordCheck::frmPasswordCheck(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmPasswordCheck");
    // Asked for by the transfer and the maintenance commands.
    SetHelpTopic(this, HelpTopic::Transfer);
    SetTag(this, 4089);
    setWindowTitle("Verify password");
    Label1 = new QLabel("Password", this);
    Label1->setObjectName("Label1");
    SetTag(Label1, 4075);
    PlaceTwips(Label1, 240, 300, 1200, 330);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    // Together with the length test in Command1_Click this leaves exactly four characters, so the
    // number is at most 9999 and fits int16_t.
    txtPassword->setMaxLength(4);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet("lineedit-password-character: 42");  // every digit shows as "*"
    // Nothing typed here reaches the clipboard or an input method's memory.
    txtPassword->setContextMenuPolicy(Qt::NoContextMenu);
    txtPassword->setAttribute(Qt::WA_InputMethodEnabled, false);
    txtPassword->installEventFilter(this);
    PlaceTwips(txtPassword, 1500, 270, 1500, 360);
    Command1 = new QPushButton("&OK", this);
    Command1->setObjectName("Command1");
    SetTag(Command1, 4084);
    Command1->setDefault(true);
    PlaceTwips(Command1, 3180, 240, 1200, 420);
    Command2 = new QPushButton("&Cancel", this);
    Command2->setObjectName("Command2");
    SetTag(Command2, 4085);
    // Otherwise Cancel would become the default button on getting the focus, and Enter would press
    // it instead of OK.
    Command2->setAutoDefault(false);
    PlaceTwips(Command2, 4560, 240, 1200, 420);
    PlaceTwips(this, 0, 0, 6030, 1245 - 300);

    LocalizeForm(this);
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    setFixedSize(size());
    CentreOnScreen(this);
    connect(Command1, &QPushButton::clicked, this, &frmPasswordCheck::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

frmPasswordCheck::~frmPasswordCheck() {
    ClearBox();
    // Written through a volatile pointer, since the compiler may drop a plain store to an object
    // that is about to end.
    volatile int16_t* p = &entered_;
    *p = -1;
}

void frmPasswordCheck::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtPassword->setFocus();
}

bool frmPasswordCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace) return false;
        const QString text = key->text();
        if (text.isEmpty() || text[0] < ' ') return false;  // Tab, Enter, arrows
        // Returning true swallows the key before the box sees it; that happens when
        // DigitsOnlyKeyFilter gives 0 for the character.
        return DigitsOnlyKeyFilter(static_cast<int16_t>(text[0].unicode())) == 0;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPasswordCheck::ClearBox() {
    // Overwrite the digits before the box lets go of its text.
    txtPassword->setText(QString(txtPassword->text().size(), QLatin1Char('0')));
    txtPassword->clear();
}

void frmPasswordCheck::Command1_Click() {
    const QString text = txtPassword->text();
    if (text.size() > 3) {
        int value = 0;
        // Leading zeros do not survive: 0427 runs through 0, 4 and 42 to 427.
        for (QChar c : text) value = value * 10 + c.digitValue();
        entered_ = static_cast<int16_t>(value);
        accepted_ = true;
        ClearBox();
        accept();
        return;
    }
    // A text that is too short stays in the box and the dialog stays open for another try.
    MsgBox(LinkText(4301, "Enter 4 Digit password."), MsgButtons::Ok, MsgIcon::Exclamation, "Lumora");
}

// Clears accepted_ along with the number, so a second call gives nothing even after an accepted
// password.
std::optional<int16_t> frmPasswordCheck::TakeEnteredPassword() {
    if (!accepted_) return std::nullopt;
    const int16_t value = entered_;
    volatile int16_t* p = &entered_;
    *p = -1;
    accepted_ = false;
    return value;
}

std::optional<int16_t> AskDevicePassword() {
    frmPasswordCheck dialog(QApplication::activeWindow());
    dialog.exec();
    return dialog.TakeEnteredPassword();
}

}  // namespace lumora
