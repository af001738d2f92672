/*
 * Edits and displays one analog compare block at a time on the shared block frame. Build creates
 * the controls for the current edition and connects their signals; the frame then calls back into
 * ShowBlock, which decodes the block's parameter row into them, and into StoreBlock, which encodes
 * them again. Changes to the lists and the reference box mark the dialog modified, with filling_
 * telling the program's own changes from the user's. During a run a refresh writes the live
 * operand values and the output state, taken from the stored row or from the controls depending on
 * whether the edition scales its inputs.
 */
#include "blocks/forms/analog_form.h"

#include "platform/qt/qt_services.h"
#include "blocks/block_state.h"
#include "blocks/forms/analog_boxes.h"
#include "blocks/number_text.h"
#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/small_routines.h"
#include "platform/message_box.h"
#include "shell/app_state.h"
#include "widgets/design.h"
#include "simulation/analog_scaling.h"
#include "simulation/run_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace lumora {

namespace {

constexpr HelpTopic kHelpTopic = HelpTopic::AnalogBlocks;
// 4214 is also the text number of the question BeforeSwitch asks.
const BlockFrameSpec kAnalogSpec{"analog_form",       4070,           "",           kHelpTopic,   4214,
                                 &gblnAnalogFormOpen, &gintCurAnalog, kAnalogCount, kKindAnalogA, false};

void Info(const QString& text) { MsgBox(FromQ(text), MsgButtons::Ok, MsgIcon::Information, kApplicationTitle); }

// A point stands in while no decimal separator is set.
QString Separator() { return ToQ(gstrDecimalSeparator.empty() ? "." : gstrDecimalSeparator); }

}  // namespace

// The order matters: LoadFrame connects and scales the controls, so they must exist by then.
analog_form::analog_form(QWidget* parent) : BlockDialog(kAnalogSpec, parent) {
    Build();
    LoadFrame();
}

