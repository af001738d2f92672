/*
 * Builds the fixed-size panel for a PC simulation run, with four rows of input check boxes, analog
 * sliders and output lamps, and keeps it in step with the shared panel state. A user's click or
 * slide is written to that state by the handlers; changes from elsewhere arrive through hooks, and
 * SyncInputs copies them to the widgets with syncing_ set, so that the handlers do not write them
 * back. The constructor creates the widgets before it registers the hooks and loads, since both
 * rely on them. Form_Activate fits the rows to the model and modules, and Form_Unload detaches the
 * panel once.
 */
#include "simulation/forms/i_o_form.h"

#include "editions/series.h"
#include "link/comm_settings.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/qt/help_window.h"
#include "shell/app_state.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/main_window_host.h"
#include "widgets/scaling.h"
#include "simulation/io_panel_state.h"
#include "simulation/run_tables.h"
#include "simulation/sim_run.h"
#include "simulation/text_helpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>

namespace lumora {

namespace {

constexpr QColor kLampOn(255, 0, 0);
constexpr QColor kLampOff(192, 192, 192);
const char* const kInputLetters = "IJKL";
const char* const kOutputLetters = "QUVW";
// Twips from the top of Picture2. The step of 390 leaves 15 twips between rows that are 375 high.
constexpr int kRowTops[4] = {60, 450, 840, 1230};

// The analog sliders are short: their thumb keeps to a small size, so that its place along
// the bar shows the value (the platform's minimum thumb would nearly fill the bar).
class SliderStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarSliderMin) return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

OutputLamp::OutputLamp(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void OutputLamp::setFillColor(const QColor& colour) {
    if (colour == fill_) return;
    fill_ = colour;
    update();
}

void OutputLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill_);
    // A circle of the lamp's height in the middle of its box.
    const int d = std::min(width(), height()) - 1;
    // The diameter is one pixel short of the smaller side, which leaves room for the outline: a 17
    // by 9 box gives d = 8, placed at 4.5 and 0.5.
    p.drawEllipse(QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d));
}

