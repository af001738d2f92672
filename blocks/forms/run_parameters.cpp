/*
 * Shows the parameters of the program's blocks in one grid per block kind, with a tab bar choosing
 * the visible grid. Form_Activate rebuilds the rows of all grids whenever the window is shown or
 * becomes active again. During a run ShowRunParameters overwrites just the live cells of the
 * visible grid, relying on the row layout of the last fill. A double click leads from a row's
 * label back to its block and opens that block's dialog. The constructor and Unload are
 * counterparts: menu check, toolbar button, open flag and run hooks are set in one and undone in
 * the other.
 */
#include "blocks/forms/run_parameters.h"

#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "blocks/block_state.h"
#include "blocks/properties_dispatch.h"
#include "editions/series.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "platform/message_box.h"
#include "platform/qt/window_frames.h"
#include "platform/window_scale.h"
#include "shell/app_state.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/main_window_host.h"
#include "widgets/scaling.h"
#include "simulation/sim_run.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>

#include <algorithm>
#include <exception>

namespace lumora {

namespace {

// Set by the constructor and cleared by Qt when the window is destroyed, so Instance returns null
// while no window exists.
QPointer<run_parameters> gParametersWindow;

// The size of the per-tab tables. The number of tabs really built is ParamTabCount(), which the
// loops use, because a series without hour meters has no sixth tab.
constexpr int kTabs = 6;
// Column widths of the design, in characters of the grids' font, column 0 first.
const std::vector<int> kDesignWidths[kTabs] = {
    {12, 7, 6, 7, 13, 14, 12, 11, 9, 68}, {12, 8, 8, 9, 12, 13, 12, 8, 10, 84}, {12, 11, 8, 11, 11, 12, 10, 11, 80},
    {21, 15, 13, 13, 11, 12, 11, 78},     {12, 8, 8, 16, 11, 12, 10, 11, 80},   {12, 8, 8, 9, 12, 19, 15, 12, 9, 84}};
// The columns sized to their header text at load (first, last).
const std::pair<int, int> kSizedColumns[kTabs] = {{4, 8}, {4, 8}, {4, 7}, {5, 6}, {4, 7}, {1, 0}};

// The English text is used only when the language table has no entry for the number.
QString TableString(int number, const char* english) {
    QString text;
    if (LocalText(number, text)) return text;
    return QString::fromUtf8(english);
}

// Column 0 holds the row labels and has no header; Build does not ask for it. Text numbers mostly
// follow the column, so timer column 1 reads 4135. Counters need a list because their column 8
// uses 4285, outside the run of numbers.
QString HeaderText(ParamTab tab, int column) {
    switch (tab) {
        case ParamTab::Timers:
            return TableString(4134 + column, "");
        case ParamTab::Counters: {
            static const int kNumbers[10] = {0, 4145, 4146, 4147, 4148, 4149, 4150, 4151, 4285, 4152};
            return TableString(kNumbers[column], "");
        }
        case ParamTab::Analogs:
        case ParamTab::Compares:
            return TableString(4152 + column, "");
        case ParamTab::TimeSwitches:
            return TableString(4160 + column, "");
        case ParamTab::HourMeters: {
            static const char* const kDesign[10] = {
                "", "E", "R", "A", "Preset", "Maintenance Time", "Operate Time", "Ouput", "Locked", "Comment"};
            return kDesign[column];
        }
    }
    return {};
}

// The translation goes case by case, so the order of the tabs need not match that of BlockKind.
// Count stands for no kind.
BlockKind KindOfTab(ParamTab tab) {
    switch (tab) {
        case ParamTab::Timers:
            return BlockKind::Timer;
        case ParamTab::Counters:
            return BlockKind::Counter;
        case ParamTab::Analogs:
            return BlockKind::Analog;
        case ParamTab::TimeSwitches:
            return BlockKind::TimeSwitch;
        case ParamTab::Compares:
            return BlockKind::Compare;
        case ParamTab::HourMeters:
            return BlockKind::HourMeter;
    }
    return BlockKind::Count;
}

void ShowFault(const std::exception& e) { MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kApplicationTitle); }

// Null when there is no main window, so callers test the result before using it.
QAction* ToolbarParameters() {
    MainWindowHost* main = MainWindow();
    return main ? main->ToolbarButton("Parameters") : nullptr;
}

}  // namespace

run_parameters* run_parameters::Instance() { return gParametersWindow.data(); }

