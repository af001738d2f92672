#include "maintenance/forms/maintenance_dialog.h"

#include "platform/commands.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace lumora {

void MaintenanceDialog::Command1_Click() { RunCommand(Command::mnuOptionCommPort); }

void MaintenanceDialog::closeEvent(QCloseEvent* event) {
    BeforeClose();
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