void analog_form::Build() {
    // Controls built only under this flag stay null in the other edition, and later code tests
    // those pointers instead of the edition.
    const bool telvik = Series().hasSignedAnalogReference;
    constexpr auto group = &TaggedFrame;
    auto combo = [](QWidget* parent, const char* name, double l, double t, double w) {
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        PlaceTwips(c, l, t, w, 345);
        return c;
    };
    auto label = [](QWidget* parent, const char* name, const QString& text, double l, double t, double w) {
        auto* x = new QLabel(text, parent);
        x->setObjectName(name);
        PlaceTwips(x, l, t, w, 300);
        return x;
    };

    BuildBlockList("Combo4", "A%1", 1200);
    BuildLocked(1680, "Option1_0", "Option1_1");
    BuildUsedBox("Check1", 4920, 3360);

    fraSelection = group(this, "fraSelection", 4001, 120, 840, 4680, 1500);
    lblF1 = label(fraSelection, "lblF1", "323", 240, 300, 1380);
    lblOp = label(fraSelection, "lblOp", "322", 1800, 300, 900);
    lblF2 = label(fraSelection, "lblF2", "324", 2880, 300, 1560);
    for (auto [l, tag] : {std::pair{lblF1, 323}, std::pair{lblOp, 322}, std::pair{lblF2, 324}}) {
        SetTag(l, tag);
        l->setAlignment(Qt::AlignCenter);
    }
    Combo1 = combo(fraSelection, "Combo1", 240, 660, 1380);
    Combo3 = combo(fraSelection, "Combo3", 1800, 660, 900);
    Combo2 = combo(fraSelection, "Combo2", 2880, 660, 1560);
    // VREF takes row 0, so a channel sits one row lower here than in Combo1: channel 2 is row 2 in
    // Combo1 and row 3 in Combo2. The "+ 1" and "- 1" on these indexes elsewhere rest on this.
    Combo2->addItem("VREF");
    for (int c = 0; c < 8; ++c) {
        Combo1->addItem(ToQ(AnalogChannelText(c)));
        Combo2->addItem(ToQ(AnalogChannelText(c)));
    }
    for (int op = 0; op < 6; ++op) Combo3->addItem(AnalogOperatorText(op));
    lblF1->setBuddy(Combo1);
    lblOp->setBuddy(Combo3);
    lblF2->setBuddy(Combo2);
    if (telvik) {
        lblHysteresisCaption = label(fraSelection, "lblHysteresisCaption", "Hysteresis value", 240, 1110, 1800);
        lblHysteresis = label(fraSelection, "lblHysteresis", "", 2100, 1110, 1500);
    }

    fraReference = group(this, "fraReference", 4002, 4920, 840, 3360, 1500);
    lblReference = label(fraReference, "lblReference", "Reference Count", 120, 300, 1740);
    Text1 = new SignedNumberBox(telvik, fraReference);
    Text1->setObjectName("Text1");
    // Six characters hold "-32768", four hold "9999".
    Text1->setMaxLength(telvik ? 6 : 4);
    PlaceTwips(Text1, 1920, 270, telvik ? 900 : 1140, 345);
    if (telvik) {
        UpDown1 = new UpDownControl(Text1, -32768, 32767, fraReference);
        UpDown1->setObjectName("UpDown1");
        PlaceTwips(UpDown1, 2820, 270, 240, 345);
        lblDecimalPoint = label(fraReference, "lblDecimalPoint", "Decimal Point", 120, 720, 1740);
        cboDecimalPos = combo(fraReference, "cboDecimalPos", 1920, 690, 1140);
        // Row number and number of decimals are the same, which lets Decimals() return the index
        // itself.
        for (int d = 0; d <= 4; ++d) cboDecimalPos->addItem(QString::number(d));
        lblDisplayValue = label(fraReference, "lblDisplayValue", "", 1920, 1110, 1140);
        lblDisplayValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    BuildComment("Text20", 2460, 8160);
    // Placed at the same top as the comment frame; SetUpForRun hides that one when this one shows.
    QGroupBox* live = BuildStatusFrame("analog_running", 2460, 8160, 1260, false);
    for (int i = 0; i < 2; ++i) {
        auto* l = new QLabel(live);
        l->setObjectName(QString("Label3_%1").arg(i));
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet("color: blue; background: white;");
        PlaceTwips(l, 240 + 3960 * i, 300, 3720, 360);
        Label3[i] = l;
        Label5[i] = label(live, i == 0 ? "Label5_0" : "Label5_1", "4104", 240 + 3600 * i, 690, 1200);
        SetTag(Label5[i], 4104);
        Label5[i]->hide();
    }
    Label4 = label(live, "Label4", "", 240, 810, 5000);

    // The buttons sit below whichever frame is visible: the comment frame ends at 2460 + 780 =
    // 3240, the status frame at 2460 + 1260 = 3720.
    const double buttons = running() ? 3900 : 3420;
    BuildButtons("Command2", 5760, "Command1", 7080, buttons, 1200);
    PlaceTwips(this, 0, 0, 8400, buttons + 600);

    // Connected after the lists are filled, because adding the first item already changes the
    // current index and would call ListChosen on a half-built dialog.
    for (QComboBox* list : {Combo1, Combo2, Combo3}) {
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, list] { ListChosen(list); });
        list->installEventFilter(this);
    }
    if (cboDecimalPos) {
        // While running, a new number of decimals only enables Update; the display value follows
        // in AfterSave, once the change is stored.
        connect(cboDecimalPos, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
            MarkModified();
            if (filling_) return;
            if (running())
                EnableUpdate(true);
            else
                ShowDisplayValue();
        });
    }
    connect(Text1, &QLineEdit::textChanged, this, [this] { ReferenceChanged(); });
    OnLeavingBox(Text1, this, [this] { ReferenceLeft(); });
    // At a limit, such as a step up from 32767, the text stays the same and textChanged is silent;
    // this signal still refreshes the display value.
    if (UpDown1) connect(UpDown1, &UpDownControl::changed, this, [this] { ShowDisplayValue(); });
}

bool analog_form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == Combo1 || watched == Combo2 || watched == Combo3)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Printable keys, the space included, are swallowed. Arrow keys carry no printable text
        // and Ctrl or Alt combinations are let through, so the lists can still be worked from the
        // keyboard.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true;
    }
    return BlockDialogFrame::eventFilter(watched, event);
}

// The flags byte also carries the decimals in its top three bits (see ShowAnalogValues), so
// whoever writes through this reference must change the lock bit alone.
uint8_t& analog_form::LockByte() { return gbytAnalogParams[CurrentBlock()][kAnalogFlags]; }
std::string& analog_form::Comment() { return gstrAnalogComments[CurrentBlock()]; }

// Gives 0 both when the edition has no decimals list and when nothing is selected (index -1).
int analog_form::Decimals() const {
    return cboDecimalPos && cboDecimalPos->currentIndex() > 0 ? cboDecimalPos->currentIndex() : 0;
}

void analog_form::SetReferenceText(const QString& text) {
    // Setting an equal text would still move the cursor and drop the selection, so it is skipped.
    if (Text1->text() != text) Text1->setText(text);
}

