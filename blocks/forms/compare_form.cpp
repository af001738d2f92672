/*
 * Edits one compare block: a counter F1, an operator, and an F2 that is either a counter or a
 * fixed reference number. ShowBlock decodes the block's row of gbytCompareParams into the lists
 * and the reference box, and StoreBlock encodes them back when the frame saves. F2's list has one
 * extra entry in front, so its indexes run one ahead of F1's, and the same-counter tests rest on
 * that shift. filling_ tells the change handlers that ShowBlock and not the user is setting the
 * controls. During a run the live lines come from the stored row, not from the boxes.
 */
#include "blocks/forms/compare_form.h"

#include "platform/qt/qt_services.h"
#include "blocks/block_state.h"
#include "blocks/ladder_use.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "widgets/design.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace lumora {

namespace {

// The closing false means that a coil does not count as a use of a compare block in the used box.
const BlockFrameSpec kCompareSpec{
    "compare_form", 4068,          "",   HelpTopic::CompareCounters, 4219, &gblnCompareFormOpen, &gintCurCompare,
    kCompareCount,  kKindCompareP, false};

}  // namespace

compare_form::compare_form(QWidget* parent) : BlockDialog(kCompareSpec, parent) {
    Build();
    LoadFrame();
}

void compare_form::Build() {
    constexpr auto group = &TaggedFrame;
    auto combo = [](QWidget* parent, const char* name, double l, double t, double w) {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        PlaceTwips(c, l, t, w, 345);
        return c;
    };
    BuildBlockList("Combo4", "P%1", 1200);
    BuildLocked(1680, "Option1", "Option2");
    BuildUsedBox("Check1", 4320, 2880);

    fraSelection = group(this, "fraSelection", 4001, 120, 840, 4680, 1140);
    const char* names[3] = {"lblF1", "lblOp", "lblF2"};
    const int tags[3] = {323, 322, 324};
    QLabel** labels[3] = {&lblF1, &lblOp, &lblF2};
    // Each label holds its text id until LoadFrame sets the captions from the tags. The columns
    // start at 240, 1740 and 3240 twips, in line with the lists below them.
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::number(tags[i]), fraSelection);
        l->setObjectName(names[i]);
        SetTag(l, tags[i]);
        l->setAlignment(Qt::AlignCenter);
        PlaceTwips(l, 240 + 1500 * i, 300, 1200, 300);
        *labels[i] = l;
    }
    Combo1 = combo(fraSelection, "Combo1", 240, 660, 1200);
    Combo3 = combo(fraSelection, "Combo3", 1740, 660, 1200);
    Combo2 = combo(fraSelection, "Combo2", 3240, 660, 1320);
    for (int i = 0; i < kCounterCount; ++i) Combo1->addItem(QString("C%1").arg(i + 1));
    for (int op = 0; op < 6; ++op) Combo3->addItem(CompareOperatorText(op));
    // Entry 0 selects the reference number, so C5 is index 5 here but index 4 in Combo1.
    Combo2->addItem("Abs.Value");
    for (int i = 0; i < kCounterCount; ++i) Combo2->addItem(QString("C%1").arg(i + 1));
    // Each list's label is its buddy, so the access keys F&1, O&P and F&2 reach the lists.
    lblF1->setBuddy(Combo1);
    lblOp->setBuddy(Combo3);
    lblF2->setBuddy(Combo2);

    fraReference = group(this, "fraReference", 4002, 4920, 840, 2760, 1140);
    Text2 = new NumericBox(fraReference);
    Text2->setObjectName("Text2");
    Text2->setMaxLength(5);
    PlaceTwips(Text2, 240, 570, 1800, 345);

    BuildComment("Text1", 2100, 7560);
    // This frame takes the comment frame's place and is not opaque, so SetUpForRun has to hide the
    // comment frame.
    QGroupBox* live = BuildStatusFrame("fraStatus", 2100, 7560, 1260, false);
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(live);
        l->setObjectName(QString("Label3_%1").arg(i));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet("color: blue; background: white;");
        PlaceTwips(l, 240, 300 + 450 * i, 7080, 360);
        Label3[i] = l;
    }

    // The buttons keep 120 twips from what is above them: the status frame ends at 2100 + 1260 =
    // 3360, the comment at 2100 + 780 = 2880.
    const double buttons = running() ? 3480 : 3000;
    BuildButtons("Command1_0", 5280, "Command1_1", 6540, buttons);
    PlaceTwips(this, 0, 0, 7800, buttons + 600);

    // Connected after the lists are filled: the first item added to an empty list changes its
    // current index and would count as an edit.
    connect(Combo1, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ListClick(false); });
    connect(Combo3, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ListClick(false); });
    connect(Combo2, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ListClick(true); });
    connect(Text2, &QLineEdit::textChanged, this, [this] {
        MarkModified();
        if (!filling_) EnableUpdate(true);
    });
    OnLeavingBox(Text2, this, [this] {
        if (Text2->text().isEmpty()) Text2->setText("0");
    });
}

