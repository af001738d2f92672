/*
 * Asks the user for a language and keeps the answer as a number in gintLanguageBase, 0 for English
 * and 900 for Portuguese. Run blocks in exec() until the dialog ends, and both the OK button and
 * the close box pass through done(), which stores the outcome with WriteConfigIni().
 */
#include "shell/forms/frm_select_language.h"

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "shell/config_ini.h"
#include "widgets/design.h"
#include "widgets/scaling.h"
#include "strings/string_table.h"

#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace lumora {

frmSelectLanguage::frmSelectLanguage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmSelectLanguage");
    SetHelpTopic(this, HelpTopic::SelectLanguage);
    setWindowTitle(QString::fromUtf8("Language / Idioma"));
    cmbLanguage = new QComboBox(this);
    cmbLanguage->setObjectName("cmbLanguage");
    cmbLanguage->addItem(QString::fromUtf8("English / Ingl\u00eas"), 0);
    cmbLanguage->addItem(QString::fromUtf8("Portuguese( BR ) / Portugu\u00eas (BR)"), 900);
    PlaceTwips(cmbLanguage, 240, 180, 3120, 315);
    auto* groove = new QFrame(this);
    groove->setFrameShape(QFrame::HLine);
    groove->setFrameShadow(QFrame::Sunken);
    groove->setProperty("Line", true);
    PlaceTwips(groove, 120, 660, 3360, 30);
    cmdOK = new QPushButton(QString::fromUtf8("OK / Aprova\u00e7\u00e3o"), this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    PlaceTwips(cmdOK, 1080, 780, 1455, 375);
    PlaceTwips(this, 0, 0, 3705, 1545);

    // Load: centred, English selected, base 0, scaled (before anything was measured at the
    // first start, which leaves the design layout).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move((s.width() - width()) / 2, (s.height() - height()) / 2);
    }
    cmbLanguage->setCurrentIndex(0);
    // Set before the user answers, so leaving by the close box stores base 0 together with a flag
    // of 0.
    gintLanguageBase = 0;
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    SetWindowBorder(this, WindowBorder::FixedDialog);
    // Locked only after both scalings, since a size fixed earlier would hold the unscaled layout.
    setFixedSize(size());
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        gintLanguageBase = static_cast<int16_t>(cmbLanguage->currentData().toInt());
        // Must come before accept(), which calls done() at once, and done() reads ok_ to choose
        // the flag.
        ok_ = true;
        accept();
    });
}

void frmSelectLanguage::done(int result) {
    // Unload, after OK or the close box: the flag and the base are stored.
    if (!unloaded_) {
        // Later calls skip the store, so the settings are written once per dialog.
        unloaded_ = true;
        gbytLanguageDlg = ok_ ? 1 : 0;
        WriteConfigIni();
    }
    QDialog::done(result);
}

void frmSelectLanguage::Run(QWidget* parent) {
    frmSelectLanguage dialog(parent);
    dialog.exec();
}

}  // namespace lumora
