/*
 * Shows one hour meter at a time and writes its settings back to the row of gbytHourMeterParams
 * that CurrentBlock selects. Build creates the widgets once. ShowBlock fills them from the row,
 * and StoreBlock packs the time base and the five preset digits into it again. In between, a
 * change of time base or preset text runs through Option2_Click and Text1_Change, which leave the
 * arithmetic to the meter rules and put the corrected text back into the box. During a run
 * RefreshRunning reads the accumulated seconds and the coil tables and changes only the live
 * frames.
 */
#include "blocks/forms/hour_meter_frm.h"

#include "platform/qt/qt_services.h"
#include "blocks/block_state.h"
#include "blocks/ladder_use.h"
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

// The frame receives the addresses of the open flag and of the current meter number, so both are
// shared globals. The live refresh outside this class reads the same two to decide whether to
// refresh, and which meter.
const BlockFrameSpec kMeterSpec{"HourMeterFrm",
                                0,
                                "Hour Meter",
                                HelpTopic::HourMeters,
                                4304,
                                &gblnHourMeterFormOpen,
                                &gintCurHourMeter,
                                kHourMeterCount,
                                kKindHourMeterH,
                                true};

}  // namespace

// Build has to come first: ShowBlock, SetUpForRun and the other overrides use the widgets without
// testing for null.
HourMeterFrm::HourMeterFrm(QWidget* parent) : BlockDialog(kMeterSpec, parent) {
    Build();
    LoadFrame();
}