// Runs for user choices and for those ShowBlock makes. Marks made during filling do no harm,
// because the frame sets bytModified back to 0 after it has shown a block.
void analog_form::ListChosen(QComboBox* list) {
    if (list == Combo2) fraReference->setVisible(Combo2->currentIndex() == kVrefListIndex);
    if (filling_) {
        MarkModified();
        if (list == Combo1) ShowHysterisisVal();
        return;
    }
    if (!running()) {
        MarkModified();
        if (list == Combo1) ShowHysterisisVal();
        return;
    }
    // While running: naming F1's channel as F2 disables Update; any other choice enables it.
    if (Combo2->currentIndex() == Combo1->currentIndex() + 1) {
        // This choice is not marked as a modification. CheckOk tests for equal channels only while
        // editing, so during a run the disabled button is what holds such a choice back.
        EnableUpdate(false);
    } else {
        EnableUpdate(true);
        MarkModified();
    }
    // The box stays closed for a locked block and for a channel as F2, the same rule SetUpForRun
    // applies at the start.
    if (list == Combo2) Text1->setEnabled(Combo2->currentIndex() == kVrefListIndex && Unlocked());
}

void analog_form::ReferenceChanged() {
    MarkModified();
    // Filling the dialog during a run must leave Update disabled until the user changes something.
    if (running() && !filling_) EnableUpdate(true);
    // A value comes back only when the text has to be replaced. Setting it fires textChanged and
    // enters this method again, and that inner call refreshes the display.
    if (const auto limited = ReferenceAfterChange(FromQ(Text1->text()))) {
        SetReferenceText(ToQ(*limited));
        return;  // the change of the text shows the display value
    }
    ShowDisplayValue();
}

void analog_form::ReferenceLeft() {
    // If this changes the text, ReferenceChanged runs as well; the call below covers the case
    // where the text was already in its final form.
    SetReferenceText(ToQ(ReferenceAfterLeave(FromQ(Text1->text()))));
    ShowDisplayValue();
}

void analog_form::ShowDisplayValue() {
    if (!lblDisplayValue) return;
    SetLabelText(lblDisplayValue, ToQ(ReferenceDisplay(FromQ(Text1->text()), Decimals())));
}

void analog_form::ShowBlock() {
    // From here to the reset below, the signals of the controls count as the program's own
    // changes.
    filling_ = true;
    const int n = CurrentBlock();
    const AnalogFields f = DecodeAnalog(gbytAnalogParams[n]);
    if (cboDecimalPos) cboDecimalPos->setCurrentIndex(f.decimals);
    // The unsigned edition shows the number in the same form the box takes when it is left.
    Text1->setText(Series().hasSignedAnalogReference ? QString::number(f.reference)
                                                     : ToQ(ReferenceAfterLeave(std::to_string(f.reference))));
    Combo1->setCurrentIndex(f.f1);
    // A stored operator outside the six list rows is shown as the first one.
    Combo3->setCurrentIndex(f.op >= 0 && f.op < 6 ? f.op : 0);
    Combo2->setCurrentIndex(f.f2List);
    // Set directly, because a list whose index does not change sends no signal and ListChosen
    // would not run.
    fraReference->setVisible(f.f2List == kVrefListIndex);
    // Two blocks may share a reference but differ in decimals; then the text does not change and
    // only this call updates the display value.
    ShowDisplayValue();
    ShowHysterisisVal();
    filling_ = false;
}

// Looks at the three contact positions of each rung. The kind and the number lie in separate
// cells, and both must match; a plain and an inverted contact count alike.
bool analog_form::UsedInProgram(int block) const {
    for (int rung = 0; rung < kRungCount; ++rung)
        for (int p = 0; p < 3; ++p) {
            const int16_t kind = gintLadderCells[CellIndex(rung, kContactKindColumn[p])];
            if ((kind == kKindAnalogA || kind == kKindAnalogA + kInvertedOffset) &&
                gintLadderCells[CellIndex(rung, kContactNumberColumn[p])] == NumberCellOf(block))
                return true;
        }
    return false;
}

// Called by the frame after the block has been shown, so the list and the lock buttons already
// hold its values.
void analog_form::SetUpForRun() {
    const bool unlocked = Unlocked();
    const bool vref = Combo2->currentIndex() == kVrefListIndex;
    fraReference->setVisible(vref);
    Text1->setEnabled(vref && unlocked);
    for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Combo3)})
        w->setEnabled(unlocked);
    // A locked block cannot be changed while running: its decimal places neither.
    if (cboDecimalPos) cboDecimalPos->setEnabled(unlocked);
    if (UpDown1) UpDown1->setEnabled(vref && unlocked);
    fraComment->hide();
}

