/*
 * Carries what the block parameter dialogs have in common: the shared controls, the way a block is
 * shown, switched and stored, and the input boxes with their rules. A derived dialog calls the
 * Build methods and then LoadFrame; the first show runs Activate, which fills the controls through
 * virtual methods. An edit stays in the controls until SaveParams writes it to the program, by OK
 * or on a switch to another block. Leave rules, collected in one object per dialog, tidy a box
 * once the user has really moved on, and wait while the focus is on the OK button.
 */
#include "blocks/forms/block_dialog_frame.h"

#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"

#include "blocks/block_state.h"
#include "blocks/ladder_use.h"
#include "editor/forms/comment_box.h"
#include "model/comment_rule.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/desktop.h"
#include "platform/message_box.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/main_window_host.h"
#include "widgets/scaling.h"
#include "strings/string_table.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QHideEvent>
#include <QShowEvent>
#include <QTimer>

#include <memory>
#include <utility>
#include <vector>

namespace lumora {

namespace {

// Accepts digits with at most one of the given separators; anything else (a letter, a sign,
// a second separator) is refused as a whole, so a paste of such text changes nothing.
class NumberValidator : public QValidator {
public:
    // The box becomes the parent and so owns the validator; Qt takes a non-const parent, hence the
    // cast.
    NumberValidator(const NumericBox* box) : QValidator(const_cast<NumericBox*>(box)), box_(box) {}
    State validate(QString& input, int&) const override {
        bool separator = false;
        // Read afresh at each check, so setSeparators needs no new validator.
        const QString seps = box_->separators();
        for (const QChar c : input) {
            // isDigit also accepts digits of other scripts; the second test keeps to ASCII.
            if (c.isDigit() && c.unicode() < 128) continue;
            // With "." allowed, "1.5" passes and "1.5.2" fails at its second point.
            if (!seps.isEmpty() && seps.contains(c) && !separator) {
                separator = true;
                continue;
            }
            return Invalid;
        }
        // An empty text passes too, so the box can be cleared and still sends editingFinished,
        // which QLineEdit holds back for unacceptable input.
        return Acceptable;
    }

private:
    const NumericBox* box_;
};

}  // namespace

// ---- Boxes ---------------------------------------------------------------------------------

BlockCommentBox::BlockCommentBox(QWidget* parent, std::function<QString()> stored) : QLineEdit(parent) {
    HoldToElementCommentRule(this, std::move(stored));
}

void BlockCommentBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Deferred to the event loop, because the mouse press that gave the focus is handled
    // afterwards and would clear a selection made here.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

NumericBox::NumericBox(QWidget* parent) : QLineEdit(parent) { setValidator(new NumberValidator(this)); }

// A text already in the box is not checked again.
void NumericBox::setSeparators(const QString& separators) { separators_ = separators; }

void NumericBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

// Filters typed keys before the validator sees them; pasted text goes through the validator alone.
void NumericBox::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Editing and moving keys, and the shortcuts (a paste is checked by the validator).
    if (t.isEmpty() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier) ||
        event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        return QLineEdit::keyPressEvent(event);
    const QChar c = t.at(0);
    if (c.isDigit() && c.unicode() < 128) return QLineEdit::keyPressEvent(event);
    if (!separators_.isEmpty() && separators_.contains(c)) {
        bool has = false;
        // Any separator of the set blocks a further one: with ".," allowed, a comma typed into
        // "1.5" is dropped.
        for (const QChar s : separators_) has = has || text().contains(s);
        if (!has) return QLineEdit::keyPressEvent(event);
    }
    // Accepting the event keeps the dropped key from travelling on to the dialog.
    event->accept();  // every other key is dropped
}

namespace {

// The leave rules of one dialog's boxes, owned by the dialog.
class LeaveRules : public QObject {
public:
    // Finds the dialog's rules or creates them on first use. The class has no Q_OBJECT, so
    // dynamic_cast does the search.
    static LeaveRules& Of(QWidget* dialog) {
        for (QObject* child : dialog->children())
            if (auto* rules = dynamic_cast<LeaveRules*>(child)) return *rules;
        return *new LeaveRules(dialog);
    }