uint8_t& compare_form::LockByte() { return gbytCompareParams[CurrentBlock()][kCompareFlags]; }
std::string& compare_form::Comment() { return gstrCompareComments[CurrentBlock()]; }

// During a run, choosing the same counter on both sides disables Update and returns before the
// edit is marked; a different pair enables it again. While editing, the pair is accepted here and
// refused by CheckOk.
void compare_form::ListClick(bool f2List) {
    if (f2List) fraReference->setVisible(Combo2->currentIndex() == 0);
    if (filling_) {
        MarkModified();
        return;
    }
    if (running()) {
        if (Combo2->currentIndex() == Combo1->currentIndex() + 1) {
            EnableUpdate(false);
            return;
        }
        EnableUpdate(true);
    }
    MarkModified();
}

void compare_form::ShowBlock() {
    // The lists change one at a time, so a mixed pair can look like the same counter. Going from
    // F1 = C3 to a block with F2 = C3 and F1 = C1 gives indexes 3 and 2 for a moment; filling_
    // keeps ListClick from disabling Update then.
    filling_ = true;
    const int k = CurrentBlock();
    const CompareFields f = DecodeCompare(gbytCompareParams[k]);
    Text2->setText(ToQ(ReferenceText(f.reference)));
    Combo3->setCurrentIndex(f.op);
    Combo2->setCurrentIndex(f.f2);
    Combo1->setCurrentIndex(f.f1);
    // Set here too, because currentIndexChanged does not fire when F2 keeps its index.
    fraReference->setVisible(f.f2 == 0);
    filling_ = false;
}

void compare_form::SetUpForRun() {
    const bool unlocked = Unlocked();
    for (QWidget* w : {static_cast<QWidget*>(Text2), static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo2),
                       static_cast<QWidget*>(Combo3)})
        w->setEnabled(unlocked);
    fraComment->hide();
}

bool compare_form::CheckOk() {
    // With C5 on both sides the indexes are 5 and 4, so the test holds. F2 on the reference number
    // has index 0 and does not match a selected F1.
    if (!running() && Combo2->currentIndex() == Combo1->currentIndex() + 1) {
        MsgBox(Text(4220, "The compare function is not allowed for same counter").toStdString(), MsgButtons::Ok,
               MsgIcon::Information, kApplicationTitle);
        return false;
    }
    return true;
}

void compare_form::StoreBlock() {
    CompareFields f;
    f.f1 = Combo1->currentIndex() < 0 ? 0 : Combo1->currentIndex();
    f.op = Combo3->currentIndex() < 0 ? 0 : Combo3->currentIndex();
    f.f2 = Combo2->currentIndex() < 0 ? 1 : Combo2->currentIndex();
    // Read even when F2 is a counter and the reference box is hidden.
    f.reference = ReferenceOfText(Text2->text().toStdString());
    f.locked = lockYes->isChecked();
    uint8_t* row = gbytCompareParams[CurrentBlock()];
    // The frame has set the lock bit; the compare save starts the flag byte afresh while editing.
    EncodeCompare(f, !running(), row);
}

void compare_form::AfterSave() {
    if (!running()) RunProgramCheck();
}

void compare_form::UpdateFieldsInRealTime() {
    const uint8_t* row = gbytCompareParams[CurrentBlock()];
    // An unused block has no operands to show; the labels keep their last text.
    if (!(row[kCompareFlags] & kFlagUsed)) return;
    // The low four bits of the selection byte give F1 as 0 to 15; 0x23 yields 3.
    SetLabelText(Label3[0], ToQ(CompareCounterLine(row[kCompareSelection] & 0x0F)));
    SetLabelText(Label3[1], ToQ(CompareSecondLine(row)));
}

}  // namespace lumora