I_O_form::I_O_form(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("I_O_form");
    SetTag(this, 4131);
    SetHelpTopic(this, HelpTopic::SimulateWithPC);
    setWindowTitle("Simulate IO");
    QFont small = font();
    small.setPointSizeF(8);
    setFont(small);
    PlaceTwips(this, 0, 0, 11565, 1860);
    setFixedSize(size());
    Picture2 = new QWidget(this);
    Picture2->setObjectName("Picture2");
    PlaceTwips(Picture2, 0, 0, 11565, 1860);
    // One style serves all eight sliders. QWidget::setStyle takes no ownership, so the form
    // becomes its parent and deletes it.
    auto* sliderStyle = new SliderStyle;
    sliderStyle->setParent(this);
    for (int m = 0; m < 4; ++m) {
        QWidget* row = Picture1[m] = new QWidget(Picture2);
        row->setObjectName(QString("Picture1_%1").arg(m));
        row->setAutoFillBackground(true);
        PlaceTwips(row, 60, kRowTops[m], 11292, 375);
        for (int n = 0; n < 8; ++n) {
            // Eight inputs a row: m = 2 and n = 3 give index 19, captioned K4.
            const int i = 8 * m + n;
            auto* box = Check1[i] = new QCheckBox(QString("%1%2").arg(kInputLetters[m]).arg(n + 1), row);
            box->setObjectName(QString("Check1_%1").arg(i));
            PlaceTwips(box, 120 + 600 * n, 60, 615, 255);
            // The toggled signal also fires when the program sets the box, which is why
            // Check1_Click tests syncing_.
            connect(box, &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
            box->installEventFilter(this);
        }
        for (int j = 0; j < 2; ++j) {
            const int k = 2 * m + j;
            auto* slider = HScroll1[k] = new QScrollBar(Qt::Horizontal, row);
            slider->setObjectName(QString("HScroll1_%1").arg(k));
            slider->setRange(0, PanelSliderMaximum());
            slider->setPageStep(10);
            slider->setStyle(sliderStyle);
            PlaceTwips(slider, j == 0 ? 5040 : 6900, 60, 915, 255);
            // Connected after the range is set. A value set between here and the creation of the
            // label would reach HScroll1_Change while Label1[k] does not exist yet.
            connect(slider, &QScrollBar::valueChanged, this, [this, k] { HScroll1_Change(k); });
            slider->installEventFilter(this);
            auto* label = Label1[k] = new QLabel(row);
            label->setObjectName(QString("Label1_%1").arg(k));
            PlaceTwips(label, j == 0 ? 6000 : 7860, 60, 870, 255);
        }
        for (int n = 0; n < 4; ++n) {
            // Four outputs a row: m = 1 and n = 2 give lamp 6, captioned U3.
            const int k = 4 * m + n;
            auto* lamp = Shape1[k] = new OutputLamp(row);
            lamp->setObjectName(QString("Shape1_%1").arg(k));
            PlaceTwips(lamp, 8760 + 600 * n, 120, 255, 135);
            auto* caption = Label2[k] = new QLabel(QString("%1%2").arg(kOutputLetters[m]).arg(n + 1), row);
            caption->setObjectName(QString("Label2_%1").arg(k));
            PlaceTwips(caption, 8760 + 600 * n + 285, 60, 300, 255);
        }
    }
    // The value texts take the largest font up to the panel's that fits their boxes.
    QFont valueFont = font();
    const QString widest = IsMardun() ? "V8 = 1023" : "V8 = 10.00";
    // Starts at 8 points and goes down in quarter points, stopping at 6 even if the text is still
    // too wide. Label1[0] can stand for all eight, as they are placed with the same width.
    while (valueFont.pointSizeF() > 6 && QFontMetrics(valueFont).horizontalAdvance(widest) > Label1[0]->width() - 2)
        valueFont.setPointSizeF(valueFont.pointSizeF() - 0.25);
    for (QLabel* label : Label1) label->setFont(valueFont);
    // The callbacks capture this, so hooks_ keeps the registrations for Form_Unload to clear
    // before the form goes.
    hooks_ += gPanelHooks.inputsChanged.Add(HookOrder::Window, [this] { SyncInputs(); });
    hooks_ += gPanelHooks.rowsEnabledChanged.Add(HookOrder::Window, [this] { UpdateInputRowsEnabled(); });
    hooks_ += gSimulationHooks.showSimulatedOutputs.Add(HookOrder::Window, [this] { ShowSimulatedOutputs(); });
    Form_Load();
}

// Covers destruction without a close; after an accepted close, unloaded_ makes this call do
// nothing.
I_O_form::~I_O_form() { Form_Unload(); }

void I_O_form::Form_Load() {
    try {
        LocalizeForm(this);
        // The sliders show the analog values (all 0 after the last run's unload).
        SyncInputs();
        for (QWidget* row : Picture1) row->setEnabled(true);
        UpdateInputRowsEnabled();
        activated_ = false;
        ScaleFormToDpi(this);
        ShowSimulatedOutputs();
    } catch (...) {
        // The panel shows what it could set up.
    }
}

void I_O_form::Dock() {
    QWidget* main = MainWindowWidget();
    if (!main) return;
    const QRect frame = main->frameGeometry();
    const int reserve = glngStatusBarMargin / 15;
    const int panelHeight = frameGeometry().height();
    // Lines up the left edges and puts the panel's bottom above the main window's by the reserve.
    // With top 100, height 800, panel height 150 and a margin of 450 twips (30 pixels), y is 720.
    move(frame.left(), frame.top() + frame.height() - panelHeight - reserve);
}

void I_O_form::Form_Activate() {
    try {
        // Docks on the first activation only, so a panel the user has moved stays where it is.
        if (!activated_) {
            activated_ = true;
            Dock();
        }
        const bool analog = ModelHasAnalogInputs(gintModel);
        for (int m = 0; m < 4; ++m) {
            Check1[8 * m + 6]->setVisible(true);
            Check1[8 * m + 7]->setVisible(true);
            for (int j = 0; j < 2; ++j) {
                HScroll1[2 * m + j]->setVisible(analog);
                Label1[2 * m + j]->setVisible(analog);
            }
            // Row 0 is shown for every model; row m needs a nonzero entry m - 1, so row 2 depends
            // on gintExtModules[1].
            Picture1[m]->setVisible(m == 0 || gintExtModules[m - 1] != 0);
        }
        UpdateInputRowsEnabled();
    } catch (...) {}
}

void I_O_form::UpdateInputRowsEnabled() {
    const bool enabled = PanelInputRowsEnabled();
    // Disabling a row also disables the boxes and sliders in it. The lamps paint from their fill
    // colour alone and look the same.
    for (QWidget* row : Picture1) row->setEnabled(enabled);
}

void I_O_form::Check1_Click(int index) {
    if (syncing_) return;
    SetPanelCheck(index, Check1[index]->isChecked() ? 1 : 0);
}

void I_O_form::HScroll1_Change(int index) {
    if (syncing_) return;
    // Stored before the label is set, because PanelSliderLabel gets only the index and not the new
    // value.
    SetPanelSlider(index, HScroll1[index]->value());
    Label1[index]->setText(QString::fromStdString(PanelSliderLabel(index)));
}

void I_O_form::SyncInputs() {
    // Qt calls the connected handlers inside setChecked and setValue, so the flag must stay set
    // until both loops are done.
    syncing_ = true;
    for (int i = 0; i < 32; ++i)
        if (Check1[i]->isChecked() != (gintPanelInputs[i] == 1)) Check1[i]->setChecked(gintPanelInputs[i] == 1);
    for (int k = 0; k < 8; ++k) {
        if (HScroll1[k]->value() != gintAnalogInputs[k]) HScroll1[k]->setValue(gintAnalogInputs[k]);
        // The text is set here because HScroll1_Change returns early during a sync.
        const QString text = QString::fromStdString(PanelSliderLabel(k));
        if (Label1[k]->text() != text) Label1[k]->setText(text);
    }
    syncing_ = false;
}

void I_O_form::ShowSimulatedOutputs() {
    try {
        for (int k = 0; k < 16; ++k) Shape1[k]->setFillColor(PanelLampOn(k) ? kLampOn : kLampOff);
    } catch (...) {}
}

void I_O_form::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event also comes when the window loses activation, hence the second test.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void I_O_form::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown by the run's preparation, the panel is activated at once (the rows and sliders take
    // the program's modules and model even where the window system does not activate it).
    Form_Activate();
}

void I_O_form::closeEvent(QCloseEvent* event) {
    // The panel has no close box; the run's end unloads it.
    if (gblnRunMode) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

void I_O_form::Form_Unload() {
    if (unloaded_) return;
    // Set before the work starts, so a nested or later call returns at once.
    unloaded_ = true;
    try {
        // Detached first, so that hooks raised by the steps below no longer call into this form.
        hooks_.clear();
        // The ladder shows no live colours once the panel has gone; the sliders go back to 0.
        if (LadderColourService* colours = LadderColourSlot().Get()) colours->PaintNormalColours();
        ResetPanelSliders();
    } catch (...) {}
}

bool I_O_form::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+F5 ends the run as Simulation > Stop does.
        gintCommAbort[0] = -1;
        // Only the flags change here; the window stays open until it is closed separately.
        gblnRunMode = false;
        return true;
    }
    return false;
}

void I_O_form::keyPressEvent(QKeyEvent* event) {
    // Serves keys that reach the form itself, since the event filter is installed only on the
    // check boxes and sliders.
    if (!HandleKey(event)) QWidget::keyPressEvent(event);
}

bool I_O_form::eventFilter(QObject* watched, QEvent* event) {
    // The window sees the keys before its controls.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event))) return true;
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumora
