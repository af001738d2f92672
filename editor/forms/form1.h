// Form1, the ladder window: ten visible rungs of three contacts, three connections and a coil,
// the rung number bar, the rung comment boxes, the two scroll bars and the two timers. The
// cells are painted here from the geometry of the editor core; every press, key and wheel
// message is handed to the core, which edits the program and says what to repaint.
#pragma once

#include "platform/hook.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QLineEdit;
class QMimeData;
class QPlainTextEdit;
class QScrollBar;
class QTimer;

namespace lumora {

class Form1;
class CommentValidator;

// A cell picture (Pict_contact, Pict_connect, Pict_coil): keeps what is drawn on it (the
// core's recorded back colour and the cell's codes) and takes the keyboard focus.
class LadderCellPicture : public QWidget {
    Q_OBJECT
public:
    LadderCellPicture(Form1* form, int kind, int slot, QWidget* parent);
    int kind() const { return kind_; }
    int slot() const { return slot_; }
    // Repaints from the program and the recorded colour; places the labels lying on it.
    void Redraw();
    QColor backColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Form1* form_;
    int kind_, slot_;
};

// A label that reports presses and double clicks (lblElement, lblOPElement, Lab_contact,
// Lab_coil, Pict_coil1, the palette's row labels and module pictures).
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    void doubleClicked();
    void hovered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};

// A rung number button (Command2): an option button in button style; reports releases of
// either mouse button with its pressed state.
class NumberButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
signals:
    void releasedWith(Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;
    static Form1* Instance();

    // Form_Load: colours, scale, captions, the program (command-line file or a fresh one),
    // the first refresh with the program check.
    void Load();
    // Paint one cell from the core's record.
    void PaintCell(int kind, int slot);
    void PaintHeaders();
    void PaintCaptions();
    void FocusCell(int kind, int slot);
    // The scroll bar follows gintTopRung.
    void SyncScrollBar();
    // A program file opened: disable the cells until BlinkTimer enables them again.
    void SetCellAreaEnabled(bool enabled);
    void StartBlinkTimer();
    // Every rung-number button of the number bar on or off (the run commands follow it).
    void SetNumberBarEnabled(bool enabled);
    // A drop on the window or any of its controls (they pass drops to the window): the first
    // file of the list is opened; a drop without a file list does nothing.
    void HandleDrop(const QMimeData* data);
    // Form1.MouseWheel (one rung per message).
    void MouseWheel(int mouseKeys, int rotation, int xpos, int ypos);

    LadderCellPicture* Pict_contact[30] = {};
    LadderCellPicture* Pict_connect[30] = {};
    LadderCellPicture* Pict_coil[10] = {};
    ClickLabel* lblElement[30] = {};
    ClickLabel* lblOPElement[10] = {};
    ClickLabel* Pict_coil1[10] = {};
    ClickLabel* Lab_contact[30] = {};
    ClickLabel* Lab_coil[10] = {};
    NumberButton* Command2[10] = {};
    QLabel* Command3[8] = {};
    QLabel* Command1 = nullptr;
    QPlainTextEdit* Text1[10] = {};
    // The comment rule of each rung comment box.
    CommentValidator* rungCommentRule_[10] = {};
    QWidget* Picture4 = nullptr;
    QWidget* picHScroll = nullptr;
    QWidget* picRungNum = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QTimer* tmrScroller = nullptr;
    QTimer* BlinkTimer = nullptr;

    // The print footer and the printouts' controls (hidden in the editing layout): the footer
    // panel with its six boxes (project texts 0 to 5), their labels and the title line, the
    // footer's OK button, the detailed printout's heading and the picture of a captured sheet.
    QWidget* Picture1 = nullptr;
    QLineEdit* Text2[6] = {};
    QLabel* Label4[6] = {};
    QLabel* Label1 = nullptr;
    QPushButton* Command4 = nullptr;
    QLabel* lblPLCModel = nullptr;
    QLabel* picPrint = nullptr;

    // The print-footer editing mode: on when File > Edit Print Footer is not ticked, else off.
    void ShowFooter();
    // show false: the footer panel shows the project texts and the scroll bar hides; true: the
    // boxes go back into the project texts and the scroll bar shows.
    void ShowControls(bool show);
    void Command4_Click();
    // Key filter of the footer boxes: the key itself, or 0 when the box refuses it.
    static int Text2_KeyPress(int index, int keyAscii);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Build();
    void BuildFooterPanel();
    void LeaveFooterSteps();
    void VScroll1_Change(int value);
    void HScroll1_Change(int value);
    void Text1_Change(int index);
    // The box's text with `key` typed over its selection.
    static QString TextWithKey(const QPlainTextEdit* box, const QString& key);
    void LayoutScrollBars();
    // The cell area with the number bar and the vertical bar: the widest the window gets.
    int ContentWidth() const;
    HookConnections hooks_;  // the editor's hooks to this window, removed with it
};

// Key codes and shift state of the system from a Qt key event.
int SystemKeyCode(int qtKey);
int SystemShiftState(Qt::KeyboardModifiers modifiers);

}  // namespace lumora