// Builds the window, marks it as open in the menu, the toolbar and the global flag, and joins the
// run hooks last, when the grids they work on exist.
run_parameters::run_parameters(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    gParametersWindow = this;
    setObjectName("run_parameters");
    SetHelpTopic(this, HelpTopic::Parameters);
    setModal(false);
    Build();
    // Load.
    LocalizeForm(this);
    if (MainWindow()) SetCommandChecked(Command::mnuViewParameters, true);
    gblnParametersOpen = true;
    if (QAction* button = ToolbarParameters()) {
        button->setCheckable(true);
        button->setChecked(true);
        button->setToolTip("Hide Parameters");
    }
    // The tab bar chose its first tab while it was being filled, before its signal was connected,
    // so the first grid has to be brought forward by hand.
    TabSwitch(0);
    // The scale is relative to a screen 768 pixels high: a height of 1536 gives 0.5. The height
    // test avoids a division by zero.
    if (QScreen* screen = QApplication::primaryScreen(); screen && screen->geometry().height() > 0)
        gvarScreenScale = 768.0 / screen->geometry().height();
    // Scaling has to come before setFixedSize, which freezes whatever size the window has at that
    // moment.
    ScaleFormToDpi(this);
    setFixedSize(size());
    SetWindowBorder(this, WindowBorder::FixedDialog);
    CentreOnScreen(this);
    // The returned handles are kept in members so that Unload can end both connections; otherwise
    // the hooks would go on calling a window that is gone.
    refresh_ = gRunParametersRefresh.Add(HookOrder::Window, [this] { return ShowRunParameters() != 0; });
    runEnded_ = gRunEnded.Add(HookOrder::Window, [this] { close(); });
}

// Covers a window that is destroyed without having been closed; after a close, Unload returns at
// once.
run_parameters::~run_parameters() { Unload(); }

// Creates the tab bar, the grids and the Close button. All grids are placed on the same rectangle,
// and TabSwitch decides which one is seen.
void run_parameters::Build() {
    SetTag(this, 4144);
    setWindowTitle("4144");
    tabParameters = new QTabBar(this);
    tabParameters->setObjectName("tabParameters");
    tabParameters->setExpanding(false);
    tabParameters->setDrawBase(true);
    const int tabCaptions[5] = {4066, 4067, 4070, 4071, 4068};
    const char* const designCaptions[5] = {"&Timers", "&Counters", "&Analog Functions", "Time S&witches",
                                           "Com&pare Counters"};
    for (int t = 0; t < 5; ++t) tabParameters->addTab(TableString(tabCaptions[t], designCaptions[t]));
    if (Series().hasHourMeters) tabParameters->addTab("&Hour Meter");
    PlaceTwips(tabParameters, 120, 120, 14640, 360);
    connect(tabParameters, &QTabBar::currentChanged, this, [this](int tab) { TabSwitch(tab); });

    const char* const names[kTabs] = {"gd1", "gd2", "gd3", "gd4", "MSFlexGrid1", "gd5"};
    QTableWidget** targets[kTabs] = {&gd1, &gd2, &gd3, &gd4, &MSFlexGrid1, &gd5};
    // Grid names, widths and target pointers are all indexed by t, so these tables must stay in
    // the order of ParamTab.
    for (int t = 0; t < ParamTabCount(); ++t) {
        const ParamTab tab = ParamTab(t);
        auto* grid = new QTableWidget(this);
        grid->setObjectName(names[t]);
        grid->setColumnCount(ParamColumnCount(tab));
        grid->setRowCount(ParamBlockCount(tab));
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->verticalHeader()->hide();
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->horizontalHeader()->setHighlightSections(false);
        grid->setWordWrap(false);
        grid->setTabKeyNavigation(false);  // Tab goes on to the next control
        QStringList headers;
        for (int c = 0; c < ParamColumnCount(tab); ++c) headers << (c == 0 ? QString() : HeaderText(tab, c));
        grid->setHorizontalHeaderLabels(headers);
        const int average = grid->fontMetrics().averageCharWidth();
        // Hour meters have the pair {1, 0}, an empty range, so all their columns keep the design
        // width.
        const auto [first, last] = kSizedColumns[t];
        for (int c = 0; c < ParamColumnCount(tab); ++c) {
            // A design width counts characters: 12 characters at an average of 7 pixels give 84
            // pixels.
            int width = kDesignWidths[t][static_cast<size_t>(c)] * average;
            // Sized to the header text in the window's font, plus 180 twips.
            if (c >= first && c <= last) width = grid->fontMetrics().horizontalAdvance(headers[c]) + 180 / 15;
            grid->setColumnWidth(c, width);
            // The starting width is remembered as the lower limit that FitColumns works from.
            designWidths_[grid].push_back(width);
        }
        PlaceTwips(grid, 120, 480, 14640, 5400);
        connect(grid, &QTableWidget::cellDoubleClicked, this, [this, tab](int row, int) { GridDoubleClick(tab, row); });
        *targets[t] = grid;
    }
    CloseButton = new QPushButton("4086", this);
    CloseButton->setObjectName("CloseButton");
    SetTag(CloseButton, 4086);
    PlaceTwips(CloseButton, 13440, 6000, 1320, 420);
    connect(CloseButton, &QPushButton::clicked, this, [this] {
        // The main window is activated first, so that it has the focus when this window goes away.
        if (QWidget* main = MainWindowWidget()) main->activateWindow();
        close();
    });
    PlaceTwips(this, 0, 0, 14880, 6600);
}

