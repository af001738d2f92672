/*
 * Builds the labels and buttons of the maintenance dialogs, and turns Esc into a close request so
 * that keyboard and mouse alike pass the derived class's hooks and the busy test in closeEvent.
 */
#include "maintenance/forms/maintenance_dialog.h"

#include "platform/commands.h"
#include "widgets/design.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace lumora {

QLabel* MaintenanceDialog::MakeLabel(QWidget* parent, const char* name, int tag, const char* text, double l, double t,
                                     double w) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (tag) SetTag(label, tag);
    PlaceTwips(label, l, t, w, 300);
    return label;
}

QPushButton* MaintenanceDialog::MakeButton(QWidget* parent, const char* name, int tag, const char* text, double l,
                                           double t, double w) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    if (tag) SetTag(button, tag);
    // A QPushButton in a QDialog is auto-default unless told otherwise, and Enter in an input
    // field could then press it.
    button->setAutoDefault(false);
    PlaceTwips(button, l, t, w, 420);
    return button;
}

void MaintenanceDialog::Command1_Click() { RunCommand(Command::mnuOptionCommPort); }

void MaintenanceDialog::closeEvent(QCloseEvent* event) {
    BeforeClose();
    // A dialog that has set no guard button is never refused here.
    if (closeGuard_ && !closeGuard_->isEnabled()) {
        event->ignore();
        return;
    }
    Closing();
    QDialog::closeEvent(event);
}

void MaintenanceDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace lumora
