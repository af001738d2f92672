/*
 * Edits the scaling of eight analog channels, two on each of four tab frames, where channel i sits
 * on frame i / 2. The first show resets the rows of unfitted modules and then copies
 * gbytAnalogScaling into the boxes and decimal lists. While the user edits, the change, leave and
 * decimal handlers only refresh the preview labels under the boxes; the table stays as it was. OK
 * checks every box, applies the pending leave rules, rewrites the boxes as plain numbers and only
 * then stores them, so the boxes are the working copy between load and save.
 */
#include "blocks/forms/frm_analog_scaling.h"

#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "blocks/analog_rules.h"
#include "blocks/block_state.h"
#include "blocks/forms/analog_boxes.h"
#include "blocks/forms/block_dialog_frame.h"
#include "model/program_model.h"
#include "model/small_routines.h"
#include "platform/commands.h"
#include "platform/message_box.h"
#include "platform/qt/window_frames.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/scaling.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace lumora {

namespace {}  // namespace

frmAnalogScaling::frmAnalogScaling(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("frmAnalogScaling");
    SetHelpTopic(this, HelpTopic::AnalogScaling);
    setModal(true);
    Build();
    LocalizeForm(this);
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    // The size is frozen only after both scaling calls, because they work on the form as Build
    // laid it out. Fixing it earlier would hold the dialog at its unscaled size.
    setFixedSize(size());
    SetWindowBorder(this, WindowBorder::FixedDialog);
    CentreOnScreen(this);
}

void frmAnalogScaling::Build() {
    SetTag(this, 4322);
    setWindowTitle("4322");
    tabModule = new QTabBar(this);
    tabModule->setObjectName("tabModule");
    tabModule->setExpanding(false);
    tabModule->setDrawBase(true);
    for (const char* caption : {"Base", "Ext. Mod.A", "Ext. Mod.B", "Ext. Mod.C"}) tabModule->addTab(caption);
    PlaceTwips(tabModule, 120, 120, 6960, 360);
    // Connected after the tabs are added: adding the first tab to an empty QTabBar raises
    // currentChanged, and the handler would then use frame pointers that are still null.
    connect(tabModule, &QTabBar::currentChanged, this, [this](int tab) { tabModule_Click(tab); });

    const char* const frameNames[4] = {"frmBase", "frmExtA", "frmExtB", "frmExtC"};
    QFrame** frames[4] = {&frmBase, &frmExtA, &frmExtB, &frmExtC};
    for (int k = 0; k < 4; ++k) {
        auto* f = new QFrame(this);
        f->setObjectName(frameNames[k]);
        f->setFrameShape(QFrame::NoFrame);
        PlaceTwips(f, 120, 480, 6960, 2520);
        auto heading = [f](const char* text, double left, double width) {
            auto* l = new QLabel(text, f);
            PlaceTwips(l, left, 120, width, 300);
        };
        heading("Max. Value", 1560, 1560);
        heading("Min. Value", 3360, 1560);
        heading("Decimal Point", 5160, 1680);
        for (int row = 0; row < 2; ++row) {
            // Channel number from frame and row: frame 2 with row 1 gives channel 5. The same
            // number indexes the control arrays and the rows of gbytAnalogScaling, so the three
            // must stay in step.
            const int i = 2 * k + row;
            const double top = 540 + row * 1020;
            auto* name = new QLabel(ToQ(AnalogChannelText(i)), f);
            name->setObjectName(QString("lblChannel_%1").arg(i));
            PlaceTwips(name, 120, top + 30, 1380, 300);
            // Makes one number box with its up-down control and preview label. The pointers come
            // in as references to the member arrays, so the members are filled before the signals
            // below are connected to handlers that read them.
            auto box = [&](const char* base, double left, SignedNumberBox*& out, UpDownControl*& updown,
                           const char* updownName, QLabel*& preview, const char* previewName) {
                out = new SignedNumberBox(true, f);
                out->setObjectName(QString("%1_%2").arg(base).arg(i));
                // Six characters are just enough for the longest permitted value, -32768.
                out->setMaxLength(6);
                PlaceTwips(out, left, top, 1200, 345);
                updown = new UpDownControl(out, -32768, 32767, f);
                updown->setObjectName(QString("%1_%2").arg(updownName).arg(i));
                PlaceTwips(updown, left + 1200, top, 240, 345);
                preview = new QLabel(f);
                preview->setObjectName(QString("%1_%2").arg(previewName).arg(i));
                preview->setStyleSheet("color: palette(highlight);");
                PlaceTwips(preview, left, top + 390, 1440, 300);
            };
            box("txtMax", 1560, txtMax[i], UpDown1[i], "UpDown1", lblMax[i], "lblMax");
            box("txtMin", 3360, txtMin[i], UpDown2[i], "UpDown2", lblMin[i], "lblMin");
            cboDecimalPoint[i] = new QComboBox(f);
            cboDecimalPoint[i]->setObjectName(QString("cboDecimalPoint_%1").arg(i));
            // The entries are 0 to 4 in order, so the list index is itself the number of decimal
            // places. Decimals() and load_scaling_pair rely on that.
            for (int d = 0; d <= 4; ++d) cboDecimalPoint[i]->addItem(QString::number(d));
            PlaceTwips(cboDecimalPoint[i], 5160, top, 1080, 345);

            for (bool maxBox : {true, false}) {
                SignedNumberBox* b = maxBox ? txtMax[i] : txtMin[i];
                // The channel and the box kind are captured by value, since both loop variables
                // are gone when the signal arrives. The decimal list already exists here, which
                // matters because the handlers read it.
                connect(b, &QLineEdit::textChanged, this, [this, i, maxBox] { BoxChanged(i, maxBox); });
                OnLeavingBox(b, this, [this, i, maxBox] { BoxLeft(i, maxBox); });
                UpDownControl* u = maxBox ? UpDown1[i] : UpDown2[i];
                // A step of the up-down control refreshes the preview by the leave rule, not the
                // change rule, because the value is complete and not half typed.
                connect(u, &UpDownControl::changed, this, [this, i, maxBox] {
                    QLabel* l = maxBox ? lblMax[i] : lblMin[i];
                    l->setText(ToQ(ScalingLabelAfterLeave(FromQ((maxBox ? txtMax[i] : txtMin[i])->text()), Decimals(i),
                                                          FromQ(l->text()))));
                });
            }
            connect(cboDecimalPoint[i], qOverload<int>(&QComboBox::currentIndexChanged), this,
                    [this, i] { DecimalChosen(i); });
        }
        *frames[k] = f;
    }
    btnOk = new QPushButton("4084", this);
    btnOk->setObjectName("btnOk");
    SetTag(btnOk, 4084);
    btnOk->setDefault(true);
    PlaceTwips(btnOk, 4500, 3120, 1200, 420);
    Command2 = new QPushButton("4085", this);
    Command2->setObjectName("Command2");
    SetTag(Command2, 4085);
    // An auto-default button in a QDialog becomes the default while it has the focus, and Enter
    // would then press Cancel instead of OK.
    Command2->setAutoDefault(false);
    PlaceTwips(Command2, 5880, 3120, 1200, 420);
    PlaceTwips(this, 0, 0, 7200, 3720);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOk_Click(); });
    SetConfirmButton(this, btnOk);
    connect(Command2, &QPushButton::clicked, this, [this] { reject(); });
}

