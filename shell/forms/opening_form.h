// opening_form: the splash window. Loaded (hidden) by the main window's load, which starts
// its 4000 ms timer; shown modally by start-up; closed by the timer, a click on its picture
// or a key pressed on it. Its lblVersion holds the program's version text.
#pragma once

#include <QDialog>

class QLabel;
class QTimer;

namespace lumora {

class PictureBox;

class opening_form : public QDialog {
    Q_OBJECT

public:
    explicit opening_form(QWidget* mainWindow);

    // Shows the splash modally until it closes (at once when it has closed already).
    void ShowModal();
    bool closedDown() const { return closed_; }
    // The close of the timer, a click and a key.
    void CloseSplash();

    QLabel* Label7;
    QLabel* lblVersion;
    PictureBox* Picture1;
    QTimer* SplashTimer;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PlaceVersion();

    QWidget* mainWindow_;
    bool closed_ = false;
    bool versionPlaced_ = false;
};

}  // namespace lumora