    void Add(QLineEdit* box, std::function<void()> rule) {
        // The handlers below capture the index, because a later Add may move the entries in
        // memory.
        const size_t i = entries_.size();
        entries_.push_back({box, std::move(rule), false, false, false});
        box->installEventFilter(this);
        // The box signals returnPressed just before the editingFinished of the same Enter.
        QObject::connect(box, &QLineEdit::returnPressed, this, [this, i] { entries_[i].enter = true; });
        // QLineEdit sends this on Enter as well as on losing the focus; Left tells the cases
        // apart.
        QObject::connect(box, &QLineEdit::editingFinished, this, [this, i] { Left(i); });
    }
    void SetConfirm(QPushButton* ok) { confirm_ = ok; }
    // The waiting rules, and the rule of the box that holds the focus (which OK's Alt key and
    // Enter confirm without leaving it).
    void RunWaiting() {
        const QWidget* focus = QApplication::focusWidget();
        // A box with the focus has its rule run even if it is not waiting, since its text may have
        // changed without it being left.
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].waiting || (focus && entries_[i].box.data() == focus)) Run(i);
    }

protected:
    // An event filter sees the focus-out before the box does, so windowLeft is already set when
    // the resulting editingFinished reaches Left. The event itself is passed on.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The focus leaving the dialog's window (a message box over it, another program, a
        // menu) is no move to another control: the box is not left by it.
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            for (Entry& e : entries_)
                if (e.box.data() == watched)
                    e.windowLeft = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Entry {
        // Held as a widget: it is only compared and tested for life, also while a dialog that is
        // being deleted takes the focus from its boxes (when the line edit is no longer one).
        QPointer<QWidget> box;
        std::function<void()> rule;
        // Set by Left, cleared by Run: the box was left but its rule has not run yet.
        bool waiting;
        bool windowLeft;  // the last focus-out left the window
        bool enter;       // Enter pressed OK
    };

    // Watching the focus of the whole application catches moves that start on OK, when the box
    // itself sends nothing more.
    explicit LeaveRules(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
    }
    // Whether the focus at `now` keeps the rule of `e` waiting: still in the box (Enter) or on OK.
    bool KeepsWaiting(const Entry& e, const QWidget* now) const {
        return now && (now == e.box.data() || (confirm_ && now == confirm_.data()));
    }
    void Left(size_t i) {
        Entry& e = entries_[i];
        e.waiting = true;
        // Both marks are read and cleared in one go, so each counts for a single leave.
        const bool windowLeft = std::exchange(e.windowLeft, false);
        const bool enter = std::exchange(e.enter, false);
        // Tab to another control runs the rule at once. With the focus on OK it stays waiting
        // until RunWaiting, or until FocusMoved sees the focus go elsewhere in the dialog.
        if (!windowLeft && !enter && !KeepsWaiting(e, QApplication::focusWidget())) Run(i);
    }
    void FocusMoved(QWidget* now) {
        // A dialog that has closed (and is being deleted) judges no box any more.
        if (!dialog_->isVisible()) return;
        // No focus, another window or the OK button settles nothing, and the rules stay waiting.
        if (!now || now->window() != dialog_ || (confirm_ && now == confirm_.data())) return;
        // A box that got the focus back goes on waiting, as the user is still editing it.
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].waiting && entries_[i].box.data() != now) Run(i);
    }
    void Run(size_t i) {
        // Cleared first, so a rule that moves the focus itself is not started again by FocusMoved.
        entries_[i].waiting = false;
        // The box may have been deleted since it was added.
        if (entries_[i].box) entries_[i].rule();
    }

    QWidget* dialog_;
    // Turns null by itself if the button is deleted.
    QPointer<QWidget> confirm_;
    std::vector<Entry> entries_;
};

}  // namespace

void OnLeavingBox(QLineEdit* box, QWidget* dialog, std::function<void()> rule) {
    LeaveRules::Of(dialog).Add(box, std::move(rule));
}