// currentIndex() is -1 when nothing is selected; that counts as 0 decimal places.
int frmAnalogScaling::Decimals(int channel) const { return std::max(0, cboDecimalPoint[channel]->currentIndex()); }

// A dialog can receive several show events. The flag limits loading to the first one, since a
// second load would replace what the user has typed with the stored values.
void frmAnalogScaling::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        RunGuarded([this] { Form_Activate(); });
    }
}

void frmAnalogScaling::keyPressEvent(QKeyEvent* event) {
    // No key closes the dialog as Cancel does; Enter presses OK.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler rejects the dialog on Escape, so the key is consumed before it
        // gets there.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAnalogScaling::Form_Activate() {
    for (QComboBox* list : cboDecimalPoint) list->setCurrentIndex(0);
    // Tab 0 is the base unit and has no entry in gintExtModules, so tab k looks at entry k - 1.
    // For k = 3 that is entry 2, with channels 6 and 7. The resets must come before the loading
    // below, or the boxes would show the old rows.
    for (int k = 1; k <= 3; ++k) {
        const bool fitted = gintExtModules[k - 1] != 0;
        tabModule->setTabEnabled(k, fitted);
        if (!fitted) {
            ResetScalingChannel(2 * k);
            ResetScalingChannel(2 * k + 1);
        }
    }
    tabModule->setCurrentIndex(0);
    // setCurrentIndex raises no signal when tab 0 is already current, so the handler is called
    // directly to hide the other three frames.
    tabModule_Click(0);
    for (int p : {6, 4, 2, 0}) load_scaling_pair(p);
}

