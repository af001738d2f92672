#include "editions/help_topics.h"
// The frame every block dialog shares: one window per block kind showing one block at a time,
// picked in a block list; a Locked Yes/No choice; a comment box; a display-only "Used in
// program" box; a "Current status" frame shown only while a simulation runs; OK and Cancel.
//
// The same window serves two situations, fixed when it loads: while the program is edited it
// is modal and OK checks, saves and closes; while a simulation runs it is modeless, owned by
// the main window, OK reads "&Update", saves and stays open, and the live refresh follows the
// block after every scan.
//
// A dialog derives from BlockDialog<itself>, builds the frame's controls with the Build...
// steps (under the dialog's own control names and places) and its own controls, calls
// LoadFrame at the end of its constructor and implements the steps below. The frame shows the
// lock, the comment and the used box of the current block itself. Show it with ShowBlockDialog.
//
//   ShowBlock()       fill the dialog's own fields from the current block
//   StoreBlock()      write the dialog's parameters into the current block's row (save step 4)
//   LockByte()        the flag byte whose bit 1 is the lock
//   Comment()         the block's comment
//   UsedInProgram()   whether the ladder uses the block (the used box)
//   SetUpForRun()     the dialog's own part of the set-up while running
//   CheckOk()         the checks OK or Update makes before the save; false stops it
//   AfterSave()       the follow-up of OK and Update after the save (conversions, clean-ups)
//   BeforeSwitch()    may refuse a block switch (false: the list goes back)
//   Normalise()       brings the boxes into their stored form before every save
//   CanStore()        false when the boxes cannot be stored (nothing is then written)
//   RefreshRunning()  the live refresh (UpdateFieldsInRunTime)
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lumora {

// Names and numbers of one dialog's frame.
struct BlockFrameSpec {
    const char* windowName;  // "timer_form"
    int titleTag;            // text id of the caption; 0: a fixed caption
    const char* fixedTitle;  // the caption when titleTag is 0
    HelpTopic helpTopic;
    int switchQuestion;  // text id of the block-switch question ("Save Timer ")
    bool* openFlag;      // gblnTimerFormOpen ...
    int16_t* current;    // gintCurTimer ...
    int blockCount;
    int16_t kind;     // the kind's normally-open code, for the used box
    bool coilsCount;  // a coil of the block counts as a use
};

// A frame with the caption of text `tag` (none for tag 0), placed in twips.
QGroupBox* TaggedFrame(QWidget* parent, const char* name, int tag, double left, double top, double width,
                       double height);

// Connects a box's leave rule (its validation): it runs when the focus moves on from the box to
// another control of `dialog`. The ways of confirming the dialog leave the box towards its OK
// button or not at all: a mouse click on OK moves the focus there, OK's Alt key and Enter press
// it with the focus still in the box, and a refusal's message box takes the focus out of the
// dialog's window. In these the rule waits, so that OK's own checks judge what the user typed
// and not what the rule made of it (an empty Number of Pulses is refused, not turned into 00001
// and stored); OK runs the rule once its checks have passed (RunWaitingLeaveRules), before
// anything is stored. A waiting rule runs as soon as the focus reaches another control of the
// dialog (the block list, say); editingFinished with the focus nowhere (a test) runs it at once.
void OnLeavingBox(QLineEdit* box, QWidget* dialog, std::function<void()> rule);
// The button whose checks judge the boxes of `dialog` as typed (its OK button).
void SetConfirmButton(QWidget* dialog, QPushButton* ok);
// Runs the waiting leave rules of `dialog`'s boxes and the rule of the box that holds the focus.
void RunWaitingLeaveRules(QWidget* dialog);

// The comment box of a block dialog: the element comment rule (model/comment_rule.h), typed or
// pasted, against the block's stored comment (`stored`); the whole text selected when it gets
// the focus.
class BlockCommentBox : public QLineEdit {
    Q_OBJECT
public:
    BlockCommentBox(QWidget* parent, std::function<QString()> stored);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A numeric box: digits (and, where allowed, one decimal separator) only. Typed keys outside
// that are dropped; a paste or drop that is not such a number is refused in the box itself, and
// the clipboard stays as the user left it. The whole text is selected when it gets the focus.
class NumericBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericBox(QWidget* parent = nullptr);
    // The separators a decimal entry takes ("." and ","; or one); empty: digits only.
    void setSeparators(const QString& separators);
    QString separators() const { return separators_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString separators_;
};

class BlockDialogFrame : public QDialog {
    Q_OBJECT

public:
    ~BlockDialogFrame() override;

    // The situation the dialog was loaded in.
    bool running() const { return running_; }
    // Stores the shown fields into the current block when an edit was made; true when the save
    // wrote into the program (then undo-recorded and modified; an unchanged save records nothing).
    bool SaveParams();
    // The live refresh after a scan; errors pass to the caller.
    void UpdateFieldsInRunTime() { RefreshRunning(); }
    // OK / Update and Cancel / Close, as the buttons run them.
    void OkClick();
    void CancelClick();

    uint8_t bytModified = 0;
    bool blnActivated = false;

protected:
    BlockDialogFrame(const BlockFrameSpec& spec, QWidget* parent);

    // The frame's controls, each built under the dialog's control name (positions in twips).
    // The block list at (240, 300), its items `itemFormat` ("T%1") numbered from 1.
    void BuildBlockList(const char* name, const char* itemFormat, double width);
    // The Locked frame fraLocked at (left, 60) with its Yes and No options; No is checked.
    void BuildLocked(double left, const char* yesName, const char* noName);
    // The display-only "Used in program" box at (left, 330).
    void BuildUsedBox(const char* name, double left, double width);
    // The comment frame fraComment (text 155) at (120, top) and its box, 780 twips high.
    void BuildComment(const char* boxName, double top, double width);
    // The "Current status" frame (text 4003) at (120, top), hidden until a run shows it; an
    // opaque one covers the comment frame behind it.
    QGroupBox* BuildStatusFrame(const char* name, double top, double width, double height, bool opaque);
    // OK (text 4084) and Cancel (text 4085) at `top`, 450 twips high.
    void BuildButtons(const char* okName, double okLeft, const char* cancelName, double cancelLeft, double top,
                      double width = 1140);
    // Load: the frame's controls connected, icon, captions from the tags, help topic, open flag,
    // scaling. The last step of the dialog's constructor.
    void LoadFrame();

    virtual void ShowBlock() = 0;
    virtual void StoreBlock() = 0;
    virtual uint8_t& LockByte() = 0;
    virtual std::string& Comment() = 0;
    virtual bool UsedInProgram(int block) const;
    virtual void SetUpForRun() {}
    virtual bool CheckOk() { return true; }
    virtual void AfterSave() {}
    virtual bool BeforeSwitch() { return true; }
    virtual void Normalise() {}
    // Whether the boxes can be stored as they stand (after Normalise); false: the dialog has
    // said why, and nothing is written.
    virtual bool CanStore() { return true; }
    virtual void RefreshRunning() {}
    // The first activation's extra steps after the set-up (the analog hysteresis).
    virtual void AfterActivation() {}

    // Called by every edit event of an editable field.
    void MarkModified() { bytModified = 1; }
    // Fills the dialog again from the tables for the block shown: the stored values come
    // back, the edits are dropped, and nothing counts as modified.
    void ShowStoredBlock();
    // Sets a label's text only when it differs (no flicker at every scan).
    static void SetLabelText(QLabel* label, const QString& text);
    // The current block, clamped to the kind's blocks (a damaged index never reaches a table).
    int CurrentBlock() const;
    // The Update button's enabled state while running.
    void EnableUpdate(bool enabled);
    const BlockFrameSpec& spec() const { return spec_; }
    // The Locked choice as shown.
    bool Unlocked() const;
    // The text of a message in the current language, or the English fallback.
    static QString Text(int number, const char* english);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // The frame's controls (built by the Build... steps).
    QComboBox* blockList = nullptr;
    QGroupBox* fraLocked = nullptr;
    QRadioButton* lockYes = nullptr;
    QRadioButton* lockNo = nullptr;
    QCheckBox* usedBox = nullptr;
    QGroupBox* fraComment = nullptr;
    BlockCommentBox* commentBox = nullptr;
    QGroupBox* statusFrame = nullptr;  // "Current status"
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

private:
    void Activate();
    void BlockListClick(int index);
    // The current block in the frame's controls and the dialog's own (ShowBlock).
    void ShowCurrent();

    BlockFrameSpec spec_;
    bool running_;
    bool switching_ = false;  // the list is set by code: no question, no switch
    int shownBlock_ = 0;
};

// The frame of dialog class T, which keeps the one loaded instance of T.
template <class T>
class BlockDialog : public BlockDialogFrame {
public:
    // The loaded instance, or nullptr.
    static T* Instance() { return static_cast<T*>(loaded_.data()); }

protected:
    BlockDialog(const BlockFrameSpec& spec, QWidget* parent) : BlockDialogFrame(spec, parent) { loaded_ = this; }

private:
    static inline QPointer<BlockDialogFrame> loaded_;
};

// Shows a block dialog of class T on its current block: modal with no owner while editing
// (returns when it has closed), modeless owned by the main window while running. One
// instance per class: `slot` holds it while it is loaded.
template <class T>
void ShowBlockDialog(QPointer<T>& slot, bool modal);

// The main window, owner of the modeless dialogs (nullptr without one).
QWidget* BlockDialogOwner();

template <class T>
void ShowBlockDialog(QPointer<T>& slot, bool modal) {
    if (slot && slot->isHidden()) delete slot.data();  // closed, its deletion still pending
    if (slot) {
        // Loaded already (a modeless one while running): only brought to the front.
        slot->raise();
        slot->activateWindow();
        return;
    }
    T* dialog = new T(modal ? nullptr : BlockDialogOwner());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    slot = dialog;
    if (modal) {
        dialog->exec();
    } else {
        dialog->show();
    }
}

}  // namespace lumora
