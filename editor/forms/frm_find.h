// frmFind, the Find window: a category list, a number box and Find / Find Next.
#pragma once

#include "editor/find.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lumora {

class frmFind : public QDialog {
    Q_OBJECT
public:
    explicit frmFind(QWidget* parent = nullptr);
    ~frmFind() override;
    static frmFind* Instance();
    // Edit > Find: shows the window modeless (created on first use).
    static frmFind* ShowFind(QWidget* owner);
    // Before a simulation: the window is unloaded.
    static void CloseFind();

    QGroupBox* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* cmbFind = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* txtFindVal = nullptr;
    QPushButton* btnFind = nullptr;
    QPushButton* btnClose = nullptr;
    FindSession session;

    // Esc and the close box unload the window like Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnFind_Click();
    void ShowButtonCaption();
    bool closing_ = false;
};

}  // namespace lumora