QTableWidget* run_parameters::Grid(ParamTab tab) const {
    switch (tab) {
        case ParamTab::Timers:
            return gd1;
        case ParamTab::Counters:
            return gd2;
        case ParamTab::Analogs:
            return gd3;
        case ParamTab::TimeSwitches:
            return gd4;
        case ParamTab::Compares:
            return MSFlexGrid1;
        case ParamTab::HourMeters:
            return gd5;
    }
    return nullptr;
}

// Shows the grid of the given tab and hides the others. An index out of range, such as the -1 of a
// tab bar without a current tab, changes nothing.
void run_parameters::TabSwitch(int tab) {
    if (tab < 0 || tab >= ParamTabCount()) return;
    for (int t = 0; t < ParamTabCount(); ++t) Grid(ParamTab(t))->setVisible(t == tab);
}

// Writes one cell and creates its item on first use. Positions outside the grid are ignored, and
// an empty text creates no item. An existing item is touched only when its text differs, which
// spares repaints at display rate.
void run_parameters::SetCell(QTableWidget* grid, int row, int column, const QString& text) {
    if (row < 0 || row >= grid->rowCount() || column < 0 || column >= grid->columnCount()) return;
    QTableWidgetItem* item = grid->item(row, column);
    if (!item) {
        if (text.isEmpty()) return;
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The label column takes the button colour so that it looks like a fixed column.
        if (column == 0) item->setBackground(grid->palette().button());
        grid->setItem(row, column, item);
    }
    if (item->text() != text) item->setText(text);
}

// Lays out one grid anew from the parameter tables. An exception is shown here and goes no
// further, so the remaining grids are still filled.
void run_parameters::Fill(ParamTab tab) {
    QTableWidget* grid = Grid(tab);
    if (!grid) return;
    try {
        ParamFillContext context;
        context.separator = gstrDecimalSeparator.empty() ? "." : gstrDecimalSeparator;
        // QLocale counts weekdays from 1 for Monday to 7 for Sunday, so day has to come in that
        // numbering.
        context.dayName = [](int day) { return QLocale::system().dayName(day, QLocale::ShortFormat).toStdString(); };
        // The rows are computed before the grid is cleared: if this throws, the old contents stay.
        const std::vector<ParamRow> rows = ParamRows(tab, context);
        grid->clearContents();
        grid->setRowCount(static_cast<int>(rows.size()));
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].cells.size(); ++c)
                SetCell(grid, static_cast<int>(r), static_cast<int>(c), ToQ(rows[r].cells[c]));
        FitColumns(grid, false);
    } catch (const std::exception& e) {
        ShowFault(e);
    }
}

// Gives each column the larger of its design width and its widest text plus 12 pixels. With a
// design width of 84 and a text of 100 pixels the column becomes 112. With widenOnly a column that
// is already 120 wide stays at 120.
void run_parameters::FitColumns(QTableWidget* grid, bool widenOnly) {
    const auto design = designWidths_.find(grid);
    if (design == designWidths_.end()) return;
    // The room a cell's text needs besides its own width: the 180 twips of the header rule.
    constexpr int kTextRoom = 180 / 15;
    const QFontMetrics cells(grid->font());
    // The header may use a font of its own, so its texts are measured separately from the cells.
    const QFontMetrics headers(grid->horizontalHeader()->font());
    for (int c = 0; c < grid->columnCount() && c < static_cast<int>(design->second.size()); ++c) {
        int widest = 0;
        if (const QTableWidgetItem* header = grid->horizontalHeaderItem(c))
            widest = headers.horizontalAdvance(header->text());
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* item = grid->item(r, c))
                widest = std::max(widest, cells.horizontalAdvance(item->text()));
        int width = std::max(design->second[static_cast<size_t>(c)], widest + kTextRoom);
        if (widenOnly) width = std::max(width, grid->columnWidth(c));
        if (width != grid->columnWidth(c)) grid->setColumnWidth(c, width);
    }
}

// The used flags are brought up to date before the rows are built. A fill made in run mode also
// counts as the first layout of the run, so the next refresh does not repeat it.
void run_parameters::Form_Activate() {
    UpdateBlockUsedFlags();
    for (int t = 0; t < ParamTabCount(); ++t) Fill(ParamTab(t));
    if (gblnRunMode) runFilled_ = true;
}

void run_parameters::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

