// The error list "Program Errors": a tool window under the ladder window whose grid gd1 shows
// the rows of the last program check (header row, then one row per error in the order found).
#pragma once

#include <QWidget>

class QTableWidget;

namespace lumora {

class error_form : public QWidget {
    Q_OBJECT

public:
    explicit error_form(QWidget* parent = nullptr);

    // Refills the grid from gErrorRows (the program check's rows).
    void Refresh();

    // Set by the main window: clears the check mark of View > Program Errors when the list hides.
    void (*onHidden)() = nullptr;
    // The application is closing: the next close unloads the window instead of hiding it.
    bool unloading = false;

    QTableWidget* gd1;

    // The resize rules of the list and of the ladder window above it (docked layout): also
    // run when the list's frame is shown again or the palette has docked.
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void FitLastColumn();
    // Set while the resize sizes the ladder window, whose own resize sizes the list again.
    bool resizing_ = false;
};

}  // namespace lumora
