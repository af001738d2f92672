/*
 * Edits one time switch, a weekday range with a start and an end time, and draws it as bars on a
 * chart of seven days by 24 hours. The shared block dialog frame drives it through overridden
 * hooks: ShowBlock copies the current row of gbytTimeSwitchParams into the controls, CheckOk
 * demands both weekdays, and StoreBlock writes the controls back. The chart is drawn from the
 * controls and not from the table, so it can show values that are not yet stored. During a
 * simulation the chart also carries two arrows for the present time and day, and a label gives the
 * state of the output.
 */
#include "blocks/forms/frm_timeswitch_block.h"

#include "platform/qt/qt_services.h"
#include "blocks/block_state.h"
#include "blocks/counter_rules.h"
#include "blocks/ladder_use.h"
#include "blocks/number_text.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "widgets/design.h"
#include "simulation/run_tables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace lumora {

namespace {

const BlockFrameSpec kClockSpec{
    "frmTimeswitchBlock", 4071, "", HelpTopic::TimeSwitches, 4241, &gblnClockFormOpen, &gintCurClock, kTimeSwitchCount,
    kKindTimeSwitch,      false};

// Monday is index 0. The chart rows, both day lists and the text numbers from 4182 upwards share
// this order, while the table stores the index plus 1.
const char* const kDayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

// ---- Chart -------------------------------------------------------------------------------------

TimeSwitchChart::TimeSwitchChart(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture1");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* caption = new QLabel("( Hours )", this);
    caption->setObjectName("lblHours");
    caption->setAlignment(Qt::AlignCenter);
    PlaceTwips(caption, kBarLeft, 30, kBarWidth, 260);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    for (int h = 0; h < 24; ++h) {
        auto* l = new QLabel(QString("%1").arg(h, 2, 10, QChar('0')), this);
        l->setObjectName(QString("lblHour_%1").arg(h));
        l->setFont(small);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // One hour is 240 twips wide, the same step as the grid lines in paintEvent. The label of
        // hour 8 starts at 1250 + 1920 - 60 = 3110.
        PlaceTwips(l, 1250 + 240 * h - 60, 300, 240, 240);
    }
    for (int r = 0; r < 7; ++r) {
        auto* day = new QLabel(QString(kDayNames[r]), this);
        day->setObjectName(QString("lblDay_%1").arg(r));
        SetTag(day, 4182 + r);
        day->setFont(small);
        day->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label is 240 high and the bar 132, so starting 54 above the bar, half the
        // difference, centres the name on it.
        PlaceTwips(day, 30, RowTop(r) - 54, kBarLeft - 90, 240);
        auto* bar = new QWidget(this);
        bar->setObjectName(QString("Shape1_%1").arg(r));
        bar->setAutoFillBackground(true);
        QPalette bp = bar->palette();
        bp.setColor(QPalette::Window, QColor(192, 255, 255));
        bar->setPalette(bp);
        PlaceTwips(bar, kBarLeft, RowTop(r), kBarWidth, 132);
        Shape1[r] = bar;
        for (int slot = 0; slot < 2; ++slot) {
            auto* interval = new QWidget(this);
            interval->setObjectName(QString("Shape2_%1").arg(8 * r + slot));
            interval->setAutoFillBackground(true);
            QPalette ip = interval->palette();
            ip.setColor(QPalette::Window, QColor(0, 0, 255));
            interval->setPalette(ip);
            PlaceTwips(interval, kBarLeft, RowTop(r), 0, 132);
            interval->hide();
            // Two interval bars for each day, with indexes in steps of eight: row 3, slot 1 is
            // entry 25. The entries in between are not filled here, which is why update_graph
            // tests for null before hiding.
            Shape2[8 * r + slot] = interval;
        }
    }
}

// Draws the grid and, in a run, the arrows, in designed twips multiplied by sx and sy to follow
// the actual size of the widget. Child widgets paint after their parent, so the day and interval
// bars cover the grid lines.
void TimeSwitchChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double sx = width() / kDesignWidth, sy = height() / kDesignHeight;
    p.setPen(QPen(QColor(200, 200, 200), 1));
    // Runs to 24 inclusive: 25 lines enclose 24 hours, the last one closing the right edge.
    for (int h = 0; h <= 24; ++h) {
        const double x = (kBarLeft + 240.0 * h) * sx;
        p.drawLine(QPointF(x, 540 * sy), QPointF(x, (RowTop(6) + 180) * sy));
    }
    if (!arrowsVisible) return;
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    // The time arrow points down at the present time of day, the day arrow left at today's row.
    const double ax = timeArrowX * sx;
    p.drawLine(QPointF(ax, 470 * sy), QPointF(ax, 700 * sy));
    p.drawLine(QPointF(ax, 700 * sy), QPointF(ax - 120 * sx, 580 * sy));
    p.drawLine(QPointF(ax, 700 * sy), QPointF(ax + 120 * sx, 580 * sy));
    // dayArrowY is the top of a row; 66 is half the bar height of 132 and puts the arrow on the
    // middle of the bar.
    const double ay = (dayArrowY + 66) * sy;
    p.drawLine(QPointF(6990 * sx, ay), QPointF(7290 * sx, ay));
    p.drawLine(QPointF(6990 * sx, ay), QPointF(7110 * sx, ay - 120 * sy));
    p.drawLine(QPointF(6990 * sx, ay), QPointF(7110 * sx, ay + 120 * sy));
}