// From then on, moving the focus to this button no longer counts as leaving a box.
void SetConfirmButton(QWidget* dialog, QPushButton* ok) { LeaveRules::Of(dialog).SetConfirm(ok); }

void RunWaitingLeaveRules(QWidget* dialog) { LeaveRules::Of(dialog).RunWaiting(); }

// ---- Frame ---------------------------------------------------------------------------------

QWidget* BlockDialogOwner() { return MainWindowWidget(); }

// The English text is used when no localised string exists for the number.
QString BlockDialogFrame::Text(int number, const char* english) {
    QString text;
    if (LocalText(number, text)) return text;
    return QString::fromUtf8(english);
}

QGroupBox* TaggedFrame(QWidget* parent, const char* name, int tag, double left, double top, double width,
                       double height) {
    auto* g = new QGroupBox(parent);
    g->setObjectName(name);
    // Tag 0 leaves the frame without tag and title.
    if (tag) {
        SetTag(g, tag);
        g->setTitle(QString::number(tag));
    }
    PlaceTwips(g, left, top, width, height);
    return g;
}

BlockDialogFrame::BlockDialogFrame(const BlockFrameSpec& spec, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      spec_(spec),
      running_(gblnRunMode) {
    setObjectName(spec.windowName);
    if (spec.titleTag > 0) {
        SetTag(this, spec.titleTag);
        setWindowTitle(QString::number(spec.titleTag));
    } else {
        setWindowTitle(QString::fromUtf8(spec.fixedTitle));
    }
    SetHelpTopic(this, spec.helpTopic);
    // During a run the dialog is modeless, so the rest of the program stays usable beside it.
    setModal(!running_);
}

BlockDialogFrame::~BlockDialogFrame() {
    // Covers a dialog destroyed without a hide event, for instance one that was built but never
    // shown.
    if (spec_.openFlag) *spec_.openFlag = false;
}

void BlockDialogFrame::BuildBlockList(const char* name, const char* itemFormat, double width) {
    blockList = new QComboBox(this);
    blockList->setObjectName(name);
    // Rows count from 0, labels from 1, so row 0 with "A%1" reads A1.
    for (int i = 0; i < spec_.blockCount; ++i) blockList->addItem(QString(itemFormat).arg(i + 1));
    PlaceTwips(blockList, 240, 300, width, 345);
}

void BlockDialogFrame::BuildLocked(double left, const char* yesName, const char* noName) {
    fraLocked = TaggedFrame(this, "fraLocked", 4000, left, 60, 2400, 660);
    lockYes = new QRadioButton("Yes", fraLocked);
    lockYes->setObjectName(yesName);
    PlaceTwips(lockYes, 240, 270, 960, 300);
    lockNo = new QRadioButton("No", fraLocked);
    lockNo->setObjectName(noName);
    PlaceTwips(lockNo, 1320, 270, 960, 300);
    // Checked before LoadFrame connects the signals, so this default marks nothing modified.
    lockNo->setChecked(true);
}

void BlockDialogFrame::BuildUsedBox(const char* name, double left, double width) {
    usedBox = new QCheckBox("4016", this);
    usedBox->setObjectName(name);
    SetTag(usedBox, 4016);
    PlaceTwips(usedBox, left, 330, width, 300);
}

void BlockDialogFrame::BuildComment(const char* boxName, double top, double width) {
    fraComment = TaggedFrame(this, "fraComment", 155, 120, top, width, 780);
    // The comment is looked up when the function is called, so it follows the current block.
    commentBox = new BlockCommentBox(fraComment, [this] { return QString::fromStdString(Comment()); });
    commentBox->setObjectName(boxName);
    PlaceTwips(commentBox, 120, 300, width - 240, 345);
}

QGroupBox* BlockDialogFrame::BuildStatusFrame(const char* name, double top, double width, double height, bool opaque) {
    statusFrame = TaggedFrame(this, name, 4003, 120, top, width, height);
    statusFrame->setAutoFillBackground(opaque);
    // Stays hidden until Activate finds a run in progress.
    statusFrame->hide();
    return statusFrame;
}

void BlockDialogFrame::BuildButtons(const char* okName, double okLeft, const char* cancelName, double cancelLeft,
                                    double top, double width) {
    auto button = [&](const char* name, int tag, double left) {
        auto* b = new QPushButton(QString::number(tag), this);
        b->setObjectName(name);
        SetTag(b, tag);
        PlaceTwips(b, left, top, width, 450);
        return b;
    };
    okButton = button(okName, 4084, okLeft);
    cancelButton = button(cancelName, 4085, cancelLeft);
}

// Needs all the shared controls in place: it uses the list, lock buttons, comment box, used box
// and both buttons without testing them.
void BlockDialogFrame::LoadFrame() {
    connect(blockList, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        // switching_ marks index changes made by the dialog itself, which must not start a block
        // switch.
        if (!switching_) BlockListClick(i);
    });
    // A change toggles both buttons; looking only at the one switched on reacts once per change.
    connect(lockYes, &QRadioButton::toggled, this, [this](bool on) {
        if (on) MarkModified();
    });
    connect(lockNo, &QRadioButton::toggled, this, [this](bool on) {
        if (on) MarkModified();
    });
    connect(commentBox, &QLineEdit::textChanged, this, [this] { MarkModified(); });
    // An indicator only; ShowCurrent sets it from the program.
    usedBox->setEnabled(false);
    okButton->setDefault(true);
    okButton->setAutoDefault(true);
    // Otherwise Cancel would become the default button whenever it has the focus.
    cancelButton->setAutoDefault(false);
    connect(okButton, &QPushButton::clicked, this, [this] { OkClick(); });
    SetConfirmButton(this, okButton);
    connect(cancelButton, &QPushButton::clicked, this, [this] { CancelClick(); });
    LocalizeForm(this);
    if (spec_.openFlag) *spec_.openFlag = true;
    blnActivated = false;
    // Scaling comes before setFixedSize, which freezes the size reached, and centring comes last
    // because it depends on the final size.
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    setFixedSize(size());
    // A fixed dialog without minimise or maximise button, centred on the screen.
    SetWindowBorder(this, WindowBorder::FixedDialog);
    CentreOnScreen(this);
}