// Text1 holds the preset at 0, the operate time at 1 and the maintenance time at 2. Option2 holds
// the selectable time bases at 0 to 2 and the read-only copies of the live frames at 3 to 8.
void HourMeterFrm::Build() {
    constexpr auto group = &TaggedFrame;
    auto box = [](QWidget* parent, int index, double l, double t, bool display) {
        // The preset box and the two read-only boxes of the live frames.
        auto* b = new NumericBox(parent);
        b->setObjectName(QString("Text1_%1").arg(index));
        b->setSeparators(".,");
        if (display) {
            b->setReadOnly(true);
            b->setMaxLength(10);
            b->setStyleSheet("color: blue; background: white;");
            b->setAlignment(Qt::AlignCenter);
        }
        PlaceTwips(b, l, t, 1200, 345);
        return b;
    };
    BuildBlockList("Combo1", "H%1", 1200);
    BuildLocked(1680, "Option1_0", "Option1_1");
    BuildUsedBox("Check1_2", 4320, 3000);

    fraSetPoint = group(this, "fraSetPoint", 4047, 120, 840, 5760, 1560);
    const char* bases[3] = {"36 Sec.", "6 Min.", "1 Hr."};
    const char* notes[3] = {"( 36 Sec. equal to 0.01 count )", "( 6 Min. equal to 0.1 count )",
                            "( 1 Hr. equal to 1 count )"};
    for (int i = 0; i < 3; ++i) {
        Option2[i] = new QRadioButton(bases[i], fraSetPoint);
        Option2[i]->setObjectName(QString("Option2_%1").arg(i));
        PlaceTwips(Option2[i], 240, 300 + 390 * i, 1140, 300);
        lblNote[i] = new QLabel(notes[i], fraSetPoint);
        lblNote[i]->setObjectName(QString("lblNote_%1").arg(i));
        PlaceTwips(lblNote[i], 1440, 300 + 390 * i, 2760, 300);
    }
    Text1[0] = box(fraSetPoint, 0, 4320, 660, false);
    Text1[0]->setMaxLength(6);
    Text1[0]->setAlignment(Qt::AlignRight);

    fraInputStatus = group(this, "fraInputStatus", 4112, 6000, 840, 2520, 1560);
    const int tags[4] = {0, 4113, 0, 4315};
    // Index 2 is left out because that name belongs to the used box built above, so Check1[2] is
    // not set here. Box 3 moves up into the free third row: 300 + 390 * 2 = 1080 twips.
    for (int i : {0, 1, 3}) {
        Check1[i] = new QCheckBox(i == 0 ? QString("Enable") : QString::number(tags[i]), fraInputStatus);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        if (tags[i]) SetTag(Check1[i], tags[i]);
        // The boxes only mirror which coils the ladder contains, so the user cannot change them.
        Check1[i]->setEnabled(false);
        PlaceTwips(Check1[i], 240, 300 + 390 * (i == 3 ? 2 : i), 2160, 300);
    }

    BuildComment("Text2", 2520, 8400);

    QGroupBox* live = BuildStatusFrame("HourCounter_running", 2520, 8400, 1680, true);
    fraMaintenance = group(live, "fraMaintenance", 4316, 120, 270, 2760, 1260);
    fraOperate = group(live, "fraOperate", 4317, 3000, 270, 2760, 1260);
    Text1[2] = box(fraMaintenance, 2, 240, 300, true);
    Text1[1] = box(fraOperate, 1, 240, 300, true);
    for (int k = 0; k < 3; ++k) {
        // Operate Time: 3, 5, 7; Maintenance Time: 4, 6, 8.
        for (int frame = 0; frame < 2; ++frame) {
            // Odd numbers go to the operate frame and even ones to the maintenance frame: for k =
            // 1 the buttons are 5 and 6. UpdateFieldsInRunTime relies on the same numbering.
            const int i = 3 + 2 * k + (frame == 0 ? 1 : 0);
            auto* o = new QRadioButton(bases[k], frame == 0 ? fraMaintenance : fraOperate);
            o->setObjectName(QString("Option2_%1").arg(i));
            o->setEnabled(false);
            PlaceTwips(o, 1560, 240 + 300 * k, 1080, 300);
            Option2[i] = o;
        }
    }
    const char* status[4] = {"Enable:", "Reset:", "Reset All:", "Output:"};
    for (int i = 0; i < 4; ++i) {
        Label6[i] = new QLabel(status[i], live);
        Label6[i]->setObjectName(QString("Label6_%1").arg(i));
        PlaceTwips(Label6[i], 5880, 330 + 330 * i, 2400, 300);
    }

    // The live frame takes up 2520 to 4200 twips, so during a run the buttons move below it and
    // the dialog grows from 4020 to 4920 twips in height.
    const double buttons = running() ? 4320 : 3420;
    BuildButtons("Command3", 6120, "Command4", 7380, buttons);
    PlaceTwips(this, 0, 0, 8640, buttons + 600);

    // toggled also fires for the button that goes off. Only the one going on is handled, so one
    // change of base converts the preset once.
    for (int i = 0; i < 3; ++i)
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option2_Click(i);
        });
    // textChanged also fires for setText, so texts set by the code pass through Text1_Change just
    // like typed ones.
    connect(Text1[0], &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    OnLeavingBox(Text1[0], this, [this] { NormalizePresetText(); });
}

// The lock shares its byte with the time-base bits, which is why saving the base must leave the
// other bits alone.
uint8_t& HourMeterFrm::LockByte() { return gbytHourMeterParams[CurrentBlock()][kMeterFlags]; }
std::string& HourMeterFrm::Comment() { return gstrHourMeterComments[CurrentBlock()]; }

// Returns 0, 1 or 2 for the checked base and -1 when none is checked; callers have to handle -1
// before using it as an index.
int HourMeterFrm::ChosenBase() const {
    for (int i = 0; i < 3; ++i)
        if (Option2[i]->isChecked()) return i;
    return -1;
}

// Rewrites the preset text for the new base. The old text is read before setMaxLength, because
// QLineEdit cuts its present text to a shorter limit, and the new limit is set before the new text
// goes in.
void HourMeterFrm::Option2_Click(int i) {
    MarkModified();
    const QString text = ToQ(MeterSwitchBase(Text1[0]->text().toStdString(), i));
    Text1[0]->setMaxLength(MeterMaxLength(i));
    Text1[0]->setText(text);
}