void analog_form::ShowHysterisisVal() {
    if (!lblHysteresis) return;
    // The channel is in bits 1 to 3 of the stored selection byte: 10 / 2 = 5, and 5 % 8 = 5, so
    // channel 5.
    const int c = (gbytAnalogParams[CurrentBlock()][kAnalogSelection] / 2) % 8;
    // Capped at 4, the largest number of decimals the dialog offers.
    const int d = std::min<int>(gbytAnalogScaling[c][kScalingDecimals], 4);
    float h = 0;
    try {
        // A scale that cannot be read is reported by the live values, once; here it shows 0.
        CheckAnalogScalingForScan(static_cast<int16_t>(c));
        h = AnalogHysteresis(static_cast<int16_t>(c), d);
    } catch (const ScanError&) {
        h = 0;
    }
    SetLabelText(lblHysteresis, ToQ(HysteresisText(h, FromQ(Separator()))));
}

bool analog_form::CheckSameScalingValues() {
    // F2's row is turned back into a channel number by taking off the VREF row.
    const auto same = SameScaling(Combo1->currentIndex(), Combo2->currentIndex() - 1);
    // No result means the comparison itself failed. After the message it counts as a mismatch, so
    // CheckOk goes on to its scaling question.
    if (!same) {
        MsgBox("Overflow", MsgButtons::Ok, MsgIcon::None, kApplicationTitle);
        return false;
    }
    return *same;
}

bool analog_form::CheckVRefScalingValues() {
    // Compares F1's scaling with the decimals chosen for the reference. An empty result is handled
    // as in CheckSameScalingValues.
    const auto same = ReferenceScalingMatches(Combo1->currentIndex(), Decimals());
    if (!same) {
        MsgBox("Subscript out of range", MsgButtons::Ok, MsgIcon::None, kApplicationTitle);
        return false;
    }
    return *same;
}

bool analog_form::CheckExtensionModule(int which) {
    // With VREF chosen as F2 this yields -1, which is passed on as it is.
    const int channel = which == 0 ? Combo1->currentIndex() : Combo2->currentIndex() - 1;
    const int refusal = ModuleRefusal(channel);
    if (refusal == 0) return true;
    static const char* const kTexts[3] = {"Extension module A is not selected. Hence its features cannot be used.",
                                          "Extension module B is not selected. Hence its features cannot be used.",
                                          "Extension module C is not selected. Hence its features cannot be used."};
    // The refusal doubles as a text number and as the index of the fallback: 4217 - 4216 = 1 picks
    // the text for module B. The array covers 4216 to 4218.
    Info(Text(refusal, kTexts[refusal - 4216]));
    return false;
}

// Judges the input as typed, before any leave rule has run. A false keeps the dialog open with
// nothing stored.
bool analog_form::CheckOk() {
    if (Series().hasSignedAnalogReference) {
        // Must come before the text is rewritten as a number further down, which would hide a
        // misplaced minus from this test.
        if (!IsValidMinusSign(FromQ(Text1->text()))) {
            Info("Please Eneter Valid Reference Count");
            return false;
        }
        // No selection (-1) is treated as VREF, matching what StoreBlock writes in that case.
        const bool same =
            Combo2->currentIndex() <= kVrefListIndex ? CheckVRefScalingValues() : CheckSameScalingValues();
        if (!same) {
            const std::string warning = ScalingWarningText(FromQ(Combo1->currentText()), FromQ(Combo2->currentText()));
            // A scaling mismatch is only a warning: Yes carries on with the remaining checks.
            if (MsgBoxWithHelp(warning, MsgButtons::YesNo, MsgIcon::Exclamation, kApplicationTitle, kHelpTopic) !=
                MsgAnswer::Yes)
                return false;
        }
        SetReferenceText(QString::number(LeadingValue(FromQ(Text1->text()))));
    }
    if (!CheckExtensionModule(0) || !CheckExtensionModule(1)) return false;
    if (!running() && Combo2->currentIndex() == Combo1->currentIndex() + 1) {
        Info(Text(4215, "The compare function is not allowed for same analog input."));
        return false;
    }
    return true;
}

// Tells the user the reason itself, through the message of the failing module check.
bool analog_form::CanStore() { return CheckExtensionModule(0) && CheckExtensionModule(1); }

