// frmSelectLanguage: the first-run language dialog (English or Portuguese), shown modally by
// the main window's load while Config.ini's LanguageDlg is 0. Its texts are its own, in both
// languages; it is not localised.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;

namespace lumora {

class frmSelectLanguage : public QDialog {
    Q_OBJECT

public:
    explicit frmSelectLanguage(QWidget* parent = nullptr);

    // Shows the dialog modally; afterwards the base and LanguageDlg are set and stored.
    static void Run(QWidget* parent = nullptr);

    QComboBox* cmbLanguage;
    QPushButton* cmdOK;

protected:
    void done(int result) override;

private:
    bool ok_ = false;
    bool unloaded_ = false;
};

}  // namespace lumora