// Fills the boxes of channels p and p + 1 from the table. A number that cannot be joined from its
// bytes shows a message and ends this pair only; Form_Activate goes on with the next pair.
void frmAnalogScaling::load_scaling_pair(int p) {
    for (int i : {p, p + 1}) {
        const uint8_t* row = gbytAnalogScaling[i];
        // A stored count above 4 has no list entry and is shown as 0. The list is set before the
        // texts because the previews are formatted with its value.
        cboDecimalPoint[i]->setCurrentIndex(row[kScalingDecimals] <= 4 ? row[kScalingDecimals] : 0);
        const auto maximum = JoinScalingNumber(row + kScalingMax);
        const auto minimum = JoinScalingNumber(row + kScalingMin);
        if (!maximum || !minimum) {
            MsgBox("Overflow", MsgButtons::Ok, MsgIcon::None, kApplicationTitle);
            return;
        }
        txtMax[i]->setText(QString::number(*maximum));
        txtMin[i]->setText(QString::number(*minimum));
        // Setting an unchanged text raises no change: the labels are set here as well.
        BoxChanged(i, true);
        BoxChanged(i, false);
    }
}

void frmAnalogScaling::tabModule_Click(int tab) {
    QFrame* frames[4] = {frmBase, frmExtA, frmExtB, frmExtC};
    // QTabBar reports -1 when no tab is current; the frames then stay as they are.
    if (tab < 0 || tab > 3) return;
    for (int k = 0; k < 4; ++k) frames[k]->setVisible(k == tab);
}

void frmAnalogScaling::BoxChanged(int i, bool maxBox) {
    QLabel* l = maxBox ? lblMax[i] : lblMin[i];
    const QString text = (maxBox ? txtMax[i] : txtMin[i])->text();
    l->setText(ToQ(ScalingLabelAfterChange(FromQ(text), Decimals(i), maxBox, FromQ(l->text()))));
}

// Corrects the box first and the preview second. Replacing the text raises textChanged and so runs
// BoxChanged, but the leave rule below has the last word on the label.
void frmAnalogScaling::BoxLeft(int i, bool maxBox) {
    SignedNumberBox* box = maxBox ? txtMax[i] : txtMin[i];
    const QString left = ToQ(ScalingBoxAfterLeave(FromQ(box->text())));
    if (left != box->text()) box->setText(left);
    QLabel* l = maxBox ? lblMax[i] : lblMin[i];
    l->setText(ToQ(ScalingLabelAfterLeave(FromQ(box->text()), Decimals(i), FromQ(l->text()))));
}

// A new number of decimal places alters only how the two previews are written; the numbers in the
// boxes stay the same.
void frmAnalogScaling::DecimalChosen(int i) {
    for (bool maxBox : {true, false}) {
        QLabel* l = maxBox ? lblMax[i] : lblMin[i];
        l->setText(ToQ(
            ScalingLabelAfterLeave(FromQ((maxBox ? txtMax[i] : txtMin[i])->text()), Decimals(i), FromQ(l->text()))));
    }
}

void frmAnalogScaling::btnOk_Click() {
    RunGuarded([this] {
        // Both boxes of a channel are checked before the next channel, Max first. The first bad
        // one returns from the guarded function, which leaves the dialog open and the table
        // unwritten.
        for (int i = 0; i < 8; ++i) {
            if (!IsValidMinusSign(FromQ(txtMax[i]->text()))) {
                MsgBox("Please Eneter Valid Max. Value", MsgButtons::Ok, MsgIcon::Information, kApplicationTitle);
                return;
            }
            if (!IsValidMinusSign(FromQ(txtMin[i]->text()))) {
                MsgBox("Please Eneter Valid Min. Value", MsgButtons::Ok, MsgIcon::Information, kApplicationTitle);
                return;
            }
        }
        // The checks judged the boxes as typed; the box left towards OK gets its leave rule now.
        RunWaitingLeaveRules(this);
        // Every box as the plain number it stores, within -32768..32767 also when Enter was
        // pressed in a box that was not left.
        for (int i = 0; i < 8; ++i)
            for (SignedNumberBox* box : {txtMax[i], txtMin[i]}) {
                const QString plain = QString::number(ScalingBoxValue(FromQ(box->text())));
                if (plain != box->text()) box->setText(plain);
            }
        // The program counts as modified when the table changed (with an undo step before it).
        BlockEdit edit;
        // The write stands between the creation of the edit and its Commit, so that the edit can
        // tell the table before from the table after.
        save_scaling_params();
        edit.Commit();
        accept();
    });
}

// Reverse of load_scaling_pair, for all eight rows. Unfitted modules are written too: their tabs
// are disabled, so their boxes still hold what was loaded after the reset. The decimals are 0 to 4
// and fit the byte.
void frmAnalogScaling::save_scaling_params() {
    for (int i = 0; i < 8; ++i) {
        uint8_t* row = gbytAnalogScaling[i];
        row[kScalingDecimals] = static_cast<uint8_t>(Decimals(i));
        StoreScalingNumber(ScalingBoxValue(FromQ(txtMax[i]->text())), row + kScalingMax);
        StoreScalingNumber(ScalingBoxValue(FromQ(txtMin[i]->text())), row + kScalingMin);
    }
}

}  // namespace lumora