int BlockDialogFrame::CurrentBlock() const {
    const int k = *spec_.current;
    // An index out of range falls back to block 0, so the arrays indexed with this result stay
    // within bounds: with 12 blocks, both -1 and 12 give 0.
    return k >= 0 && k < spec_.blockCount ? k : 0;
}

void BlockDialogFrame::SetLabelText(QLabel* label, const QString& text) {
    // Live refreshes call this repeatedly; skipping equal texts spares needless repaints.
    if (label->text() != text) label->setText(text);
}

void BlockDialogFrame::EnableUpdate(bool enabled) {
    // Has no effect while editing, where OK stays enabled.
    if (running_) okButton->setEnabled(enabled);
}

bool BlockDialogFrame::Unlocked() const { return lockNo->isChecked(); }

bool BlockDialogFrame::UsedInProgram(int block) const { return BlockUsedInLadder(spec_.kind, block, spec_.coilsCount); }

// Setting the controls sends the same signals as user input, so the callers reset bytModified
// afterwards.
void BlockDialogFrame::ShowCurrent() {
    (LockByte() & kFlagLocked ? lockYes : lockNo)->setChecked(true);
    commentBox->setText(QString::fromStdString(Comment()));
    ShowBlock();
    usedBox->setChecked(UsedInProgram(CurrentBlock()));
}

void BlockDialogFrame::ShowStoredBlock() {
    RunGuarded([this] { ShowCurrent(); });
    bytModified = 0;
}

void BlockDialogFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show activates; a dialog shown again keeps its contents.
    if (!blnActivated) Activate();
}

void BlockDialogFrame::Activate() {
    blnActivated = true;
    bytModified = 0;
    *spec_.current = static_cast<int16_t>(CurrentBlock());
    // Without this guard, selecting the row would run BlockListClick during start-up.
    switching_ = true;
    blockList->setCurrentIndex(CurrentBlock());
    switching_ = false;
    shownBlock_ = CurrentBlock();
    RunGuarded([this] { ShowCurrent(); });
    // During a run the dialog stays with the block it was opened for, and its lock cannot be
    // changed.
    blockList->setEnabled(!running_);
    lockYes->setEnabled(!running_);
    lockNo->setEnabled(!running_);
    statusFrame->setVisible(running_);
    if (running_) {
        okButton->setText(Text(4105, "&Update"));
        // Enabled again through EnableUpdate once the user changes something.
        okButton->setEnabled(false);
        cancelButton->setText(Text(4086, "&Close"));
        // Comes after ShowCurrent, because overrides read the controls it filled.
        SetUpForRun();
    } else {
        okButton->setEnabled(true);
    }
    AfterActivation();
    bytModified = 0;
}

void BlockDialogFrame::BlockListClick(int index) {
    // An index of -1 means the list has no selection.
    if (index < 0 || index >= spec_.blockCount) return;
    // The list took the focus: a box left towards OK before is left now.
    RunWaitingLeaveRules(this);
    if (!BeforeSwitch()) {
        // Refused: the list goes back to the block shown (what it shows is the dialog's choice).
        switching_ = true;
        blockList->setCurrentIndex(shownBlock_);
        switching_ = false;
        return;
    }
    // Reached with edits only if BeforeSwitch let them stand; a dialog that asks there itself
    // clears bytModified.
    if (bytModified == 1) {
        // The list already shows the new block, so the question names the old one from
        // shownBlock_.
        const QString question = Text(spec_.switchQuestion, "") + QString::number(shownBlock_ + 1) + " ?";
        // SaveParams writes to the current block, which is still the old one here. Moving the
        // index first would store the edits in the wrong block.
        if (MsgBox(question.toStdString(), MsgButtons::YesNo, MsgIcon::Question, kApplicationTitle) == MsgAnswer::Yes)
            SaveParams();
    }
    *spec_.current = static_cast<int16_t>(index);
    shownBlock_ = index;
    RunGuarded([this] { ShowCurrent(); });
    bytModified = 0;
}

// Returns false both when nothing was modified and when CanStore refuses, otherwise the result of
// the commit.
bool BlockDialogFrame::SaveParams() {
    RunWaitingLeaveRules(this);
    // Waiting rules and normalising may still change a text and mark the dialog modified, so both
    // precede the test of bytModified.
    Normalise();
    if (bytModified == 0) return false;
    if (!CanStore()) return false;
    bytModified = 0;
    // Created before the first write to the program, because the references below change the
    // stored data directly.
    BlockEdit edit;
    uint8_t& flags = LockByte();
    // Only bit 0x02 changes: 0x41 becomes 0x43 for Yes and stays 0x41 for No, so the other flags
    // survive. During a run the lock is left as stored.
    if (!running_) flags = static_cast<uint8_t>(lockYes->isChecked() ? flags | 0x02 : flags & ~0x02);
    StoreBlock();
    Comment() = CleanComment(CommentKind::Element, commentBox->text().toStdString(), Comment());
    return edit.Commit();
}

void BlockDialogFrame::OkClick() {
    RunGuarded([this] {
        // The checks judge the boxes as typed; the boxes' leave rules follow once they pass.
        if (!CheckOk()) return;
        RunWaitingLeaveRules(this);
        Normalise();
        // Tested here as well, since the result of SaveParams does not tell a refusal from nothing
        // to save; a refusal must keep the dialog open.
        if (bytModified == 1 && !CanStore()) return;
        SaveParams();
        AfterSave();
        // During a run the button means Update, and the dialog stays open for further changes.
        if (!running_) close();
    });
}

// Nothing has to be undone: edits not yet saved exist only in the controls.
void BlockDialogFrame::CancelClick() { close(); }

void BlockDialogFrame::hideEvent(QHideEvent* event) {
    // Unloaded (Cancel, the close box, Esc, OK while editing); a minimised owner hides it too,
    // which is no unload.
    if (!event->spontaneous() && spec_.openFlag) *spec_.openFlag = false;
    QDialog::hideEvent(event);
}

}  // namespace lumora
