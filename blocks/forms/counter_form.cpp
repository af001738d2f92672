/*
 * Edits one counter: its preset, the retentive flag and, in a series with counter scaling, the
 * decimal position, the number of pulses and the display units. The row of gbytCounterParams keeps
 * each number as five single-digit bytes; ShowBlock turns them into text and StoreBlock writes
 * them back. With scaling the preset is split over two boxes that share the five digits, so a new
 * decimal position means new box lengths and a new split. On a save, CheckOk judges the typed
 * values before Normalise and StoreBlock work on them. During a run UpdateFieldsInRunTime shows
 * the value, the output and the three input lines.
 */
#include "blocks/forms/counter_form.h"

#include "platform/qt/qt_services.h"
#include "blocks/block_state.h"
#include "blocks/ladder_use.h"
#include "blocks/number_text.h"
#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "widgets/design.h"
#include "simulation/run_tables.h"
#include "simulation/sim_reset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace lumora {

namespace {

// The closing true makes a coil of the counter count as a use, unlike for compare blocks.
const BlockFrameSpec kCounterSpec{
    "counter_form", 4045,          "",  HelpTopic::Counters, 4221, &gblnCounterFormOpen, &gintCurCounter,
    kCounterCount,  kKindCounterC, true};

std::string S(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

counter_form::counter_form(QWidget* parent) : BlockDialog(kCounterSpec, parent) {
    Build();
    LoadFrame();
}

// The scaling controls are built in every series and only hidden where scaling is missing, so the
// pointers to them stay valid for the other methods.
void counter_form::Build() {
    const bool scaling = Series().hasCounterScaling;
    constexpr auto group = &TaggedFrame;
    auto label = [](QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h) {
        auto* x = new QLabel(text, parent);
        x->setObjectName(name);
        PlaceTwips(x, l, t, w, h);
        return x;
    };
    BuildBlockList("Combo1", "C%1", 1200);
    BuildLocked(1680, "Option1_0", "Option1_1");
    BuildUsedBox("Check1_3", 4320, 3000);

    fraInputStatus = group(this, "fraInputStatus", 4112, 120, 840, 3600, 1260);
    // Same order as the coils in ShowBlock: count, reset, direction. The boxes are disabled
    // because they report what the ladder contains.
    const int tags[3] = {4046, 4113, 4023};
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(QString::number(tags[i]), fraInputStatus);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        SetTag(Check1[i], tags[i]);
        Check1[i]->setEnabled(false);
        PlaceTwips(Check1[i], 240, 270 + 300 * i, 3240, 300);
    }

    fraSetPoint = group(this, "fraSetPoint", 4047, 3840, 840, 4440, 1260);
    Text1 = new NumericBox(fraSetPoint);
    Text1->setObjectName("Text1");
    Text1->setAlignment(Qt::AlignRight);
    PlaceTwips(Text1, 240, 330, 1200, 345);
    // The decimal point, drawn as a dot in the gap between the whole part, which ends at 1440
    // twips, and the decimals box, which starts at 1650.
    Shape1 = new QLabel(fraSetPoint);
    Shape1->setObjectName("Shape1");
    Shape1->setStyleSheet("background: black; border-radius: 3px;");
    PlaceTwips(Shape1, 1500, 570, 90, 90);
    txtSPFlotVal = new NumericBox(fraSetPoint);
    txtSPFlotVal->setObjectName("txtSPFlotVal");
    PlaceTwips(txtSPFlotVal, 1650, 330, 900, 345);
    chkRetentive = new QCheckBox("4114", fraSetPoint);
    chkRetentive->setObjectName("chkRetentive");
    SetTag(chkRetentive, 4114);
    PlaceTwips(chkRetentive, 240, 810, 3000, 300);

    double y = 2220;
    fraScaling = group(this, "fraScaling", 0, 120, y, 8160, 1260);
    fraScaling->setTitle("Counter Scaling");
    Label1 = label(fraScaling, "Label1", "Desired Display Units", 240, 330, 2520, 300);
    txtDesireUnit = new NumericBox(fraScaling);
    txtDesireUnit->setObjectName("txtDesireUnit");
    txtDesireUnit->setMaxLength(5);
    txtDesireUnit->setText("1");
    PlaceTwips(txtDesireUnit, 2820, 300, 1000, 345);
    Label5 = label(fraScaling, "Label5", "Number of Pulses", 240, 750, 2520, 300);
    txtNumOfPulse = new NumericBox(fraScaling);
    txtNumOfPulse->setObjectName("txtNumOfPulse");
    txtNumOfPulse->setMaxLength(5);
    txtNumOfPulse->setText("1");
    PlaceTwips(txtNumOfPulse, 2820, 720, 1000, 345);
    Label6 = label(fraScaling, "Label6", "Decimal Point Position", 4080, 330, 2700, 300);
    cboDecimalPos = new QComboBox(fraScaling);
    cboDecimalPos->setObjectName("cboDecimalPos");
    for (int i = 0; i <= 4; ++i) cboDecimalPos->addItem(QString::number(i));
    PlaceTwips(cboDecimalPos, 6840, 300, 960, 345);
    if (scaling) {
        // Moves what follows below the scaling frame, from 2220 to 3600. Without scaling the
        // comment takes that frame's place.
        y += 1380;
    } else {
        fraScaling->hide();
        Shape1->hide();
        txtSPFlotVal->hide();
        // One box holds all five digits here. With scaling, SetDecimalsBox sets the length
        // instead.
        Text1->setMaxLength(5);
    }

    BuildComment("Text2", y, 8160);
    // Opaque and in the same place as the comment frame, so it covers that frame during a run and
    // SetUpForRun need not hide it.
    QGroupBox* live = BuildStatusFrame("counter_running", y, 8160, 1260, true);
    Label4 = label(live, "Label4", "4048", 240, 330, 1560, 300);
    SetTag(Label4, 4048);
    Label3 = label(live, "Label3", "", 1860, 300, 1500, 360);
    Label3->setFrameShape(QFrame::Box);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setStyleSheet("color: blue; background: white;");
    Label2[3] = label(live, "Label2_3", "", 240, 780, 3300, 300);
    // The three input lines go in the right column; Label2[3], the output, sits under the value.
    // The temporary name lives until the call ends, and setObjectName keeps its own copy.
    for (int i = 0; i < 3; ++i)
        Label2[i] = label(live, QString("Label2_%1").arg(i).toUtf8().constData(), "", 3720, 270 + 300 * i, 4320, 300);

    // Leaves 120 twips under the 1260 high status frame or the 780 high comment. With scaling the
    // buttons land at 4980 during a run and at 4500 while editing.
    const double buttons = y + (running() ? 1380 : 900);
    BuildButtons("Command2", 5760, "Command1", 7080, buttons);
    PlaceTwips(this, 0, 0, 8400, buttons + 600);

    connect(chkRetentive, &QCheckBox::toggled, this, [this] { MarkModified(); });
    // activated fires for a user's choice only, so ShowBlock can set the position without a new
    // split. While editing, the set point is split again at once; during a run that waits for
    // AfterSave.
    connect(cboDecimalPos, qOverload<int>(&QComboBox::activated), this, [this] {
        MarkModified();
        if (!running())
            split_counter_preset();
        else
            EnableUpdate(true);
    });
    for (NumericBox* box : {Text1, txtSPFlotVal})
        connect(box, &QLineEdit::textChanged, this, [this] {
            MarkModified();
            EnableUpdate(true);
        });
    OnLeavingBox(Text1, this, [this] {
        if (Series().hasCounterScaling) {
            SetText(Text1, LeaveWholeBox(S(Text1), Decimals()));
        } else {
            // Caps the value at 99999 and pads it to five digits, so 42 becomes 00042.
            const int64_t v = BoxValue(S(Text1));
            SetText(Text1, v > 99999 ? "99999" : ZeroPadded(v, 5));
        }
    });
    OnLeavingBox(txtSPFlotVal, this, [this] { SetText(txtSPFlotVal, LeaveDecimalsBox(S(txtSPFlotVal), Decimals())); });
    for (NumericBox* box : {txtNumOfPulse, txtDesireUnit}) {
        connect(box, &QLineEdit::textChanged, this, [this, box] {
            MarkModified();
            // An edit that makes this box zero disables Update. CheckOk refuses zero with a
            // message only while editing.
            EnableUpdate(BoxValue(S(box)) != 0);
        });
        OnLeavingBox(box, this, [this, box] { SetText(box, LeaveScalingBox(S(box))); });
    }
}

// Skips equal text, because setText would clear the selection and the undo history and move the
// cursor.
void counter_form::SetText(QLineEdit* box, const std::string& text) {
    if (box->text() != ToQ(text)) box->setText(ToQ(text));
}

// Gives 0 without scaling or without a selection (index -1), so callers get a position from 0 to
// 4.
int counter_form::Decimals() const {
    if (!Series().hasCounterScaling) return 0;
    const int d = cboDecimalPos->currentIndex();
    return d < 0 ? 0 : d;
}

uint8_t& counter_form::LockByte() { return gbytCounterParams[CurrentBlock()][kCounterFlags]; }
std::string& counter_form::Comment() { return gstrCounterComments[CurrentBlock()]; }

// Divides the five preset digits between the boxes: with d = 2 the whole part takes three
// characters and the decimals two. With d = 0 the decimals box keeps a length of 1 but is
// disabled. setMaxLength cuts text that is too long, so callers must read the boxes before this
// call and fill them after it.
void counter_form::SetDecimalsBox(int d) {
    Text1->setMaxLength(5 - d);
    txtSPFlotVal->setMaxLength(d > 0 ? d : 1);
    txtSPFlotVal->setEnabled(d > 0);
    txtSPFlotVal->setStyleSheet(d > 0 ? "" : "background: palette(button);");
}

void counter_form::ShowBlock() {
    const int c = CurrentBlock();
    const uint8_t* row = gbytCounterParams[c];
    chkRetentive->setChecked(row[kCounterFlags] & kCounterFlagRetentive);
    std::string digits;
    // A stored byte above 9 is shown as 9, so the text holds digits only even when the row is
    // damaged.
    for (int i = 0; i < 5; ++i)
        digits.push_back(static_cast<char>('0' + (row[kCounterPreset + i] > 9 ? 9 : row[kCounterPreset + i])));
    if (Series().hasCounterScaling) {
        const int d = CounterDecimals(row[kCounterFlags]);
        cboDecimalPos->setCurrentIndex(d);
        // Must come before the texts are set: a block shown earlier with three decimals leaves
        // Text1 at two characters, which would cut a longer whole part.
        SetDecimalsBox(d);
        const SetPointBoxes b = SplitSetPoint(digits, d);
        Text1->setText(ToQ(b.whole));
        txtSPFlotVal->setText(ToQ(b.decimals));
        auto five = [&](int column) {
            std::string s;
            for (int i = 0; i < 5; ++i)
                s.push_back(static_cast<char>('0' + (row[column + i] > 9 ? 9 : row[column + i])));
            return ToQ(s);
        };
        txtNumOfPulse->setText(five(kCounterPulses));
        txtDesireUnit->setText(five(kCounterUnits));
    } else {
        Text1->setText(ToQ(digits));
    }
    // These come from the ladder and not from the counter's row, so StoreBlock does not write
    // them.
    Check1[0]->setChecked(BlockHasCoil(kKindCounterC, c, kCoilCount));
    Check1[1]->setChecked(BlockHasCoil(kKindCounterC, c, kCoilReset));
    Check1[2]->setChecked(BlockHasCoil(kKindCounterC, c, kCoilDirection));
}

// Splits the shown set point again for the chosen decimal position. It counts as an edit, which
// AfterSave has to undo.
void counter_form::split_counter_preset() {
    MarkModified();
    const int d = Decimals();
    // Taken before SetDecimalsBox shortens a box: going from 0 to 2 decimals cuts Text1 from five
    // characters to three, and the last two digits would be lost.
    const SetPointBoxes b = ResplitSetPoint({S(Text1), S(txtSPFlotVal)}, d);
    SetDecimalsBox(d);
    Text1->setText(ToQ(b.whole));
    txtSPFlotVal->setText(ToQ(b.decimals));
}

// True when the pulses, units and decimal position go together, and in a series without scaling.
// Otherwise it shows the message and changes nothing; BeforeSwitch and CheckOk then bring the
// stored values back.
bool counter_form::check_counter_pulses() {
    if (!Series().hasCounterScaling) return true;
    if (CounterPulsesAcceptable(cboDecimalPos->currentIndex() >= 0, Decimals(), S(txtDesireUnit), S(txtNumOfPulse)))
        return true;
    MsgBox(Text(112,
                "For Desired Display Unit value One and Decimal Point Position value Zero, Number Of Pulses can "
                "not be greater than 42950.")
               .toStdString(),
           MsgButtons::Ok, MsgIcon::Exclamation, kApplicationTitle);
    return false;
}

bool counter_form::BeforeSwitch() {
    // Only the pulse limit can refuse a switch here; the caps and zero tests belong to CheckOk.
    if (check_counter_pulses()) return true;
    // Refused: the counter shown comes back as stored, and the list goes back to it.
    ShowStoredBlock();
    return false;
}

bool counter_form::CheckOk() {
    if (!Series().hasCounterScaling) return true;
    // A refused pulse limit shows the counter as stored again: nothing of the refused edit
    // stays on screen as if it were the counter's value.
    if (!check_counter_pulses()) {
        ShowStoredBlock();
        return false;
    }
    // Five characters allow up to 99999, but the stored value is capped at 65535, the largest
    // 16-bit number; 70000 becomes 65535 without a message.
    if (BoxValue(S(txtNumOfPulse)) > 65535) txtNumOfPulse->setText("65535");
    if (BoxValue(S(txtDesireUnit)) > 65535) txtDesireUnit->setText("65535");
    // A zero is refused only while editing. Unlike a refused pulse limit, it leaves the typed
    // values in the boxes for the user to correct.
    if (!running()) {
        if (BoxValue(S(txtNumOfPulse)) == 0) {
            MsgBox("Number of Pulses value of counter should not be zero", MsgButtons::Ok, MsgIcon::Information,
                   kApplicationTitle);
            return false;
        }
        if (BoxValue(S(txtDesireUnit)) == 0) {
            MsgBox("Desired Display Units value of counter should not be zero", MsgButtons::Ok, MsgIcon::Information,
                   kApplicationTitle);
            return false;
        }
    }
    return true;
}

void counter_form::Normalise() {
    // What the user sees is what is stored: the set point's boxes get their leave rules first.
    if (Series().hasCounterScaling) {
        const SetPointBoxes n = NormaliseSetPoint({S(Text1), S(txtSPFlotVal)}, Decimals());
        SetText(Text1, n.whole);
        // Without decimals the second box is disabled and its text is left alone.
        if (Decimals() > 0) SetText(txtSPFlotVal, n.decimals);
    }
}

void counter_form::StoreBlock() {
    const int c = CurrentBlock();
    uint8_t* row = gbytCounterParams[c];
    const bool retentive = chkRetentive->isChecked();
    // Changing the retentive choice while editing clears the counter's run value. The comparison
    // needs the old flag, so it must come before the flags are written below.
    if (retentive != ((row[kCounterFlags] & kCounterFlagRetentive) != 0) && !running()) CounterRunState.Value[c] = 0;
    uint8_t flags = row[kCounterFlags];
    // The top three bits hold the decimal position and the low five are kept: flags 0x45 with 3
    // decimals give 0x05 | 0x60 = 0x65. The lock bit is among those kept.
    if (Series().hasCounterScaling) flags = static_cast<uint8_t>((flags & 0x1F) | (Decimals() << 5));
    flags = static_cast<uint8_t>(retentive ? flags | kCounterFlagRetentive : flags & ~kCounterFlagRetentive);
    row[kCounterFlags] = flags;
    uint8_t digits[5];
    if (Series().hasCounterScaling) {
        // If a text does not convert to digits, the row keeps its earlier ones; the same goes for
        // the pulses and the units.
        if (DigitsOfText(SetPointDigitsToStore({S(Text1), S(txtSPFlotVal)}), digits))
            for (int i = 0; i < 5; ++i) row[kCounterPreset + i] = digits[i];
        if (DigitsOfText(ScalingDigitsToStore(S(txtNumOfPulse)), digits))
            for (int i = 0; i < 5; ++i) row[kCounterPulses + i] = digits[i];
        if (DigitsOfText(ScalingDigitsToStore(S(txtDesireUnit)), digits))
            for (int i = 0; i < 5; ++i) row[kCounterUnits + i] = digits[i];
    } else {
        // The leave rule's cap and padding are applied again, so 42 is stored as the digits 0, 0,
        // 0, 4, 2.
        const int64_t v = BoxValue(S(Text1));
        if (DigitsOfText(ZeroPadded(v > 99999 ? 99999 : v, 5), digits))
            for (int i = 0; i < 5; ++i) row[kCounterPreset + i] = digits[i];
    }
}

void counter_form::AfterSave() {
    if (!running()) return;
    ConvertCounterPresets();
    if (Series().hasCounterScaling) {
        // split_counter_preset marks the dialog as modified, but here it only redraws what was
        // just saved, so the earlier state is put back.
        const bool was = bytModified;
        split_counter_preset();
        bytModified = was;
    }
}

void counter_form::SetUpForRun() {
    const bool unlocked = Unlocked();
    for (QWidget* w : {static_cast<QWidget*>(Text1), static_cast<QWidget*>(txtNumOfPulse),
                       static_cast<QWidget*>(txtDesireUnit), static_cast<QWidget*>(cboDecimalPos)})
        w->setEnabled(unlocked);
    // The decimals box needs both an unlocked counter and at least one decimal; the retentive
    // choice and the comment stay disabled for the whole run.
    txtSPFlotVal->setEnabled(unlocked && Decimals() > 0);
    chkRetentive->setEnabled(false);
    fraComment->setEnabled(false);
}

void counter_form::UpdateFieldsInRunTime() {
    const int c = CurrentBlock();
    // Taken from the stored flags and not from the list, so a position chosen but not yet updated
    // does not move the point in the live value.
    const int d = CounterDecimals(gbytCounterParams[c][kCounterFlags]);
    SetLabelText(Label3, ToQ(CounterValueText(CounterRunState.Value[c], d, Series().hasCounterScaling)));
    SetLabelText(Label2[3], gintOperandImage[kOperandBaseC + c] == 1 ? Text(4168, "Output: Active")
                                                                     : Text(4169, "Output: Not Active"));
    // Picks one of three texts for an input. kNoLine means that the coil is not connected and is
    // tested first, so LineOn is asked only about a real line.
    auto line = [](int16_t g, int u, const char* ue, int a, const char* ae, int n, const char* ne) {
        if (g == kNoLine) return Text(u, ue);
        return LineOn(g) ? Text(a, ae) : Text(n, ne);
    };
    SetLabelText(Label2[0],
                 line(CoilTables.CC[c], 4172, "Count: Unconnected", 4170, "Count: Active", 4171, "Count: Not Active"));
    SetLabelText(Label2[1],
                 line(CoilTables.RC[c], 4175, "Reset: Unconnected", 4173, "Reset: Active", 4174, "Reset: Not Active"));
    // An active direction input means counting down, an inactive one counting up.
    SetLabelText(Label2[2], line(CoilTables.DC[c], 4178, "Direction: Unconnected", 4176, "Direction: Active (down)",
                                 4177, "Direction: Not Active (up)"));
}

}  // namespace lumora