bool analog_form::BeforeSwitch() {
    // The question is asked here so that a store the module check refuses keeps the edits and
    // the block; a No drops the edits without marking the program modified.
    if (bytModified != 1) return true;
    // The current block is still the old one here, because the frame moves it only after this
    // method returns true.
    const QString question = Text(4214, "Save Analog Function") + QString::number(CurrentBlock() + 1) + " ?";
    if (MsgBox(FromQ(question), MsgButtons::YesNo, MsgIcon::None, kApplicationTitle) == MsgAnswer::Yes) {
        // The false makes the frame set its list back to the block shown.
        if (!CanStore()) return false;
        SaveParams();
    }
    // Cleared after Yes and No alike, so the frame does not ask its own question a second time.
    bytModified = 0;
    return true;
}

void analog_form::Normalise() {
    // The reference within the edition's limits (Mardun in its "0000" form) before every save.
    const bool was = filling_;
    filling_ = true;
    const std::string text = FromQ(Text1->text());
    if (Series().hasSignedAnalogReference) {
        if (const auto limited = ReferenceAfterChange(text)) SetReferenceText(ToQ(*limited));
    } else {
        SetReferenceText(ToQ(ReferenceAfterLeave(text)));
    }
    filling_ = was;
}

void analog_form::StoreBlock() {
    AnalogFields f;
    // A list without a selection stores its first row; for F2 that is VREF.
    f.f1 = Combo1->currentIndex() < 0 ? 0 : Combo1->currentIndex();
    f.f2List = Combo2->currentIndex() < 0 ? kVrefListIndex : Combo2->currentIndex();
    f.op = Combo3->currentIndex() < 0 ? 0 : Combo3->currentIndex();
    f.reference = ReferenceToStore(FromQ(Text1->text()));
    f.decimals = Decimals();
    // The frame has already written the lock bit into this row when it calls StoreBlock.
    EncodeAnalog(f, gbytAnalogParams[CurrentBlock()]);
}

void analog_form::AfterSave() {
    // Shows the new values at once instead of waiting for the next scan.
    if (running() && Series().hasSignedAnalogReference) {
        ShowDisplayValue();
        ShowAnalogValues();
    }
}

void analog_form::UpdateFieldsInRunTime() {
    if (Series().hasAnalogScaling) {
        ShowAnalogValues();
        ShowHysterisisVal();
    } else {
        // The Mardun view reads the lists and the box.
        auto raw = [](int c) { return ToQ(ZeroPadded(std::max<int>(0, gintAnalogInputs[c & 7]), 4)); };
        // Negative inputs read as 0 and the number is padded to four digits: 57 becomes "0057".
        // The index is masked to the eight channels.
        SetLabelText(Label3[0], Combo1->currentText() + " = " + raw(std::max(0, Combo1->currentIndex())));
        if (Combo2->currentIndex() > kVrefListIndex)
            SetLabelText(Label3[1], Combo2->currentText() + " = " + raw(Combo2->currentIndex() - 1));
        else
            SetLabelText(Label3[1], "Vref = " + Text1->text());
    }
    ShowOutputStatus();
}

// Reads the stored row, not the controls, so a choice not yet confirmed with Update does not show
// here.
void analog_form::ShowAnalogValues() {
    const uint8_t* row = gbytAnalogParams[CurrentBlock()];
    const int c1 = (row[kAnalogSelection] / 2) % 8;
    // The upper four bits select F2: 0 to 7 are channels, 8 and above the reference. A byte of 132
    // gives F1 = 66 % 8 = 2 and F2 = 8, the reference.
    const int code2 = (row[kAnalogSelection] / 16) % 16;
    std::string fault;
    SetLabelText(Label3[0], ToQ(ScaledChannelText(c1, &fault)));
    if (code2 < 8) {
        SetLabelText(Label3[1], ToQ(ScaledChannelText(code2, &fault)));
    } else {
        // The magnitude spans two bytes, so high 1 and low 44 give 300; the sign has a byte of its
        // own and the decimals are the top three bits of the flags.
        SetLabelText(Label3[1], "Vref = " + ToQ(ReferenceLiveText(row[kAnalogHigh] * 256 + row[kAnalogLow],
                                                                  std::min(row[kAnalogFlags] >> 5, 4),
                                                                  row[kAnalogSign] == kMinusCode)));
    }
    // A scale that cannot be read is told once, not after every scan.
    if (!fault.empty() && !scalingReported_) {
        // Set before the box opens, so a refresh arriving while it is up does not open another.
        scalingReported_ = true;
        MsgBox(fault, MsgButtons::Ok, MsgIcon::Exclamation, kApplicationTitle);
    }
}

void analog_form::ShowOutputStatus() {
    // Any value other than 1 shows as not active.
    const bool on = gintOperandImage[kOperandBaseA + CurrentBlock()] == 1;
    SetLabelText(Label4, on ? Text(4168, "Output: Active") : Text(4169, "Output: Not Active"));
}

}  // namespace lumora