// Runs on each change of the preset text. A correction made by setText enters this method again,
// and the nested call then judges the Update button by the corrected text. The recursion ends once
// the rules return no replacement or the same text, for which Qt sends no signal.
void HourMeterFrm::Text1_Change() {
    MarkModified();
    EnableUpdateButton();
    const MeterBoxChange change = MeterBoxChanged(Text1[0]->text().toStdString(), ChosenBase());
    if (change.maximumMessage)
        MsgBox(MeterMaximumMessage(ChosenBase()), MsgButtons::Ok, MsgIcon::None, kApplicationTitle);
    if (change.text) Text1[0]->setText(ToQ(*change.text));
}

// Rewrites the box only when the normalised text differs, since setText would also move the cursor
// to the end.
void HourMeterFrm::NormalizePresetText() {
    if (auto text = NormalizeMeterPreset(Text1[0]->text().toStdString(), ChosenBase()))
        if (ToQ(*text) != Text1[0]->text()) Text1[0]->setText(ToQ(*text));
}

void HourMeterFrm::Normalise() { NormalizePresetText(); }

void HourMeterFrm::EnableUpdateButton() {
    // Filling the box from the table is not an edit, so it must not touch the Update button.
    if (!running() || filling_) return;
    EnableUpdate(MeterUpdateEnabled(Text1[0]->text().toStdString(), ChosenBase()));
}

// Loads the row of the current meter. filling_ stays set for the whole method because the
// setChecked and setText calls below fire the edit handlers.
void HourMeterFrm::ShowBlock() {
    filling_ = true;
    const int n = CurrentBlock();
    const uint8_t* row = gbytHourMeterParams[n];
    const int b = MeterTimeBase(row[kMeterFlags]);
    if (b >= 0) {
        Option2[b]->setChecked(true);
        // setChecked sends no signal when the button was already checked, so the handler is called
        // directly to set the length limit. The text it converts is still that of the meter shown
        // before; the setText further down replaces it.
        Option2_Click(b);
    } else {
        for (int i = 0; i < 3; ++i) {
            // Qt does not let the checked button of an exclusive group be unchecked, so
            // exclusivity is lifted for a moment.
            Option2[i]->setAutoExclusive(false);
            Option2[i]->setChecked(false);
            Option2[i]->setAutoExclusive(true);
        }
    }
    // Without a valid base the digits are shown in the 1 hour format, index 2.
    Text1[0]->setText(ToQ(MeterPresetText(row + kMeterPreset, b < 0 ? 2 : b)));
    if (running() && b >= 0) {
        Option2[4 + 2 * b]->setChecked(true);
        Text1[2]->setText(ToQ(MeterTimeText(0, b)));
    }
    Check1[0]->setChecked(BlockHasCoil(kKindHourMeterH, n, kCoilEnable));
    Check1[1]->setChecked(BlockHasCoil(kKindHourMeterH, n, kCoilReset));
    Check1[3]->setChecked(BlockHasCoil(kKindHourMeterH, n, kCoilResetAll));
    filling_ = false;
}

// The time base and the comment are frozen during a run; the preset stays editable unless the
// meter is locked.
void HourMeterFrm::SetUpForRun() {
    for (int i = 0; i < 3; ++i) Option2[i]->setEnabled(false);
    commentBox->setEnabled(false);
    Text1[0]->setEnabled(Unlocked());
}

// A zero preset is refused only outside a run.
bool HourMeterFrm::CheckOk() {
    if (!running() && MeterPresetIsZero(Text1[0]->text().toStdString())) {
        MsgBox("Preset count value of Hour Meter should not be zero", MsgButtons::Ok, MsgIcon::Information,
               kApplicationTitle);
        return false;
    }
    return true;
}

bool HourMeterFrm::CanStore() {
    // The whole preset is read before anything is written: a bad entry writes nothing.
    const int b = ChosenBase();
    // With no base chosen there are no digits to check, and save_HourMeterPreset_time then leaves
    // the preset bytes as they are.
    if (b < 0 || MeterDigitsOfText(Text1[0]->text().toStdString(), b)) return true;
    MsgBox("The preset \"" + Text1[0]->text().toStdString() + "\" is not a number of this time base.", MsgButtons::Ok,
           MsgIcon::Exclamation, kApplicationTitle);
    return false;
}

bool HourMeterFrm::save_HourMeterPreset_time() {
    const int b = ChosenBase();
    uint8_t* row = gbytHourMeterParams[CurrentBlock()];
    std::optional<std::array<uint8_t, 5>> digits;
    if (b >= 0) {
        digits = MeterDigitsOfText(Text1[0]->text().toStdString(), b);
        if (!digits) return false;
    }
    // The base sits in bits 2 and 3. Flags 0x05 with base 2 give 0x01 | 0x08 = 0x09, so the other
    // bits survive. No chosen base is stored as 0.
    row[kMeterFlags] = static_cast<uint8_t>((row[kMeterFlags] & ~0x0C) | ((b < 0 ? 0 : b) * 4));
    if (digits)
        for (int i = 0; i < 5; ++i) row[kMeterPreset + i] = (*digits)[i];
    return true;
}

void HourMeterFrm::StoreBlock() { save_HourMeterPreset_time(); }

void HourMeterFrm::AfterSave() {
    if (running()) ConvertHourMeterPresets();
}

// Refreshes both live times from their seconds, in the base held in flags; an invalid base falls
// back to 1 hour. Base 2 selects buttons 7 and 8. The boxes are written only when their text
// changes, as this runs at display rate.
void HourMeterFrm::UpdateFieldsInRunTime(int16_t flags) {
    const int n = CurrentBlock();
    int b = MeterTimeBase(static_cast<uint8_t>(flags));
    if (b < 0) b = 2;
    Option2[3 + 2 * b]->setChecked(true);
    Option2[4 + 2 * b]->setChecked(true);
    const QString mt = ToQ(MeterTimeText(HourMeterRunState.MaintenanceSeconds[n], b));
    const QString ot = ToQ(MeterTimeText(HourMeterRunState.OperateSeconds[n], b));
    if (Text1[2]->text() != mt) Text1[2]->setText(mt);
    if (Text1[1]->text() != ot) Text1[1]->setText(ot);
    ShowHourMeterStatus();
}

void HourMeterFrm::RefreshRunning() { UpdateFieldsInRunTime(gbytHourMeterParams[CurrentBlock()][kMeterFlags]); }

void HourMeterFrm::ShowHourMeterStatus() {
    const int n = CurrentBlock();
    // Picks one of three texts: no line connected, line on, line off. The unconnected case is
    // tested first because kNoLine is a marker and not a line state.
    auto line = [](int16_t g, int u, const char* ue, int a, const char* ae, int x, const char* xe) {
        if (g == kNoLine) return Text(u, ue);
        return LineOn(g) ? Text(a, ae) : Text(x, xe);
    };
    SetLabelText(Label6[0], line(CoilTables.EH[n], 4311, "Enable: Unconnected", 4309, "Enable: Active", 4310,
                                 "Enable: Not Active"));
    SetLabelText(Label6[1],
                 line(CoilTables.RH[n], 4175, "Reset: Unconnected", 4173, "Reset: Active", 4174, "Reset: Not Active"));
    SetLabelText(Label6[2], line(CoilTables.AH[n], 4314, "Reset All:Unconnected", 4312, "Reset All: Active", 4313,
                                 "Reset All: Not Active"));
    SetLabelText(Label6[3], gintOperandImage[kOperandBaseH + n] == 1 ? Text(4168, "Output: Active")
                                                                     : Text(4169, "Output: Not Active"));
}

}  // namespace lumora