void run_parameters::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each return to the window (a block dialog it opened has closed, say) rebuilds the grids.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Form_Activate();
}

// Performs one display step of a run and returns -1 for success or 0 for failure. Only the visible
// tab is refreshed, so the others catch up at the first step after they are selected.
int16_t run_parameters::ShowRunParameters() {
    if (!runFilled_) {
        // The first refresh of a run: the rows are laid out anew, so that a ladder edited while
        // the window stood open never leaves them stale.
        Form_Activate();
        runFilled_ = true;
        scalingReported_ = false;
    }
    const int tab = tabParameters->currentIndex();
    if (tab < 0 || tab >= ParamTabCount()) return 0;
    return ShowRun(ParamTab(tab)) ? -1 : 0;
}

// Updates the live cells without moving rows. Time switch rows are matched to their block by the
// label in column 0. For the other kinds the listed blocks are counted in order: if only blocks 0
// and 3 are listed, they are rows 0 and 1.
bool run_parameters::ShowRun(ParamTab tab) {
    QTableWidget* grid = Grid(tab);
    const std::string separator = gstrDecimalSeparator.empty() ? "." : gstrDecimalSeparator;
    std::string fault;
    try {
        if (tab == ParamTab::TimeSwitches) {
            for (int r = 0; r < grid->rowCount(); ++r) {
                QTableWidgetItem* label = grid->item(r, 0);
                const int k = label ? ParamBlockOfLabel(tab, label->text().toStdString()) : -1;
                // Rows without a label, or with one that names no block, have no live values.
                if (k < 0) continue;
                for (const ParamLiveCell& cell : ParamLiveCells(tab, k, separator, &fault))
                    SetCell(grid, r, cell.column, ToQ(cell.text));
            }
        } else {
            int row = 0;
            for (int n = 0; n < ParamBlockCount(tab); ++n) {
                if (!ParamBlockListed(tab, n)) continue;
                // Never beyond the rows the fill laid out.
                if (row >= grid->rowCount()) break;
                for (const ParamLiveCell& cell : ParamLiveCells(tab, n, separator, &fault))
                    SetCell(grid, row, cell.column, ToQ(cell.text));
                // Advances only for listed blocks, which keeps the count in step with the filled
                // rows.
                ++row;
            }
        }
        // Columns may only grow here; shrinking with each new value would make them jump about
        // during a run.
        FitColumns(grid, true);
    } catch (const std::exception& e) {
        ShowFault(e);
        return false;
    }
    // A fault collected from the live cells would come back at each step, so it is reported once
    // and then held back. It does not count as a failed refresh.
    if (!fault.empty() && !scalingReported_) {
        scalingReported_ = true;
        MsgBox(fault, MsgButtons::Ok, MsgIcon::Exclamation, kApplicationTitle);
    }
    return true;
}

// Opens the dialog of the double-clicked block, except for hour meters, whose rows do not react.
void run_parameters::GridDoubleClick(ParamTab tab, int row) {
    if (tab == ParamTab::HourMeters) return;
    QTableWidget* grid = Grid(tab);
    grid->setCurrentCell(row, 0);
    QTableWidgetItem* label = grid->item(row, 0);
    if (!label || label->text().isEmpty()) return;
    // The block is found by its label and not by the row number, since the rows need not match the
    // block numbers.
    const int index = ParamBlockOfLabel(tab, label->text().toStdString());
    if (index < 0) return;
    RunGuarded([&] {
        // Outside a run the dialog is modal, so the code after the call sees the stored values.
        // During a run the call does not wait for the dialog, and the display refresh goes on.
        const bool modal = !gblnRunMode;
        OpenBlockDialogOf(KindOfTab(tab), index);
        // Back from a modal dialog: the grids show what it stored.
        if (modal && isVisible()) Form_Activate();
    });
}

void run_parameters::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through close() so that closeEvent, and with it Unload, is sure to run.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void run_parameters::closeEvent(QCloseEvent* event) {
    Unload();
    QDialog::closeEvent(event);
    // Deletion is put off to the event loop because the window, and perhaps its Close button, is
    // still handling an event.
    deleteLater();
}

// Undoes what the constructor announced to the rest of the program. Both closeEvent and the
// destructor call it, so unloaded_ makes the second call do nothing.
void run_parameters::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // The hooks are dropped first, so that no display step reaches the window while it is being
    // taken down.
    refresh_.reset();
    runEnded_.reset();
    if (MainWindow()) SetCommandChecked(Command::mnuViewParameters, false);
    gblnParametersOpen = false;
    if (QAction* button = ToolbarParameters()) {
        button->setChecked(false);
        button->setToolTip("Show Parameters");
    }
    RunGuarded([] { RunProgramCheck(); });
}

}  // namespace lumora
