/*
 * Shows and edits the parameters of one timer. The constructor builds the widgets in code;
 * ShowBlock then copies the current timer's row of gbytTimerParams into them, and StoreBlock
 * writes them back. Edits run through handlers that mark the dialog modified, correct the text
 * and, during a simulation, decide whether Update is enabled. ShowBlock touches the same widgets
 * as the user does, so blnFilling holds back the option, grid-row and Update handlers meanwhile. A
 * time base must be chosen before its boxes are filled, because choosing it resets them to zero.
 * In a run, UpdateFieldsInRunTime writes the elapsed time into a separate pair of frames.
 */
#include "blocks/forms/timer_form.h"

#include "platform/qt/qt_services.h"
#include "blocks/block_state.h"
#include "blocks/forms/timing_pictures.h"
#include "blocks/ladder_use.h"
#include "blocks/number_text.h"
#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "shell/app_state.h"
#include "widgets/design.h"
#include "simulation/run_tables.h"
#include "simulation/sim_reset.h"
#include "simulation/soft_text_fields.h"
#include "strings/string_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>

namespace lumora {

namespace {

const BlockFrameSpec kTimerSpec{"timer_form",       4066,          "",          HelpTopic::Timers, 4227,
                                &gblnTimerFormOpen, &gintCurTimer, kTimerCount, kKindTimerT,       true};

// Box widths in twips: a SEC box and a two-digit box.
constexpr double kSecBox = 840, kTwoDigitBox = 480;

}  // namespace

// The row height set here replaces the 18 pixels from Build. A grid 174 pixels high with a 1-pixel
// frame gives 172 / 9 = 19; a very low grid still gets 12.
timer_form::timer_form(QWidget* parent) : BlockDialog(kTimerSpec, parent) {
    Build();
    LoadFrame();
    // Whole rows only: nine of them fill the grid.
    gd1->verticalHeader()->setDefaultSectionSize(std::max(12, (gd1->height() - 2 * gd1->frameWidth()) / 9));
}

// Falls back to a point when no separator is set. Reading and writing of the boxes both use this
// value, so they agree on the format.
QString timer_form::Separator() const { return ToQ(gstrDecimalSeparator.empty() ? "." : gstrDecimalSeparator); }

// Signals are connected near the end, after the grid has its rows, so filling it runs none of the
// handlers below.
void timer_form::Build() {
    constexpr auto group = &TaggedFrame;
    BuildBlockList("Combo1", "T%1", 1200);
    BuildLocked(1680, "Option1_0", "Option1_1");

    fraInputStatus = group(this, "fraInputStatus", 4112, 4320, 60, 3360, 660);
    const int inputTags[2] = {4102, 4113};
    for (int i = 0; i < 2; ++i) {
        Check1[i] = new QCheckBox(QString::number(inputTags[i]), fraInputStatus);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        SetTag(Check1[i], inputTags[i]);
        // Display only: ShowBlock ticks these according to the coils found for the timer.
        Check1[i]->setEnabled(false);
        PlaceTwips(Check1[i], 240 + 1560 * i, 270, 1500, 300);
    }
    BuildUsedBox("Check1_2", 7920, 2760);

    fraMode = group(this, "fraMode", 4099, 120, 840, 10560, 3000);
    gd1 = new QTableWidget(TimerModeCount(), 2, fraMode);
    gd1->setObjectName("gd1");
    gd1->horizontalHeader()->hide();
    gd1->verticalHeader()->hide();
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    gd1->setSelectionMode(QAbstractItemView::SingleSelection);
    gd1->verticalHeader()->setDefaultSectionSize(18);
    // Tab goes on to the next control: moving the current row would change the mode.
    gd1->setTabKeyNavigation(false);
    PlaceTwips(gd1, 120, 270, 4440, 2610);
    imgTimingDiag = new TimingDiagramView(fraMode);
    imgTimingDiag->setObjectName("imgTimingDiag");
    PlaceTwips(imgTimingDiag, 4680, 270, 5760, 2610);

    fraDescription = group(this, "fraDescription", 0, 120, 3900, 5400, 2280);
    fraDescription->setTitle("Mode Description");
    txtDescription = new QTextEdit(fraDescription);
    txtDescription->setObjectName("txtDescription");
    txtDescription->setReadOnly(true);
    PlaceTwips(txtDescription, 120, 270, 5160, 1890);

    // Preset frames: left box, ":" label, right box, and the three time-base options.
    auto presetFrame = [&](const char* name, int tag, double left, int leftBox, int colon, int rightBox,
                           int firstOption, double top, QWidget* parent, bool display) {
        QGroupBox* g = group(parent, name, tag, left, top, 2520, 1260);
        Text1[leftBox] = new NumericBox(g);
        Text1[rightBox] = new NumericBox(g);
        Label5[colon] = new QLabel(":", g);
        Label5[colon]->setObjectName(QString("Label5_%1").arg(colon));
        Label5[colon]->setAlignment(Qt::AlignCenter);
        for (int b : {leftBox, rightBox}) {
            Text1[b]->setObjectName(QString("Text1_%1").arg(b));
            Text1[b]->setAlignment(Qt::AlignCenter);
            if (display) {
                Text1[b]->setReadOnly(true);
                Text1[b]->setMaxLength(10);
                Text1[b]->setStyleSheet("color: blue; background: white;");
            }
        }
        // At SEC width the left box covers 240 to 1080 and so overlaps the colon at 720 and the
        // right box at 870. The layout code therefore either hides those two or narrows the left
        // box to 480.
        PlaceTwips(Text1[leftBox], 240, 300, kSecBox, 345);
        PlaceTwips(Label5[colon], 240 + kTwoDigitBox, 300, 150, 345);
        PlaceTwips(Text1[rightBox], 240 + kTwoDigitBox + 150, 300, kTwoDigitBox, 345);
        const char* captions[3] = {"SEC", "MM:SS", "HH:MM"};
        for (int k = 0; k < 3; ++k) {
            // Qt makes radio buttons with the same parent exclusive, so each frame keeps its own
            // time base independently of the others.
            auto* o = new QRadioButton(captions[k], g);
            o->setObjectName(QString("Option2_%1").arg(firstOption + k));
            PlaceTwips(o, 1440, 240 + 300 * k, 1020, 300);
            // A disabled option can still be checked from code, which is how the live frames show
            // their base.
            if (display) o->setEnabled(false);
            Option2[firstOption + k] = o;
        }
        return g;
    };
    // Box numbers do not run from left to right. The left/right pairs are 0/1 and 5/4 for the
    // presets, 2/3 and 7/6 for the live times; the option triples start at 0, 6, 3 and 9 in the
    // same order.
    fraPreset1 = presetFrame("fraPreset1", 4117, 5640, 0, 0, 1, 0, 3900, this, false);
    fraPreset2 = presetFrame("fraPreset2", 4119, 8160, 5, 2, 4, 6, 3900, this, false);
    // Five characters hold the largest SEC value, 999.9. Option2_Click lowers the limit to two for
    // the other bases.
    Text1[0]->setMaxLength(5);
    Text1[5]->setMaxLength(5);
    Text1[1]->setMaxLength(2);
    Text1[4]->setMaxLength(2);

    BuildComment("Text2", 6300, 7980);

    QGroupBox* live = BuildStatusFrame("timer_running", 6300, 7980, 1620, true);
    fraOnTime = presetFrame("fraOnTime", 4100, 120, 2, 1, 3, 3, 240, live, true);
    fraOffTime = presetFrame("fraOffTime", 4101, 2760, 7, 3, 6, 9, 240, live, true);
    const char* status[3] = {"Trigger:", "Reset:", "Output:"};
    for (int i = 0; i < 3; ++i) {
        Label6[i] = new QLabel(status[i], live);
        Label6[i]->setObjectName(QString("Label6_%1").arg(i));
        PlaceTwips(Label6[i], 5400, 300 + 360 * i, 2520, 300);
    }

    BuildButtons("Command3", 8280, "Command4", 9540, 6480);

    // Fixed size of the window: taller while running, for the Current status frame.
    PlaceTwips(this, 0, 0, 10800, running() ? 8040 : 7200);

    // Load's dialog-specific step: the mode grid.
    const int designed0 = 1440, designed1 = 1440;
    gd1->setColumnWidth(0, static_cast<int>(designed0 / 4 / kTwipsPerPixel) + 6);
    gd1->setColumnWidth(1, static_cast<int>(designed1 * 2.7 / kTwipsPerPixel));
    // The row index is the mode code itself, and StoreBlock saves it as such, so the rows must
    // stay in this order and must not be sorted.
    for (int c = 0; c < TimerModeCount(); ++c) {
        auto* letter = new QTableWidgetItem(QString(QChar(TimerModeInfoOf(c)->letter)));
        letter->setTextAlignment(Qt::AlignCenter);
        letter->setBackground(QColor(224, 224, 224));
        gd1->setItem(c, 0, letter);
        gd1->setItem(c, 1, new QTableWidgetItem(ToQ(TimerModeGridName(c, gintLanguageBase))));
    }
    // The last column takes whatever width is left, whatever was set for it above.
    gd1->horizontalHeader()->setStretchLastSection(true);
    gd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const QString sep = Separator();
    for (int i = 0; i < 8; ++i) {
        Text1[i]->setSeparators(sep);
        connect(Text1[i], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
        // Only the four editable boxes are checked on leaving; 2, 3, 6 and 7 are read-only live
        // displays.
        if (i == 0 || i == 1 || i == 4 || i == 5) OnLeavingBox(Text1[i], this, [this, i] { Text1_Validate(i); });
    }
    // Options 3 to 5 and 9 to 11 are left out: they belong to the live frames and are set only
    // from code.
    for (int i : {0, 1, 2, 6, 7, 8})
        connect(Option2[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Changing the base toggles two buttons, the one going off and the one going on.
            // Reacting to both would also apply the layout of the base being left.
            if (on && !blnFilling) Option2_Click(i);
        });
    // A click on the row that is already current arrives only here and keeps the presets. A click
    // on another row also changes the current cell, which resets them.
    connect(gd1, &QTableWidget::cellClicked, this, [this] { gd1_Click(); });
    connect(gd1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        // Moving between the two columns of one row is not a mode change and must not reset the
        // presets.
        if (row != previous) gd1_RowColChange();
    });
}

// Qt reports -1 when no row is current, so this gives 0 and callers that subtract 1 get -1. Look
// the result up with TimerModeInfoOf before using it as a mode.
int timer_form::GridRow() const { return gd1->currentRow() + 1; }

// Refers straight into the shared parameter table, so writing through it changes the program's
// data at once.
uint8_t& timer_form::LockByte() { return gbytTimerParams[CurrentBlock()][kTimerFlags]; }
std::string& timer_form::Comment() { return gstrTimerComments[CurrentBlock()]; }

// 0 is SEC, 1 is MM:SS and 2 is HH:MM; with no option checked the result is SEC.
int timer_form::Base1() const { return Option2[1]->isChecked() ? 1 : Option2[2]->isChecked() ? 2 : 0; }

int timer_form::Base2() const {
    // A one-preset mode reports SEC for the second base, whatever its hidden options say. isHidden
    // reflects what ShowPresetFrames set even while the dialog is off screen, when isVisible would
    // be false for both cases.
    if (fraPreset2->isHidden()) return 0;
    return Option2[7]->isChecked() ? 1 : Option2[8]->isChecked() ? 2 : 0;
}

PresetBoxes timer_form::Boxes(int left, int right) const {
    return {Text1[left]->text().toStdString(), Text1[right]->text().toStdString()};
}

void timer_form::SetBoxes(int left, int right, const PresetBoxes& b) {
    // setText moves the cursor and clears the selection and undo history even for equal text, so
    // boxes that already match are left alone.
    if (Text1[left]->text() != ToQ(b.left)) Text1[left]->setText(ToQ(b.left));
    if (Text1[right]->text() != ToQ(b.right)) Text1[right]->setText(ToQ(b.right));
}

void timer_form::show_function_dia() {
    const TimerModeInfo* mode = TimerModeInfoOf(GridRow() - 1);
    // Without a valid mode the previous picture and description stay.
    if (!mode) return;
    imgTimingDiag->setPictureKey(mode->pictureKey);
    txtDescription->setPlainText(ToQ(TimerModeDescription(mode->code)));
}

// Takes the grid row counted from 1, not the mode code. The first frame is titled SP ON only when
// the second one is shown beside it.
void timer_form::ShowPresetFrames(int row) {
    const bool two = TimerModeHasTwoPresets(row - 1);
    fraPreset2->setVisible(two);
    QString text;
    fraPreset1->setTitle(Text(two ? 4134 : 4117, two ? "SP ON" : "SP"));
    if (two) fraPreset2->setTitle(Text(4119, "SP OFF"));
}

// Calls the handler directly, because toggled is not emitted for an option that is already checked
// and is ignored while blnFilling is set. Without the call the box layout could stay that of the
// previous base.
void timer_form::SelectBase(int i) {
    Option2[i]->setChecked(true);
    Option2_Click(i);
}

void timer_form::ShowBlock() {
    // The old value is restored at the end rather than false, so a call made during another fill
    // does not release the handlers early.
    const bool wasFilling = blnFilling;
    blnFilling = true;
    const int t = CurrentBlock();
    const uint8_t* row = gbytTimerParams[t];
    const QString sep = Separator();
    const std::string s = sep.toStdString();
    // One byte holds both bases, the first preset's in the low four bits. For example 0x21 gives
    // lo = 1 (MM:SS) and hi = 2 (HH:MM).
    int lo = row[kTimerBase] & 0x0F, hi = (row[kTimerBase] >> 4) & 0x0F;
    if (lo > 2) lo = 0;  // a base from a damaged file shows as SEC
    if (hi > 2) hi = 0;
    // Must come before SetBoxes: it zeroes the boxes and sets their length limit, so digits
    // written earlier would be lost.
    SelectBase(lo);
    SetBoxes(0, 1, PresetBoxesOfDigits(row + kTimerPreset1, lo, s));
    // An unknown stored mode is shown as mode 0; the table itself is not changed here.
    const int mode = TimerModeInfoOf(row[kTimerMode]) ? row[kTimerMode] : 0;
    ShowPresetFrames(mode + 1);
    SelectBase(6 + hi);
    SetBoxes(5, 4, PresetBoxesOfDigits(row + kTimerPreset2, hi, s));
    // Both live times start at zero, so the previous timer's times do not remain on display.
    if (running()) {
        LayoutLiveFrame(0, lo, true);
        Option2[3 + lo]->setChecked(true);
        LayoutLiveFrame(1, hi, true);
        Option2[9 + hi]->setChecked(true);
        fraOffTime->setEnabled(TimerModeHasTwoPresets(mode));
    }
    // This can emit currentCellChanged. blnFilling stops gd1_RowColChange from replacing the
    // presets just loaded with the minimum, and as that also skips the picture, show_function_dia
    // is called next.
    gd1->setCurrentCell(mode, 1);
    show_function_dia();
    Check1[0]->setChecked(BlockHasCoil(kKindTimerT, t, kCoilTrigger));
    Check1[1]->setChecked(BlockHasCoil(kKindTimerT, t, kCoilReset));
    blnFilling = wasFilling;
}

// During a run the mode, the bases and the comment are fixed. Only the preset digits can be
// edited, and only when the timer is unlocked.
void timer_form::SetUpForRun() {
    for (int i : {0, 1, 2, 6, 7, 8}) Option2[i]->setEnabled(false);
    fraMode->setEnabled(false);
    commentBox->setEnabled(false);
    for (int i : {0, 1, 4, 5}) Text1[i]->setEnabled(Unlocked());
}

void timer_form::gd1_Click() {
    MarkModified();
    const int row = GridRow();
    ShowPresetFrames(row);
    // Starts a new description at its top instead of at the old scroll position.
    txtDescription->verticalScrollBar()->setValue(0);
    show_function_dia();
}

// A new mode starts from the minimum presets, in both frames, rather than keeping values entered
// for another mode.
void timer_form::gd1_RowColChange() {
    if (blnFilling) return;
    const QString sep = Separator();
    const PresetBoxes minimum = MinimumPresetBoxes(sep.toStdString());
    Text1[0]->setText(ToQ(minimum.left));
    Text1[5]->setText(ToQ(minimum.left));
    Text1[1]->setText("01");
    Text1[4]->setText("01");
    // Moving the row with the keys changes the mode as a click does, so the frames and the
    // description always follow the mode that will be saved.
    gd1_Click();
}

void timer_form::Option2_Click(int i) {
    const QString zero = ToQ(FixedText(0, 3, 1, Separator().toStdString()));
    auto layout = [&](int colon, int left, int right, bool sec) {
        Label5[colon]->setVisible(!sec);
        Text1[right]->setVisible(!sec);
        QRectF r = TwipsOf(Text1[left]);
        const double two = TwipsOf(Text1[right]).width();
        // The SEC width is derived from the right box, whose width never changes: 480 * 840 / 480
        // = 840. Repeated switching therefore cannot make the left box drift, and the ratio also
        // holds if the boxes are scaled.
        r.setWidth(sec ? two * kSecBox / kTwoDigitBox : two);
        SetTwips(Text1[left], r);
        // Set before the text, since a limit of 2 left from another base would cut the SEC zero
        // short.
        Text1[left]->setMaxLength(sec ? 5 : 2);
        if (sec) {
            Text1[left]->setText(zero);
        } else {
            Text1[left]->setText("00");
            Text1[right]->setText("00");
        }
        MarkModified();
    };
    switch (i) {
        case 0:
            layout(0, 0, 1, true);
            break;
        case 1:
        case 2:
            layout(0, 0, 1, false);
            break;
        case 6:
            layout(2, 5, 4, true);
            break;
        case 7:
        case 8:
            layout(2, 5, 4, false);
            break;
        default:
            break;
    }
}

void timer_form::Text1_Change(int i) {
    MarkModified();
    // The check runs on the raw text first. If the text is corrected below, setText enters this
    // handler again and the check is repeated on the corrected value.
    if (i == 0 || i == 1 || i == 4 || i == 5) check_run_preset();
    if (i != 0 && i != 1 && i != 4 && i != 5) return;
    // Read only now because check_run_preset may just have emptied the box.
    const std::string text = Text1[i]->text().toStdString();
    const BoxChange change = TimerBoxChanged(i == 0 || i == 5, text, Separator().toStdString());
    if (change.maximumMessage) MsgBox("Maximum Value is 999.9", MsgButtons::Ok, MsgIcon::None, kApplicationTitle);
    if (change.text) Text1[i]->setText(ToQ(*change.text));
}

void timer_form::Text1_Validate(int) { check_preset_time(); }

// Puts each preset into an acceptable form, and both are checked whichever box was left. No result
// means the boxes stay as they are; the second preset counts only in modes that use it.
void timer_form::check_preset_time() {
    const std::string sep = Separator().toStdString();
    if (auto b = CheckPresetTime(Base1(), Boxes(0, 1), sep)) SetBoxes(0, 1, *b);
    if (TimerModeHasTwoPresets(GridRow() - 1))
        if (auto b = CheckPresetTime(Base2(), Boxes(5, 4), sep)) SetBoxes(5, 4, *b);
}

void timer_form::Normalise() { check_preset_time(); }

void timer_form::StoreBlock() {
    const int t = CurrentBlock();
    uint8_t* row = gbytTimerParams[t];
    // Kept before the row is overwritten, because the purge test at the end compares the old mode
    // with the new one.
    const int storedMode = row[kTimerMode];
    TimerPresetChanges changes;
    SaveTimerPresets(row, Base1(), Base2(), Boxes(0, 1), Boxes(5, 4), changes);
    if (changes.baseChanged) gintTimerBaseChanged[t] = -1;
    if (changes.presetChanged) gintTimerPresetChanged[t] = -1;
    const int mode = GridRow() - 1;
    // With no valid row selected the stored mode is kept.
    if (TimerModeInfoOf(mode)) row[kTimerMode] = static_cast<uint8_t>(mode);
    // A timer that leaves a two-preset mode loses the soft-text fields that showed its presets.
    if (TimerPurgeNeeded(storedMode, row[kTimerMode]))
        PurgeEmbeddedDataFields(kFieldTimer, static_cast<uint8_t>(t + 1));
}

void timer_form::AfterSave() {
    // The live view uses presets in seconds from TimerRunState, separate from the stored digits,
    // so a save during a run converts them again.
    if (running()) ConvertTimerPresets();
}

// ---- Live view ---------------------------------------------------------------------------------

void timer_form::check_run_preset() {
    if (!running() || blnFilling) return;
    // Emptying a box triggers Text1_Change and thus this check again; the nested call finds no
    // lone separator there and goes no further.
    for (int i : {0, 1, 4, 5})
        if (IsLoneSeparator(Text1[i]->text().toStdString())) Text1[i]->setText("");
    EnableUpdate(RunPresetAcceptable(Base1(), Boxes(0, 1), GridRow() - 1,
                                     Option2[7]->isChecked()   ? 1
                                     : Option2[8]->isChecked() ? 2
                                                               : 0,
                                     Boxes(5, 4)));
}

// Frame 0 is the on time, any other the off time. Unlike Option2_Click it leaves the length limits
// alone, and it clears the time only when zero is set.
void timer_form::LayoutLiveFrame(int frame, int base, bool zero) {
    const int left = frame == 0 ? 2 : 7, right = frame == 0 ? 3 : 6, colon = frame == 0 ? 1 : 3;
    const bool sec = base == kBaseSec;
    Label5[colon]->setVisible(!sec);
    Text1[right]->setVisible(!sec);
    QRectF r = TwipsOf(Text1[left]);
    const double two = TwipsOf(Text1[right]).width();
    r.setWidth(sec ? two * kSecBox / kTwoDigitBox : two);
    SetTwips(Text1[left], r);
    if (zero) {
        const PresetBoxes z = ZeroRunTimeBoxes(base, Separator().toStdString());
        SetBoxes(left, right, z);
    }
}

void timer_form::UpdateFieldsInRunTime(int16_t b) {
    const int t = CurrentBlock();
    int lo = b & 0x0F, hi = (b >> 4) & 0x0F;
    if (lo > 2) lo = 0;
    if (hi > 2) hi = 0;
    const std::string sep = Separator().toStdString();
    const uint8_t phase = gbytTimerPhase[t];
    const double elapsed = TimerRunState.ElapsedSeconds[t];
    // Phases 0 and 1 time the first preset and phase 2 the second; the idle frame shows zero. In
    // any other phase the times stay as they were and only the states below are refreshed.
    if (phase == 0 || phase == 1) {
        Option2[9 + hi]->setChecked(true);
        LayoutLiveFrame(1, hi, true);
        Option2[3 + lo]->setChecked(true);
        // Not zeroed, because the time is written right after; clearing it first would change the
        // text twice on each refresh.
        LayoutLiveFrame(0, lo, false);
        SetBoxes(2, 3, RunTimeBoxes(ShownRunSeconds(elapsed, TimerRunState.PresetSeconds1[t]), lo, sep));
    } else if (phase == 2) {
        Option2[3 + lo]->setChecked(true);
        LayoutLiveFrame(0, lo, true);
        Option2[9 + hi]->setChecked(true);
        LayoutLiveFrame(1, hi, false);
        SetBoxes(7, 6, RunTimeBoxes(ShownRunSeconds(elapsed, TimerRunState.PresetSeconds2[t]), hi, sep));
    }
    show_io_status();
}

void timer_form::RefreshRunning() { UpdateFieldsInRunTime(gbytTimerParams[CurrentBlock()][kTimerBase]); }

void timer_form::show_io_status() {
    const int t = CurrentBlock();
    SetLabelText(Label6[2], gintOperandImage[kOperandBaseT + t] == 1 ? Text(4168, "Output: Active")
                                                                     : Text(4169, "Output: Not Active"));
    auto line = [](int16_t g, int unconnected, const char* u, int active, const char* a, int inactive, const char* n) {
        // Tested before LineOn because kNoLine marks a missing coil and is not a line to look up.
        if (g == kNoLine) return Text(unconnected, u);
        return LineOn(g) ? Text(active, a) : Text(inactive, n);
    };
    SetLabelText(Label6[0], line(CoilTables.TT[t], 4181, "Trigger: Unconnected", 4179, "Trigger: Active", 4180,
                                 "Trigger: Not Active"));
    SetLabelText(Label6[1],
                 line(CoilTables.RT[t], 4175, "Reset: Unconnected", 4173, "Reset: Active", 4174, "Reset: Not Active"));
}

}  // namespace lumora