// ---- Dialog -------------------------------------------------------------------------------------

frmTimeswitchBlock::frmTimeswitchBlock(QWidget* parent) : BlockDialog(kClockSpec, parent) {
    // The hooks of this class use the controls without null checks, so the controls must exist
    // before the frame is loaded.
    Build();
    LoadFrame();
}

// Gives the time boxes as start hour, start minute, end hour, end minute. The limits arrays and
// the four table bytes from kClockOnHour follow the same order, so one index serves them all. The
// index must be 0 to 3, and Build must have made the boxes.
NumericBox* frmTimeswitchBlock::TimeBox(int i) const {
    NumericBox* boxes[4] = {Text1, Text2, Text3, Text4};
    return boxes[i];
}

void frmTimeswitchBlock::Build() {
    constexpr auto group = &TaggedFrame;
    // With a tag the label shows the tag number and the text argument is ignored; tag 0 takes the
    // text as given, as the HH : MM header does.
    auto label = [](QWidget* parent, const char* name, int tag, const QString& text, double l, double t, double w) {
        auto* x = new QLabel(tag ? QString::number(tag) : text, parent);
        x->setObjectName(name);
        if (tag) SetTag(x, tag);
        PlaceTwips(x, l, t, w, 300);
        return x;
    };
    BuildBlockList("Combo3", "Clock - %1", 1560);
    BuildLocked(2040, "Option1_0", "Option1_1");
    BuildUsedBox("Check1", 4680, 2880);

    fraSettings = group(this, "fraSettings", 4005, 120, 840, 7560, 1500);
    label(fraSettings, "lblWeekdays", 4006, "", 240, 300, 2640);
    label(fraSettings, "lblFrom", 4008, "", 240, 690, 780);
    label(fraSettings, "lblTo", 4009, "", 240, 1080, 780);
    Combo1 = new QComboBox(fraSettings);
    Combo1->setObjectName("Combo1");
    PlaceTwips(Combo1, 1080, 660, 1800, 345);
    Combo2 = new QComboBox(fraSettings);
    Combo2->setObjectName("Combo2");
    PlaceTwips(Combo2, 1080, 1050, 1800, 345);
    for (QComboBox* days : {Combo1, Combo2}) {
        for (int d = 0; d < 7; ++d) days->addItem(Text(4182 + d, kDayNames[d]));
        // Adding the first entry selects it, so the selection is cleared again. An empty selection
        // is what CheckOk looks for.
        days->setCurrentIndex(-1);
        days->installEventFilter(this);
    }
    label(fraSettings, "lblDuration", 4007, "", 3240, 300, 2040);
    auto* header = label(fraSettings, "lblHeader", 0, "HH  :  MM", 5400, 330, 1380);
    header->setAlignment(Qt::AlignCenter);
    label(fraSettings, "lblStart", 4010, "", 3240, 690, 2100);
    label(fraSettings, "lblEnd", 4011, "", 3240, 1080, 2100);
    const char* names[4] = {"Text1", "Text2", "Text3", "Text4"};
    NumericBox** boxes[4] = {&Text1, &Text2, &Text3, &Text4};
    for (int i = 0; i < 4; ++i) {
        auto* b = new NumericBox(fraSettings);
        b->setObjectName(names[i]);
        b->setMaxLength(2);
        b->setAlignment(Qt::AlignCenter);
        // i % 2 chooses the hour or minute column and i / 2 the start or end row: i = 3 lands at
        // left 6240, top 1050.
        PlaceTwips(b, 5400 + 840 * (i % 2), 660 + 390 * (i / 2), 540, 345);
        *boxes[i] = b;
        if (i % 2 == 0) {
            auto* colon = new QLabel(":", fraSettings);
            colon->setObjectName(QString("lblColon_%1").arg(i / 2));
            colon->setAlignment(Qt::AlignCenter);
            PlaceTwips(colon, 5940, 660 + 390 * (i / 2), 300, 345);
        }
    }

    Picture1 = new TimeSwitchChart(this);
    PlaceTwips(Picture1, 120, 2460, TimeSwitchChart::kDesignWidth, TimeSwitchChart::kDesignHeight);
    Command3 = new QPushButton("4130", this);
    Command3->setObjectName("Command3");
    SetTag(Command3, 4130);
    Command3->setAutoDefault(false);
    PlaceTwips(Command3, 6540, 5160, 1140, 420);

    BuildComment("Text20", 5160, 6240);
    Label6 = new QLabel(BuildStatusFrame("clock_running", 5160, 6240, 780, false));
    Label6->setObjectName("Label6");
    PlaceTwips(Label6, 240, 330, 5760, 300);

    BuildButtons("Command2", 5280, "Command1", 6540, 6060);
    PlaceTwips(this, 0, 0, 7800, 6660);

    const int limits[4] = {23, 59, 23, 59};
    for (int i = 0; i < 4; ++i) {
        NumericBox* b = TimeBox(i);
        const int limit = limits[i];
        // Setting the corrected text raises textChanged again, so this handler runs a second time
        // inside itself. The comparison ends that as soon as the rule returns its input unchanged,
        // and the inner call judges the update button by the corrected text.
        connect(b, &QLineEdit::textChanged, this, [this, b, limit] {
            MarkModified();
            enable_update_button();
            const QString clamped = ToQ(TimeBoxChanged(b->text().toStdString(), limit));
            if (clamped != b->text()) b->setText(clamped);
        });
        OnLeavingBox(b, this, [b, limit] {
            const QString left = ToQ(TimeBoxLeft(b->text().toStdString(), limit));
            if (left != b->text()) b->setText(left);
        });
    }
    for (QComboBox* days : {Combo1, Combo2}) {
        connect(days, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { MarkModified(); });
        // activated comes only from a choice by the user, whereas currentIndexChanged also follows
        // a change made by the code. So filling the lists in ShowBlock does not enable the update
        // button through this connection.
        connect(days, qOverload<int>(&QComboBox::activated), this, [this] { EnableUpdate(true); });
    }
    connect(Command3, &QPushButton::clicked, this, [this] { update_graph(); });
}

bool frmTimeswitchBlock::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed into the day lists are discarded; the lists change by mouse and arrow keys.
    if ((watched == Combo1 || watched == Combo2) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys carry no text, and Tab and Enter carry control characters that are not
        // printable, so these go on to the frame's filter. Returning true consumes the key, and
        // the list cannot jump to a day by its first letter.
        if (!key->text().isEmpty() && key->text().at(0).isPrint()) return true;
    }
    return BlockDialogFrame::eventFilter(watched, event);
}

// Returns a reference into the table row, so a change the frame makes to the flags through it
// lands in gbytTimeSwitchParams directly.
uint8_t& frmTimeswitchBlock::LockByte() { return gbytTimeSwitchParams[CurrentBlock()][kClockFlags]; }
std::string& frmTimeswitchBlock::Comment() { return gstrClockComments[CurrentBlock()]; }

void frmTimeswitchBlock::ShowBlock() {
    const int n = CurrentBlock();
    const uint8_t* row = gbytTimeSwitchParams[n];
    Combo1->setCurrentIndex(DayListIndex(row[kClockDayFrom]));
    Combo2->setCurrentIndex(DayListIndex(row[kClockDayTo]));
    // The four time bytes lie one after another from kClockOnHour. An hour of 7 appears as 07.
    for (int i = 0; i < 4; ++i) TimeBox(i)->setText(ToQ(ZeroPadded(row[kClockOnHour + i], 2)));
    // Has to come last, since the chart is worked out from the controls filled above.
    update_graph();
}

// Hides every interval bar and then shows those that ChartBars returns. Without the hiding, bars
// of the previous block or of earlier times would remain on rows the new range does not use.
void frmTimeswitchBlock::update_graph() {
    for (QWidget* bar : Picture1->Shape2)
        if (bar) bar->hide();
    // Times are compared as minutes since midnight: 07 and 30 give 7 * 60 + 30 = 450.
    const int on = static_cast<int>(BoxValue(Text1->text().toStdString()) * 60 + BoxValue(Text2->text().toStdString()));
    const int off =
        static_cast<int>(BoxValue(Text3->text().toStdString()) * 60 + BoxValue(Text4->text().toStdString()));
    for (const ChartBar& b : ChartBars(Combo1->currentIndex(), Combo2->currentIndex(), on, off,
                                       TimeSwitchChart::kBarLeft, TimeSwitchChart::kBarWidth)) {
        QWidget* bar = Picture1->Shape2[8 * b.row + b.slot];
        // The designed twips are scaled like the chart itself.
        const double sx = TwipsOf(Picture1).width() / TimeSwitchChart::kDesignWidth;
        // Top and height come from the day bar, which has already been scaled with the form, so
        // only the horizontal values need sx. With a chart 1.25 times its designed width, a left
        // of 2000 becomes 2500.
        const QRectF day = TwipsOf(Picture1->Shape1[b.row]);
        SetTwips(bar, QRectF(b.left * sx, day.top(), b.width * sx, day.height()));
        // The properties keep the designed values, before scaling.
        bar->setProperty("ChartLeft", b.left);
        bar->setProperty("ChartWidth", b.width);
        bar->show();
        // The interval and the day bar are siblings in the same place; raising keeps the interval
        // visible on top.
        bar->raise();
    }
}

