/*
 * Builds the modeless Find dialog and passes its category and number to a FindSession. One
 * file-level pointer tracks the window: the constructor sets it, the destructor clears it, and
 * closing deletes the window, so a newly built window starts with its own session. A change to
 * either input is reported to the session, a press of the button runs the search, and after both
 * the button caption is read back from the session. Esc, Cancel and the close box all end in
 * closeEvent, which keeps the ladder's selected cell.
 */
#include "editor/forms/frm_find.h"

#include "editions/series.h"
#include "editor/selection.h"
#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "widgets/localize.h"
#include "strings/string_table.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>

namespace lumora {

namespace {
frmFind* gFind = nullptr;
// Falls back to the English literal when the string table has no text of that number.
QString Text(int number, const char* english) {
    const auto t = TryLoadText(number);
    return t ? QString::fromStdString(*t) : QString(english);
}
}  // namespace

frmFind::frmFind(QWidget* parent) : QDialog(parent) {
    gFind = this;
    setObjectName("frmFind");
    // Find is described with the ladder window.
    SetHelpTopic(this, HelpTopic::Find);
    // The Mardun build's window keeps its design caption in every language.
    if (IsTelvik()) setProperty("Tag", "4088");
    setWindowTitle(IsTelvik() ? Text(4088, "Find") : QString("Find"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    SetWindowBorder(this, WindowBorder::FixedDialog);
    setFixedSize(300, 150);
    Frame1 = new QGroupBox(Text(4020, "Find what"), this);
    Frame1->setObjectName("Frame1");
    Frame1->setProperty("Tag", "4020");
    Frame1->setGeometry(8, 6, 190, 132);
    Label4 = new QLabel(Text(4021, "&Category"), Frame1);
    Label4->setObjectName("Label4");
    Label4->setProperty("Tag", "4021");
    Label4->setGeometry(10, 24, 80, 20);
    cmbFind = new QComboBox(Frame1);
    cmbFind->setObjectName("cmbFind");
    cmbFind->setEditable(false);
    // The empty entry comes first and becomes the current one, so a new window has no category
    // chosen. The list is filled before the signals are connected, so filling it does not reach
    // the session.
    cmbFind->addItem("");
    for (const auto& c : FindCategories()) cmbFind->addItem(c.text);
    cmbFind->setGeometry(96, 22, 84, 24);
    Label4->setBuddy(cmbFind);
    Label5 = new QLabel(Text(4022, "Nu&mber"), Frame1);
    Label5->setObjectName("Label5");
    Label5->setProperty("Tag", "4022");
    Label5->setGeometry(10, 64, 80, 20);
    txtFindVal = new QLineEdit(Frame1);
    txtFindVal->setObjectName("txtFindVal");
    txtFindVal->setMaxLength(2);
    // Digits only, and together with the length limit at most "99"; an empty box passes too.
    txtFindVal->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), txtFindVal));
    txtFindVal->setGeometry(96, 62, 84, 24);
    txtFindVal->installEventFilter(this);
    Label5->setBuddy(txtFindVal);
    btnFind = new QPushButton(this);
    btnFind->setObjectName("btnFind");
    btnFind->setDefault(true);
    btnFind->setGeometry(206, 14, 86, 28);
    btnClose = new QPushButton(Text(4085, "Ca&ncel"), this);
    btnClose->setObjectName("btnClose");
    btnClose->setProperty("Tag", "4085");
    btnClose->setGeometry(206, 50, 86, 28);
    connect(btnFind, &QPushButton::clicked, this, &frmFind::btnFind_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(cmbFind, &QComboBox::currentTextChanged, this, [this] {
        session.InputsChanged();
        ShowButtonCaption();
    });
    // activated also comes when the user picks the entry that is already current, where
    // currentTextChanged stays silent. It does not come for changes made by code, so only a user's
    // choice moves the focus to the number.
    connect(cmbFind, QOverload<int>::of(&QComboBox::activated), this, [this] {
        session.InputsChanged();
        ShowButtonCaption();
        txtFindVal->setFocus();
    });
    connect(txtFindVal, &QLineEdit::textChanged, this, [this] {
        session.InputsChanged();
        ShowButtonCaption();
    });
    LocalizeForm(this);
    session.intFirstFoundCell = -1;
    // btnFind was created without a text; this gives it its first caption.
    ShowButtonCaption();
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        // On a 1920 by 1080 screen the 300 by 150 window goes to 810, 465.
        move((r.width() - width()) / 2, (r.height() - height()) / 2);
    }
}

frmFind::~frmFind() {
    if (gFind == this) gFind = nullptr;
}

frmFind* frmFind::Instance() { return gFind; }

frmFind* frmFind::ShowFind(QWidget* owner) {
    // The constructor stores itself in gFind, so the result of new is not needed. The owner counts
    // only when a window is created.
    if (!gFind) new frmFind(owner);
    gFind->show();
    gFind->raise();
    gFind->activateWindow();
    return gFind;
}

void frmFind::CloseFind() {
    if (gFind) gFind->close();
}

void frmFind::ShowButtonCaption() {
    btnFind->setText(session.buttonCaption == 4129 ? Text(4129, "&Find Next") : Text(4128, "&Find"));
    btnFind->setProperty("Tag", QString::number(session.buttonCaption));
}

void frmFind::btnFind_Click() {
    session.FindClicked(cmbFind->currentText().toStdString(), txtFindVal->text().toStdString());
    ShowButtonCaption();
}

// QDialog's own reject would only hide the window. The first call therefore goes through close(),
// whose closeEvent calls reject() again with closing_ set, and that second call does the hiding.
// Deletion is deferred to the event loop, so closing_ can still be written after close().
void frmFind::reject() {
    if (closing_) {
        QDialog::reject();
        return;
    }
    closing_ = true;
    close();
    closing_ = false;
}

void frmFind::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    cmbFind->setFocus();
}

void frmFind::closeEvent(QCloseEvent* event) {
    RememberSelectedCell();
    ReselectRememberedCell();
    // closing_ is already true when Esc started the close and false when close() was called
    // directly; the old value is put back for either caller.
    const bool was = closing_;
    closing_ = true;  // the dialog's own close step rejects: let it hide
    QDialog::closeEvent(event);
    closing_ = was;
}

bool frmFind::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtFindVal && event->type() == QEvent::FocusIn) txtFindVal->selectAll();
    return QDialog::eventFilter(watched, event);
}

}  // namespace lumora
