// run_text_form: the soft-text window. While no simulation runs it is the editor of one of
// the sixteen messages (36 cells, embedded fields with their overlays, Insert and Delete
// embedded data, Clear all, OK and Cancel, the on-screen keyboard); while a simulation runs it
// is the device screen with the device's keys and the Z-key panel. The window shows the
// state of SoftTextEditor or gDeviceScreen and hands its events to them.
#pragma once

#include "platform/hook.h"
#include "softtext/editor_model.h"

#include <QDialog>
#include <QLabel>
#include <QMap>
#include <QPixmap>

#include <functional>

class QFrame;
class QGroupBox;
class QPushButton;
class QScrollBar;
class QTimer;

namespace lumora {

class VirtualKeyboardControl;

// A label that reports a press of the left mouse button. A cell of the screen paints its own
// background colour and its one-pixel black border under the text, so that a change of colour
// is one repaint of the cell (a style sheet would polish the label again each time).
class ScreenCellLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;
    // The background colour (0xRRGGBB), with or without the black border; repaints only on a
    // change. The colour shown is the dynamic property BackColor (a QColor).
    void SetBack(uint32_t rgb, bool border = true);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool painted_ = false;  // no background until the first SetBack
    bool border_ = false;
    uint32_t back_ = 0;
};

class run_text_form : public QDialog {
public:
    // The load: the role is the editor while no simulation runs, else the device screen
    // (withDevice: a With Device run, whose keys come from the device).
    explicit run_text_form(QWidget* parent = nullptr, bool withDevice = false);
    ~run_text_form() override;

    // Editor role: builds the view of message 0..15 (the window's activation).
    void ShowMessage(int message);
    // Device-screen role: paints gDeviceScreen when it changed (and fires its due timers).
    void RefreshScreen();
    // With Device: the Z and ALT buttons are off, the device's keys come through the run.
    void SetKeysFromDevice(bool fromDevice);
    // Shows or hides the key panel (the "<<" / ">>" button).
    void SetKeyPanelShown(bool shown);

    QWidget* Picture1;
    ScreenCellLabel* Label1[36];
    ScreenCellLabel* Label2[6];
    QTimer* Timer1;
    QGroupBox* frameCommandButtons;
    QPushButton* Command4;  // Insert embedded data
    QPushButton* Command5;  // Delete embedded data
    QPushButton* Command1;  // Clear all
    QPushButton* Command3;  // OK
    QPushButton* Command2;  // Cancel
    QPushButton* chkVirtualKeyboard;
    VirtualKeyboardControl* KeyboardControl1;
    QFrame *Line1, *Line2, *Line6;
    QLabel* Picture2;
    QLabel* lblMessageNum;
    QScrollBar* ScrollMsg;
    QGroupBox* frameKeys;
    QPushButton* ZKeyButton[8];
    QLabel* lblZKeyCaption[8];
    QPushButton* HideKeyWndButton;
    QFrame* frameZKeysPics;
    QLabel* picZKeys[4];
    ScreenCellLabel* lblZKeysPic[4];
    QMap<QString, QPixmap> ImageList1;
    QTimer* displayTimer;

    SoftTextEditor editor;
    std::string gstrEmbeddedChar;

    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void chkVirtualKeyboard_Click();
    void HideKeyWndButton_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildEditorControls();
    void BuildDeviceControls();
    void LayOutAsDeviceScreen();
    void PaintEditor();
    void PaintCell(int c, const QString& text, uint32_t colour);
    bool HandleKey(QKeyEvent* event);
    void PlaceOverlay(int i);
    void Shift(QWidget* w, int dx, int dy, int dw, int dh);

    bool deviceRole_ = false;
    bool withDevice_ = false;
    uint64_t paintedRevision_ = ~uint64_t{0};
    bool keyPainted_[4] = {false, false, false, false};  // the Z-key pictures and labels as shown
    HookConnections hooks_;
};

}  // namespace lumora