// Writes the controls into the row of the current clock. Days are stored as 1 for Monday to 7 for
// Sunday; a list without a selection would give 0, which CheckOk refuses.
void frmTimeswitchBlock::save_clock_settings() {
    uint8_t* row = gbytTimeSwitchParams[CurrentBlock()];
    row[kClockDayFrom] = static_cast<uint8_t>(Combo1->currentIndex() + 1);
    row[kClockDayTo] = static_cast<uint8_t>(Combo2->currentIndex() + 1);
    const int limits[4] = {23, 59, 23, 59};
    for (int i = 0; i < 4; ++i) {
        const int64_t v = BoxValue(TimeBox(i)->text().toStdString());
        // The upper limit is applied here once more, whatever the box rules have done: 75 in a
        // minute box is stored as 59.
        row[kClockOnHour + i] = static_cast<uint8_t>(v > limits[i] ? limits[i] : v);
    }
}

void frmTimeswitchBlock::StoreBlock() { save_clock_settings(); }

// Only the weekdays are checked, From before To, because a list can be empty while a time value is
// limited when it is stored. The focus moves to the list that needs a choice.
bool frmTimeswitchBlock::CheckOk() {
    if (Combo1->currentIndex() < 0) {
        MsgBox(Text(4242, "Please select \"From\" Weekday").toStdString(), MsgButtons::Ok, MsgIcon::Information,
               kApplicationTitle);
        Combo1->setFocus();
        return false;
    }
    if (Combo2->currentIndex() < 0) {
        MsgBox(Text(4243, "Please select \"To\" Weekday").toStdString(), MsgButtons::Ok, MsgIcon::Information,
               kApplicationTitle);
        Combo2->setFocus();
        return false;
    }
    return true;
}

void frmTimeswitchBlock::AfterSave() {
    // Typing a time does not redraw the chart. In a run it is brought up to date here, once the
    // new values are saved.
    if (running()) update_graph();
}

// Does nothing outside a run. The four boxes are judged together, so one edit can disable the
// button although the other three boxes are in order.
void frmTimeswitchBlock::enable_update_button() {
    if (!running()) return;
    std::string boxes[4];
    for (int i = 0; i < 4; ++i) boxes[i] = TimeBox(i)->text().toStdString();
    EnableUpdate(TimeSwitchUpdateEnabled(boxes));
}

// Prepares the dialog for a running simulation: a locked block can be looked at but not altered,
// and the chart button is disabled with the rest. The arrow flag is set before the first refresh,
// so the repaint it requests already includes the arrows.
void frmTimeswitchBlock::SetUpForRun() {
    fraComment->hide();
    const bool unlocked = Unlocked();
    for (QWidget* w : {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Combo2), static_cast<QWidget*>(Command3)})
        w->setEnabled(unlocked);
    for (int i = 0; i < 4; ++i) TimeBox(i)->setEnabled(unlocked);
    Picture1->arrowsVisible = true;
    UpdateFieldsInRunTime();
}

// Takes the time from the local clock at every call, so the arrows move only as often as this is
// called. At 18:45 the time arrow is placed for minute 1125.
void frmTimeswitchBlock::UpdateFieldsInRunTime() {
    const LocalClockReading now = ReadLocalClock();
    const int minutes = now.hour * 60 + now.minute;
    Picture1->timeArrowX = TimeArrowX(minutes, TimeSwitchChart::kBarLeft, TimeSwitchChart::kBarWidth);
    // Weekday 1 is the Monday row, so 3 gives row 2, Wednesday. A value outside 1 to 7 falls back
    // to row 0 and keeps the row valid.
    const int row = now.weekday >= 1 && now.weekday <= 7 ? now.weekday - 1 : 0;
    Picture1->dayArrowY = TimeSwitchChart::RowTop(row);
    // The arrow positions are plain fields, and setting them paints nothing; the repaint has to be
    // requested.
    Picture1->update();
    // Only the value 1 in the operand image counts as active; any other value shows the output as
    // not active.
    SetLabelText(Label6, gintOperandImage[kOperandBaseTimeSwitch + CurrentBlock()] == 1
                             ? Text(4168, "Output: Active")
                             : Text(4169, "Output: Not Active"));
}

}  // namespace lumora
