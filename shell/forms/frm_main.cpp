#include "shell/forms/frm_main.h"

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_gates.h"
#include "model/device_models.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/desktop.h"
#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_frames.h"
#include "shell/app_state.h"
#include "shell/config_ini.h"
#include "shell/edit_commands.h"
#include "shell/forms/about_form.h"
#include "shell/forms/config_form.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "shell/forms/opening_form.h"
#include "widgets/registry.h"
#include "shell/forms/frm_select_language.h"
#include "shell/forms/frm_whats_new.h"
#include "shell/program_files.h"
#include "strings/string_table.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <span>

namespace lumora {
namespace {

frmMain* gMain = nullptr;

// A toolbar arrow: a stroke along path ending in a filled head at `tip`, pointing along `dir`.
void DrawArrow(QPainter& p, const QPainterPath& path, QPointF tip, QPointF dir, const QColor& colour) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    const QPointF side(-dir.y(), dir.x());
    QPolygonF head;
    head << tip + dir * 3.5 << tip + side * 3.5 << tip - side * 3.5;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

// A small picture for a toolbar button, drawn from the program's own shapes: no icon theme is
// searched and no font is needed.
QIcon DrawnIcon(const QString& kind) {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 1.5));
    if (kind == "New" || kind == "Copy") {
        // A page with a folded corner; Copy: two of them, the second in front.
        auto page = [&](double x, double y, const QColor& fill) {
            QPainterPath sheet;
            sheet.moveTo(x, y);
            sheet.lineTo(x + 9, y);
            sheet.lineTo(x + 13, y + 4);
            sheet.lineTo(x + 13, y + 17);
            sheet.lineTo(x, y + 17);
            sheet.closeSubpath();
            p.setBrush(fill);
            p.drawPath(sheet);
            p.drawPolyline(QPolygonF() << QPointF(x + 9, y) << QPointF(x + 9, y + 4) << QPointF(x + 13, y + 4));
        };
        if (kind == "New") {
            page(5.5, 3.5, Qt::white);
        } else {
            p.setPen(QPen(QColor(30, 60, 150), 1.3));
            page(3.5, 2.5, QColor(225, 232, 250));
            page(8.5, 5.5, Qt::white);
        }
    } else if (kind == "Open") {
        p.setBrush(QColor(235, 200, 90));
        p.drawPolygon(QPolygonF() << QPointF(2.5, 5.5) << QPointF(9, 5.5) << QPointF(11, 7.5) << QPointF(19.5, 7.5)
                                  << QPointF(19.5, 19.5) << QPointF(2.5, 19.5));
        p.setBrush(QColor(250, 220, 120));
        p.drawPolygon(QPolygonF() << QPointF(5.5, 10.5) << QPointF(22.5, 10.5) << QPointF(19.5, 19.5)
                                  << QPointF(2.5, 19.5));
    } else if (kind == "Save") {
        p.setBrush(QColor(40, 80, 150));
        p.drawPolygon(QPolygonF() << QPointF(3.5, 3.5) << QPointF(17.5, 3.5) << QPointF(20.5, 6.5)
                                  << QPointF(20.5, 20.5) << QPointF(3.5, 20.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 3.5, 10, 6));
        p.setBrush(QColor(210, 210, 215));
        p.drawRect(QRectF(6.5, 13.5, 11, 7));
    } else if (kind == "Cut") {
        const QColor red(150, 30, 30);
        p.setPen(QPen(red, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(7, 3), QPointF(15.5, 15));
        p.drawLine(QPointF(17, 3), QPointF(8.5, 15));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(7, 18), 3.2, 3.2);
        p.drawEllipse(QPointF(17, 18), 3.2, 3.2);
    } else if (kind == "Undo" || kind == "Redo") {
        // A half turn ending in an arrow head: to the left for Undo, mirrored for Redo.
        const bool undo = kind == "Undo";
        const double m = undo ? 1 : -1;
        auto x = [&](double v) { return undo ? v : 24 - v; };
        QPainterPath turn;
        turn.moveTo(x(17), 18);
        turn.cubicTo(x(21), 14, x(19), 7, x(12), 7);
        turn.lineTo(x(8), 7);
        DrawArrow(p, turn, QPointF(x(6.5), 7), QPointF(-m, 0), QColor(30, 30, 30));
    } else if (kind == "Find") {
        p.setPen(QPen(QColor(30, 30, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(QColor(220, 235, 250));
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
    } else if (kind == "SimulationWithPC" || kind == "SimulationWithPLC") {
        const QColor green(20, 130, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        if (kind == "SimulationWithPC") {
            p.drawPolygon(QPolygonF() << QPointF(6, 4) << QPointF(19, 12) << QPointF(6, 20));
        } else {
            p.drawPolygon(QPolygonF() << QPointF(3, 5) << QPointF(12, 12) << QPointF(3, 19));
            p.drawPolygon(QPolygonF() << QPointF(12, 5) << QPointF(21, 12) << QPointF(12, 19));
        }
    } else if (kind == "SimulationEnd") {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(170, 30, 30));
        p.drawRect(QRectF(6, 6, 12, 12));
    } else if (kind == "Parameters") {
        // A list of rows, each a mark and its line of details.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 17, 17));
        p.setPen(QPen(QColor(40, 80, 150), 2));
        for (double y : {8.0, 12.0, 16.0}) {
            p.drawLine(QPointF(6, y), QPointF(8, y));
            p.drawLine(QPointF(10, y), QPointF(18, y));
        }
    } else if (kind == "Transfer") {
        const QColor green(0, 110, 0);
        QPainterPath right, left;
        right.moveTo(4, 8);
        right.lineTo(17, 8);
        left.moveTo(20, 16);
        left.lineTo(7, 16);
        DrawArrow(p, right, QPointF(18, 8), QPointF(1, 0), green);
        DrawArrow(p, left, QPointF(6, 16), QPointF(-1, 0), green);
    } else if (kind == "Help") {
        // A question mark: a hook and a dot.
        const QColor blue(0, 70, 160);
        QPainterPath hook;
        hook.moveTo(7.5, 8.5);
        hook.cubicTo(7.5, 2.5, 16.5, 2.5, 16.5, 8);
        hook.cubicTo(16.5, 11.5, 12, 11.5, 12, 15.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(blue, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawEllipse(QPointF(12, 19.5), 1.8, 1.8);
    } else if (kind == "Print") {
        p.setBrush(Qt::white);
        p.drawRect(7, 3, 10, 7);
        p.setBrush(QColor(150, 150, 155));
        p.drawRoundedRect(3, 9, 18, 8, 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(7, 14, 10, 7);
    } else if (kind == "Paste") {
        p.setBrush(QColor(190, 150, 90));
        p.drawRoundedRect(4, 4, 16, 18, 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(7, 8, 10, 11);
        p.setBrush(QColor(120, 120, 120));
        p.drawRect(9, 2, 6, 4);
    } else if (kind == "ClockTransfer") {
        p.setBrush(Qt::white);
        p.drawEllipse(3, 3, 18, 18);
        p.setPen(QPen(QColor(0, 80, 140), 2));
        p.drawLine(12, 12, 12, 6);
        p.drawLine(12, 12, 16, 14);
    }
    return QIcon(pixmap);
}

void CaptionHook(const std::string& caption) {
    if (gMain) gMain->setWindowTitle(ToQ(caption));
}

void ShowDeviceModelHook(const DeviceModelState& state) {
    if (gMain) gMain->ShowDeviceModel(state);
}

void UndoRedoHook(bool undo, bool redo) {
    if (gMain) gMain->SetUndoRedoEnabled(undo, redo);
}

// The frame that moves and sizes a child window: its sub-window in the window area, else the
// window itself (nullptr for none).
QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }

}  // namespace

frmMain* frmMain::Instance() { return gMain; }

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    gMain = this;
    setObjectName("frmMain");
    setAttribute(Qt::WA_DeleteOnClose, false);
    mdiArea_ = new QMdiArea(this);
    mdiArea_->setObjectName("mdiArea");
    mdiArea_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdiArea_);
    mdiArea_->viewport()->installEventFilter(this);  // the docked children follow its size
    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    tmrPrint = new QTimer(this);  // the printouts' timer, off until printing starts it
    tmrPrint->setObjectName("tmrPrint");
    tmrPrint->setInterval(1000);
    tmrTimeOut = new QTimer(this);  // the link's reply time-out, off at load
    tmrTimeOut->setObjectName("tmrTimeOut");
    // Design size 9300 x 8025 twips (Mardun 8850 x 8025), opened maximised.
    resize((IsMardun() ? 8850 : 9300) / 15, 8025 / 15);
    SetHelpTopic(this, HelpTopic::MainWindow);
    hooks_ += gShellHooks.setCaption.Add(HookOrder::Shell, &CaptionHook);
    hooks_ += gDeviceModelHooks.showDeviceModel.Add(HookOrder::Shell, &ShowDeviceModelHook);
    hooks_ += gProgramModelHooks.applyDeviceModel.Add(HookOrder::Shell, &ApplyDeviceModel);
    hooks_ += gEditCommandHooks.setUndoRedoEnabled.Add(HookOrder::Shell, &UndoRedoHook);
    // The link's device gates switch the commands around a device operation; Simulation > Stop
    // and its toolbar button stay off either way.
    hooks_ += gGateHooks.setMainCommandsEnabled.Add(HookOrder::Shell, [this](bool enabled) {
        UpdateUndoRedoCommands(enabled);
        SetRunCommandsEnabled(enabled);
        mnuSimulationEnd->setEnabled(false);
    });
    InstallEditCommandHooks();
    SetDialogOwner(this);
    FollowCommandStates();
    MainWindowSlot().Install(this);
}

frmMain::~frmMain() {
    if (gMain == this) {
        gMain = nullptr;
        SetDialogOwner(nullptr);
    }
    // The commands this window handled go with it, and the state of its items.
    for (Command c : owned_) SetCommandHandler(c, CommandHandler{});
    if (MainWindowSlot().Get() == this) {
        MainWindowSlot().Install(nullptr);
        SetCommandStateListener({});
        ClearCommandStates();
    }
}

namespace {

// An action's command: its control name, or for a control array "name_index".
std::optional<std::pair<Command, int>> CommandOfAction(const QAction* action) {
    const std::string name = action->objectName().toStdString();
    if (auto c = CommandFromName(name)) return std::make_pair(*c, 0);
    const auto bar = name.rfind('_');
    if (bar == std::string::npos) return std::nullopt;
    bool ok = false;
    const int index = QString::fromStdString(name.substr(bar + 1)).toInt(&ok);
    if (!ok) return std::nullopt;
    if (auto c = CommandFromName(name.substr(0, bar))) return std::make_pair(*c, index);
    return std::nullopt;
}

}  // namespace

QAction* frmMain::CommandAction(Command command, int index) const {
    const QString name = ToQ(std::string(CommandName(command)));
    if (auto* a = findChild<QAction*>(name); a && index == 0) return a;
    return findChild<QAction*>(QString("%1_%2").arg(name).arg(index));
}

namespace {

CommandState StateOfAction(const QAction* a) {
    CommandState state;
    state.checked = a->isChecked();
    state.enabled = a->isEnabled();
    state.visible = a->isVisible();
    state.checkable = a->isCheckable();
    state.separator = a->isSeparator();
    state.caption = a->text().toStdString();
    return state;
}

}  // namespace

void frmMain::FollowCommandStates() {
    // What was set before this window came up, then the items as they stand.
    ForEachCommandState(
        [this](Command c, int index, const CommandState& state) { ApplyCommandState(c, index, state); });
    for (QAction* a : findChildren<QAction*>()) {
        const auto command = CommandOfAction(a);
        if (!command) continue;
        auto record = [a, c = *command] { RecordCommandState(c.first, StateOfAction(a), c.second); };
        record();
        connect(a, &QAction::changed, this, record);
        connect(a, &QAction::toggled, this, record);
    }
    SetCommandStateListener(
        [this](Command c, int index, const CommandState& change) { ApplyCommandState(c, index, change); });
}

void frmMain::ApplyCommandState(Command command, int index, const CommandState& change) {
    QAction* a = CommandAction(command, index);
    if (!a) return;  // an item made later (a sub-menu's) takes its state when it is made
    if (change.separator) a->setSeparator(*change.separator);
    if (change.caption) a->setText(ToQ(*change.caption));
    if (change.enabled) a->setEnabled(*change.enabled);
    if (change.checkable) a->setCheckable(*change.checkable);
    if (change.checked) a->setChecked(*change.checked);
    if (change.visible) a->setVisible(*change.visible);
    // The table holds the item as it now stands (a tick on an item that cannot be ticked stays off).
    RecordCommandState(command, StateOfAction(a), index);
}

QString frmMain::StatusText() const { return sbStatusText ? sbStatusText->text() : QString(); }

void frmMain::SetMenusEnabled(bool enabled) {
    for (QMenu* m : {mnuFile, mnuEdit, mnuView, mnuConfig, mnuSimulation, mnuTransfer, mnuOptionS, mnuHelp})
        if (m) m->menuAction()->setEnabled(enabled);
    if (toolbarMain) toolbarMain->setEnabled(enabled);
}

void frmMain::ShowCellMenuSeparator(bool visible) {
    if (mnuEditBar3) mnuEditBar3->setVisible(visible);
}

bool frmMain::SetCommandMenu(Command command, int index, QMenu* menu) {
    QAction* a = CommandAction(command, index);
    if (a) a->setMenu(menu);
    return a != nullptr;
}

QMenu* frmMain::CommandMenu(Command command, int index) const {
    QAction* a = CommandAction(command, index);
    return a ? a->menu() : nullptr;
}

QAction* frmMain::Item(QMenu* menu, const char* name, int number, const QKeySequence& shortcut) {
    auto* action = new QAction(number ? QString::number(number) : QString(), this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    menu->addAction(action);
    return action;
}

void frmMain::Own(Command command, CommandHandler handler) {
    SetCommandHandler(command, std::move(handler));
    owned_.push_back(command);
}

void frmMain::Connect(QAction* action, void (frmMain::*handler)()) {
    const auto command = CommandOfAction(action);
    if (!command) throw std::logic_error("no command for " + action->objectName().toStdString());
    Own(command->first, [this, handler](int) { (this->*handler)(); });
    Delegate(action);
}

void frmMain::Delegate(QAction* action) {
    const auto command = CommandOfAction(action);
    if (!command) throw std::logic_error("no command for " + action->objectName().toStdString());
    connect(action, &QAction::triggered, this, [this, c = *command] { RunMenuCommand(c.first, c.second); });
}

void frmMain::RunMenuCommand(Command command, int index) {
    // Unexpected errors are caught where a handler starts and shown to the user.
    RunGuarded([&] { RunCommand(command, index); });
}

void frmMain::RunStep(Command step, int index) { RunCommand(step, index); }

namespace {

// A row of the menus, in the order the menus show them.
enum class MenuRowKind {
    Menu,           // a menu of the menu bar (parent empty) or a sub-menu of `parent`
    Item,           // an item of `menu`
    BarItem,        // an item on the menu bar itself
    Separator,      // a separator of `menu`, kept in `item` when it has one
    CellItems,      // the cell menu's items mnuEditProperties_0.. of this edition
    NotationItems,  // the three drawing notations mnuViewEditModeMode_0..2
};

enum MenuRowFlag : unsigned {
    kCheckable = 1,
    kChecked = 2,
    kDisabled = 4,
    kHidden = 8,
    kOwnTick = 16,     // the command sets the tick: the click's own toggle is taken back first
    kTelvikOnly = 32,  // not in the Mardun build
};

struct MenuRow {
    MenuRowKind kind;
    QMenu* frmMain::*menu = nullptr;    // the menu made (Menu) or joined (the others)
    QMenu* frmMain::*parent = nullptr;  // Menu: the menu it hangs under, none for the menu bar
    QAction* frmMain::*item = nullptr;  // the member that keeps the item
    const char* name = nullptr;         // the control name (and the command's identifier)
    int number = 0;                     // the caption's message number
    const char* shortcut = nullptr;
    void (frmMain::*handler)() = nullptr;  // the window's own handler; none: the command's owner runs it
    unsigned flags = 0;
    int16_t language = -1;  // a Language item: the base it chooses
};

// The name of the first item row whose name is no command's identifier; nullptr when each
// item runs its command. The menu table below is checked with it by the build.
constexpr const char* ItemWithoutCommand(std::span<const MenuRow> rows) {
    for (const MenuRow& row : rows) {
        const bool item = row.kind == MenuRowKind::Item || row.kind == MenuRowKind::BarItem;
        if (item && (row.name == nullptr || !CommandFromName(row.name))) return row.name ? row.name : "";
    }
    return nullptr;
}

}  // namespace

void frmMain::BuildMenus() {
    using K = MenuRowKind;
    using M = frmMain;
    // clang-format off
    static constexpr MenuRow rows[] = {
        {K::Menu, &M::mnuFile, nullptr, nullptr, "mnuFile", 101},
        {K::Item, &M::mnuFile, nullptr, &M::mnuFileNew, "mnuFileNew", 102, "Ctrl+N", &M::mnuFileNew_Click},
        {K::Item, &M::mnuFile, nullptr, &M::mnuFileOpen, "mnuFileOpen", 103, "Ctrl+O", &M::mnuFileOpen_Click},
        {K::Separator, &M::mnuFile},
        {K::Item, &M::mnuFile, nullptr, &M::mnuFileSave, "mnuFileSave", 104, "Ctrl+S", &M::mnuFileSave_Click},
        {K::Item, &M::mnuFile, nullptr, &M::mnuFileSaveAs, "mnuFileSaveAs", 105, nullptr, &M::mnuFileSaveAs_Click},
        {K::Separator, &M::mnuFile},
        // The footer mode sets and clears its tick itself.
        {K::Item, &M::mnuFile, nullptr, &M::mnuEditPrintFooter, "mnuEditPrintFooter", 107, nullptr, nullptr,
         kCheckable | kOwnTick},
        {K::Menu, &M::mnuPrint, &M::mnuFile, nullptr, "mnuPrint", 4200},
        {K::Item, &M::mnuPrint, nullptr, &M::mnuFilePrintShort, "mnuFilePrintShort", 4201},
        {K::Item, &M::mnuPrint, nullptr, &M::mnuFilePrintDetail, "mnuFilePrintDetail", 4202},
        {K::Item, &M::mnuPrint, nullptr, &M::mnuPrintParameters, "mnuPrintParameters", 4203},
        {K::Item, &M::mnuPrint, nullptr, &M::mnuPrintComments, "mnuPrintComments", 4204},
        {K::Separator, &M::mnuFile},
        {K::Item, &M::mnuFile, nullptr, &M::mnuFileSend, "mnuFileSend", 110, nullptr, &M::mnuFileSend_Click},
        {K::Separator, &M::mnuFile},
        {K::Item, &M::mnuFile, nullptr, &M::mnuFileUpdateFirware, "mnuFileUpdateFirware", 4199, nullptr,
         &M::mnuFileUpdateFirware_Click},
        {K::Separator, &M::mnuFile},
        {K::Item, &M::mnuFile, nullptr, &M::mnuFileExit, "mnuFileExit", 114, "Ctrl+Q", &M::mnuFileExit_Click},

        {K::Menu, &M::mnuEdit, nullptr, nullptr, "mnuEdit", 121},
        {K::Item, &M::mnuEdit, nullptr, &M::mnuEditCut, "mnuEditCut", 122, "Ctrl+X"},
        {K::Item, &M::mnuEdit, nullptr, &M::mnuEditCopy, "mnuEditCopy", 123, "Ctrl+C"},
        {K::Item, &M::mnuEdit, nullptr, &M::mnuEditPaste, "mnuEditPaste", 124, "Ctrl+V"},
        {K::Separator, &M::mnuEdit},
        {K::Item, &M::mnuEdit, nullptr, &M::mnuEditUndo, "mnuEditUndo", 125, "Ctrl+Z", &M::mnuEditUndo_Click,
         kDisabled},
        {K::Item, &M::mnuEdit, nullptr, &M::mnuEditRedo, "mnuEditRedo", 126, "Ctrl+Y", &M::mnuEditRedo_Click,
         kDisabled},
        {K::Separator, &M::mnuEdit},
        {K::Item, &M::mnuEdit, nullptr, &M::mnuEditFind, "mnuEditFind", 127, "Ctrl+F"},
        {K::Separator, &M::mnuEdit, nullptr, &M::mnuEditBar3, "mnuEditBar3", 0, nullptr, nullptr, kHidden},
        {K::CellItems, &M::mnuEdit},

        {K::Menu, &M::mnuView, nullptr, nullptr, "mnuView", 141},
        {K::Item, &M::mnuView, nullptr, &M::mnuViewErrors, "mnuViewErrors", 144, nullptr, &M::mnuViewErrors_Click,
         kCheckable | kChecked},
        {K::Item, &M::mnuView, nullptr, &M::mnuViewFuncSelector, "mnuViewFuncSelector", 145, nullptr,
         &M::mnuViewFuncSelector_Click, kCheckable},
        {K::Separator, &M::mnuView},
        {K::Item, &M::mnuView, nullptr, &M::mnuViewTextDisplay, "mnuViewTextDisplay", 325, nullptr,
         &M::mnuViewTextDisplay_Click, kCheckable | kDisabled},
        {K::Separator, &M::mnuView, nullptr, &M::mnuViewBar3, "mnuViewBar3"},
        {K::Menu, &M::mnuViewRefresh, &M::mnuView, nullptr, "mnuViewRefresh", 149},
        {K::NotationItems, &M::mnuViewRefresh},
        {K::Separator, &M::mnuView},
        // The tick belongs to the Parameters window.
        {K::Item, &M::mnuView, nullptr, &M::mnuViewParameters, "mnuViewParameters", 154, nullptr, nullptr,
         kCheckable | kOwnTick},
        {K::Item, &M::mnuView, nullptr, &M::mnuViewComments, "mnuViewComments", 155},
        {K::Separator, &M::mnuView},
        {K::Item, &M::mnuView, nullptr, &M::mnuViewToolbar, "mnuViewToolbar", 156, nullptr, &M::mnuViewToolbar_Click,
         kCheckable | kChecked},

        {K::Menu, &M::mnuConfig, nullptr, nullptr, "mnuConfig", 161},
        {K::Item, &M::mnuConfig, nullptr, &M::mnuConfigModel, "mnuConfigModel", 162, nullptr, &M::mnuConfigModel_Click},
        {K::Item, &M::mnuConfig, nullptr, &M::mnuConfigDeviceUtilities, "mnuConfigDeviceUtilities", 163},

        {K::Menu, &M::mnuSimulation, nullptr, nullptr, "mnuSimulation", 181},
        {K::Item, &M::mnuSimulation, nullptr, &M::mnuSimulateWithPLC, "mnuSimulateWithPLC", 182, "Ctrl+F5",
         &M::mnuSimulateWithPLC_Click},
        {K::Item, &M::mnuSimulation, nullptr, &M::mnuSimulateWithPC, "mnuSimulateWithPC", 183, "F5",
         &M::mnuSimulateWithPC_Click},
        {K::Item, &M::mnuSimulation, nullptr, &M::mnuSimulationEnd, "mnuSimulationEnd", 184, "Shift+F5",
         &M::mnuSimulationEnd_Click, kDisabled},

        {K::Menu, &M::mnuTransfer, nullptr, nullptr, "mnuTransfer", 201},
        {K::Item, &M::mnuTransfer, nullptr, &M::mnuTransferProg, "mnuTransferProg", 202},
        {K::Item, &M::mnuTransfer, nullptr, &M::mnuTransferDeviceClock, "mnuTransferDeviceClock", 203},

        {K::Menu, &M::mnuOptionS, nullptr, nullptr, "mnuOptionS", 261},
        {K::Item, &M::mnuOptionS, nullptr, &M::mnuOptionCommPort, "mnuOptionCommPort", 265},
        {K::Item, &M::mnuOptionS, nullptr, &M::mnuOptionUSBDrv, "mnuOptionUSBDrv", 268, nullptr,
         &M::mnuOptionUSBDrv_Click},
        {K::Separator, &M::mnuOptionS},
        {K::Item, &M::mnuOptionS, nullptr, &M::mnuOptionDevSim, "mnuOptionDevSim", 266},
        // Shown by the Telvik build's load. Portuguese and Polish are in the table but not in this
        // build's menu (always hidden).
        {K::Menu, &M::mnuLanguage, &M::mnuOptionS, nullptr, "mnuLanguage", 262, nullptr, nullptr, kHidden},
        {K::Item, &M::mnuLanguage, nullptr, &M::mnuEnglish, "mnuEnglish", 263, nullptr, nullptr, kCheckable,
         kLanguageEnglish},
        {K::Item, &M::mnuLanguage, nullptr, &M::mnuPortugese, "mnuPortugese", 264, nullptr, nullptr,
         kCheckable | kHidden, kLanguagePortuguese},
        {K::Item, &M::mnuLanguage, nullptr, &M::mnuPolish, "mnuPolish", 267, nullptr, nullptr, kCheckable | kHidden,
         kLanguagePolish},
        {K::Item, &M::mnuLanguage, nullptr, &M::mnuSpanish, "mnuSpanish", 347, nullptr, nullptr, kCheckable,
         kLanguageSpanish},

        // No Analog menu, no What's New? command and no video item in the Mardun build.
        {K::Menu, &M::mnuAnalog, nullptr, nullptr, "mnuAnalog", 343, nullptr, nullptr, kTelvikOnly},
        {K::Item, &M::mnuAnalog, nullptr, &M::mnuAnalogScalingConfig, "mnuAnalogScalingConfig", 4321},
        {K::BarItem, nullptr, nullptr, &M::mnuWhatNew, "mnuWhatNew", 344, nullptr, &M::mnuWhatNew_Click, kTelvikOnly},

        {K::Menu, &M::mnuHelp, nullptr, nullptr, "mnuHelp", 241},
        {K::Item, &M::mnuHelp, nullptr, &M::mnuHelpContents, "mnuHelpContents", 242, nullptr,
         &M::mnuHelpContents_Click},
        {K::Separator, &M::mnuHelp},
        {K::Item, &M::mnuHelp, nullptr, &M::mnuHelpAbout, "mnuHelpAbout", 243, nullptr, &M::mnuHelpAbout_Click},
        {K::Separator, &M::mnuHelp, nullptr, nullptr, nullptr, 0, nullptr, nullptr, kTelvikOnly},
        {K::Item, &M::mnuHelp, nullptr, &M::mnuOptionUSBDrvVideo, "mnuOptionUSBDrvVideo", 269, nullptr,
         &M::mnuOptionUSBDrvVideo_Click, kTelvikOnly},
    };
    // clang-format on
    static_assert(ItemWithoutCommand(rows) == nullptr,
                  "a menu item's name is no command of platform/command_list.inc: the item would run nothing");

    QMenuBar* bar = menuBar();
    for (const MenuRow& row : rows) {
        const bool hidden = (row.flags & kHidden) || ((row.flags & kTelvikOnly) && IsMardun());
        switch (row.kind) {
            case K::Menu: {
                const QString caption = QString::number(row.number);
                QMenu* m = row.parent ? (this->*row.parent)->addMenu(caption) : bar->addMenu(caption);
                m->setObjectName(row.name);
                m->menuAction()->setObjectName(QString(row.name) + "_item");
                if (hidden) m->menuAction()->setVisible(false);
                this->*row.menu = m;
                break;
            }
            case K::Separator: {
                QAction* s = (this->*row.menu)->addSeparator();
                if (row.name) s->setObjectName(row.name);
                if (hidden) s->setVisible(false);
                if (row.item) this->*row.item = s;
                break;
            }
            case K::Item:
            case K::BarItem: {
                QAction* a = nullptr;
                if (row.kind == K::Item) {
                    a = Item(this->*row.menu, row.name, row.number,
                             row.shortcut ? QKeySequence(row.shortcut) : QKeySequence());
                } else {
                    a = new QAction(QString::number(row.number), this);
                    a->setObjectName(row.name);
                    bar->addAction(a);
                }
                this->*row.item = a;
                if (row.flags & kCheckable) a->setCheckable(true);
                if (row.flags & kChecked) a->setChecked(true);
                if (row.flags & kDisabled) a->setEnabled(false);
                if (hidden) a->setVisible(false);
                const Command command = *CommandFromName(row.name);
                if (row.handler) {
                    Connect(a, row.handler);
                } else if (row.language >= 0) {
                    Own(command, [this, a, base = row.language](int) { mnuLanguageItem_Click(a, base); });
                    Delegate(a);
                } else if (row.flags & kOwnTick) {
                    connect(a, &QAction::triggered, this, [this, a, command] {
                        a->setChecked(!a->isChecked());
                        RunMenuCommand(command);
                    });
                } else {
                    Delegate(a);
                }
                break;
            }
            case K::CellItems: {
                const int cellItems = Series().cellMenuItems;
                for (int i = 0; i < cellItems; ++i) {
                    QAction* a = Item(this->*row.menu, "", 0);
                    a->setObjectName(QString("mnuEditProperties_%1").arg(i));
                    a->setProperty("Index", i);
                    a->setVisible(false);
                    mnuEditProperties[i] = a;
                    Delegate(a);
                }
                break;
            }
            case K::NotationItems: {
                for (int i = 0; i < 3; ++i) {
                    QAction* a = Item(this->*row.menu, "", 150 + i);
                    a->setObjectName(QString("mnuViewEditModeMode_%1").arg(i));
                    a->setProperty("Index", i);
                    a->setCheckable(true);
                    mnuViewEditModeMode[i] = a;
                    Delegate(a);
                }
                Own(Command::mnuViewEditModeMode, [this](int i) {
                    if (i >= 0 && i < 3) mnuViewEditModeMode_Click(i);
                });
                break;
            }
        }
    }
}

void frmMain::BuildToolbar() {
    toolbarMain = new QToolBar(this);
    toolbarMain->setObjectName("toolbarMain");
    toolbarMain->setMovable(false);
    toolbarMain->setIconSize(QSize(22, 22));
    addToolBar(Qt::TopToolBarArea, toolbarMain);
    // A button that gives a menu item's command is enabled and disabled with that item, so that
    // the one command state (CommandStateOf) drives both.
    auto button = [&](const QString& key, const QIcon& icon, QAction* item = nullptr) {
        auto* a = new QAction(icon, QString(), this);
        a->setObjectName("toolbarMain_" + key);
        a->setProperty("ToolbarButton", true);
        a->setProperty("Key", key);
        toolbarMain->addAction(a);
        buttons_.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key] { ToolbarButtonClick(key); });
        if (item) {
            buttonItems_.insert(key, item);
            a->setEnabled(item->isEnabled());
            connect(item, &QAction::changed, a, [a, item] { a->setEnabled(item->isEnabled()); });
        }
        return a;
    };
    button("New", DrawnIcon("New"), mnuFileNew);
    button("Open", DrawnIcon("Open"), mnuFileOpen);
    button("Save", DrawnIcon("Save"), mnuFileSave);
    toolbarMain->addSeparator();
    QAction* print = button("Print", DrawnIcon("Print"));
    SetTag(print, 4200);
    auto* printMenu = new QMenu(this);
    printMenu->setObjectName("toolbarMain_PrintMenu");
    const std::pair<const char*, int> entries[] = {
        {"Program In Short", 4201}, {"Program In Detail", 4202}, {"Parameters", 4144}, {"Comments", 4152}};
    for (const auto& [key, number] : entries) {
        QAction* entry = printMenu->addAction(QString::number(number));
        entry->setObjectName(QString("toolbarMain_Print_") + key);
        entry->setProperty("DropDownEntry", true);
        entry->setProperty("Key", key);
        SetTag(entry, number);
        const QString k = key;
        connect(entry, &QAction::triggered, this, [this, k] { ToolbarButtonMenuClick(k); });
    }
    print->setMenu(printMenu);
    if (auto* tb = qobject_cast<QToolButton*>(toolbarMain->widgetForAction(print)))
        tb->setPopupMode(QToolButton::InstantPopup);
    toolbarMain->addSeparator();
    button("Cut", DrawnIcon("Cut"), mnuEditCut);
    button("Copy", DrawnIcon("Copy"), mnuEditCopy);
    button("Paste", DrawnIcon("Paste"), mnuEditPaste);
    toolbarMain->addSeparator();
    button("Undo", DrawnIcon("Undo"), mnuEditUndo);
    button("Redo", DrawnIcon("Redo"), mnuEditRedo);
    toolbarMain->addSeparator();
    button("Find", DrawnIcon("Find"), mnuEditFind);
    toolbarMain->addSeparator();
    button("SimulationWithPC", DrawnIcon("SimulationWithPC"), mnuSimulateWithPC);
    button("SimulationWithPLC", DrawnIcon("SimulationWithPLC"), mnuSimulateWithPLC);
    button("SimulationEnd", DrawnIcon("SimulationEnd"), mnuSimulationEnd);
    toolbarMain->addSeparator();
    button("Parameters", DrawnIcon("Parameters"), mnuViewParameters);
    toolbarMain->addSeparator();
    button("Transfer", DrawnIcon("Transfer"), mnuTransferProg);
    button("ClockTransfer", DrawnIcon("ClockTransfer"), mnuTransferDeviceClock);
    toolbarMain->addSeparator();
    QAction* help = button("Help", DrawnIcon("Help"));
    buttonItems_.insert("Help", mnuHelpContents);  // runs Contents; stays enabled whatever the menus say
    SetTag(help, 241);
}

void frmMain::BuildStatusBar() {
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName("sbStatusBar");
    setStatusBar(sbStatusBar);
    sbStatusText = new QLabel(this);
    sbStatusText->setObjectName("sbStatusBar_Status");
    sbStatusDate = new QLabel(this);
    sbStatusDate->setObjectName("sbStatusBar_Date");
    sbStatusTime = new QLabel(this);
    sbStatusTime->setObjectName("sbStatusBar_Time");
    sbStatusBar->addWidget(sbStatusText, 1);
    sbStatusBar->addPermanentWidget(sbStatusDate);
    sbStatusBar->addPermanentWidget(sbStatusTime);
    clock_ = new QTimer(this);
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &frmMain::UpdateClock);
    clock_->start();
    UpdateClock();
}

void frmMain::UpdateClock() {
    const QDateTime now = QDateTime::currentDateTime();
    sbStatusDate->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    sbStatusTime->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
}

QAction* frmMain::ToolbarButton(const QString& key) const { return buttons_.value(key, nullptr); }

void frmMain::Load() {
    // 2: the Language item of the current base is ticked.
    mnuEnglish->setChecked(gintLanguageBase == kLanguageEnglish);
    mnuPortugese->setChecked(gintLanguageBase == kLanguagePortuguese);
    mnuPolish->setChecked(gintLanguageBase == kLanguagePolish);
    mnuSpanish->setChecked(gintLanguageBase == kLanguageSpanish);
    MainWindowLoadCore();  // maker's name, daylight-saving entries, version, folders
    if (Series().hasLanguageMenu) mnuLanguage->menuAction()->setVisible(true);
    // 7: the first-run language dialog, then the captions.
    if (gbytLanguageDlg == 0) frmSelectLanguage::Run();
    LocalizeForm(this);
    // 8: help topics.
    SetHelpTopic(mnuSimulateWithPC, HelpTopic::SimulateWithPC);
    SetHelpTopic(mnuSimulateWithPLC, HelpTopic::SimulateWithDevice);
    SetHelpTopic(mnuTransfer, HelpTopic::Transfer);
    SetHelpTopic(mnuTransferProg, HelpTopic::Transfer);
    SetHelpTopic(mnuConfig, HelpTopic::CommPort);
    SetHelpTopic(mnuConfigModel, HelpTopic::CommPort);
    SetHelpTopic(mnuFilePrintDetail, HelpTopic::Printing);
    SetHelpTopic(mnuFilePrintShort, HelpTopic::Printing);
    setWindowTitle("Lumora");
    // 11: the placement the window takes when the user restores it.
    const MainPlacement p = LoadMainPlacement();
    setGeometry(static_cast<int>(p.left / 15), static_cast<int>(p.top / 15), static_cast<int>(p.width / 15),
                static_cast<int>(p.height / 15));
    KeepFrameOnScreen(this);  // un-maximised, the stored placement is fitted to the screen
    glngStatusBarMargin = static_cast<int32_t>(sbStatusBar->sizeHint().height() * 15 + 100);
    SyncToolbarToolTips();
    // 16: the version text comes from the splash, which loads (hidden) here and starts its timer.
    splash_ = new opening_form(this);
    ShowDeviceModel(gDeviceModelState);
}

MainPlacement frmMain::CurrentPlacement() const {
    const QRect g = isMaximized() || isFullScreen() ? frameGeometry() : geometry();
    return {g.x() * 15.0, g.y() * 15.0, g.width() * 15.0, g.height() * 15.0};
}

void frmMain::SetRunCommandsEnabled(bool e) {
    for (QAction* a : {mnuFileNew, mnuFileOpen, mnuFileSave, mnuFileSaveAs}) a->setEnabled(e);
    mnuPrint->setEnabled(e);
    mnuPrint->menuAction()->setEnabled(e);
    for (QAction* a : {mnuFilePrintShort, mnuFilePrintDetail, mnuPrintParameters, mnuPrintComments}) a->setEnabled(e);
    mnuFileSend->setEnabled(e);
    mnuFileUpdateFirware->setEnabled(e);
    buttons_["Print"]->setEnabled(e);  // the Print menu is no command: its button is set here
    SetClipboardCommandsEnabled(e);
    mnuEditPrintFooter->setEnabled(e);
    mnuViewFuncSelector->setEnabled(e);
    mnuViewErrors->setEnabled(e);
    mnuViewTextDisplay->setEnabled(!e);
    mnuViewToolbar->setEnabled(e);
    mnuConfigModel->setEnabled(e);
    mnuConfigDeviceUtilities->setEnabled(e);
    mnuSimulateWithPC->setEnabled(e);
    mnuSimulateWithPLC->setEnabled(e);
    mnuSimulationEnd->setEnabled(!e);
    for (QAction* a : {mnuTransferProg, mnuTransferDeviceClock}) a->setEnabled(e);
    for (QAction* a : {mnuOptionCommPort, mnuOptionDevSim, mnuOptionUSBDrv}) a->setEnabled(e);
    // The ladder window's number bar follows unless the footer editing mode is on.
    if (!mnuEditPrintFooter->isChecked()) RunStep(e ? Command::NumberBarEnable : Command::NumberBarDisable);
}

void frmMain::SetClipboardCommandsEnabled(bool enabled) {
    for (QAction* a : {mnuEditCut, mnuEditCopy, mnuEditPaste}) a->setEnabled(gblnRunMode ? false : enabled);
    buttons_["Copy"]->setToolTip(mnuEditCopy->text());
    buttons_["Cut"]->setToolTip(mnuEditCut->text());
    buttons_["Paste"]->setToolTip(mnuEditPaste->text());
    buttons_["Find"]->setToolTip(mnuEditFind->text());
}

void frmMain::SyncToolbarToolTips() {
    // A button that follows a menu item is named by that item; Help keeps its own caption (241).
    for (auto it = buttonItems_.cbegin(); it != buttonItems_.cend(); ++it)
        if (it.key() != "Help") buttons_[it.key()]->setToolTip(it.value()->text());
}

bool gblnDockedLayout = false;

void frmMain::ArrangeChildWindows() {
    if (!Form1) return;
    try {
        gblnDockedLayout = true;
        showMaximized();
        // The window system applies the maximised size through the event loop.
        QCoreApplication::processEvents();
        ChildLayoutInput in{};
        in.mainWidth = width() * 15.0;
        in.mainHeight = height() * 15.0;
        in.mainScaleWidth = mdiArea_->width() * 15.0;
        in.statusBarHeight = sbStatusBar->height() * 15.0;
        QWidget* palette = Form2 ? (Form2->parentWidget() ? Form2->parentWidget() : Form2) : nullptr;
        in.paletteWidth = palette ? palette->width() * 15.0 : 0;
        const QVariant toolbarWidth = Form2 ? Form2->property("CategoryToolbarWidth") : QVariant();
        in.paletteToolbarWidth = toolbarWidth.isValid() ? toolbarWidth.toDouble() : in.paletteWidth;
        const ChildLayout l = ComputeChildLayout(in);
        FrameOf(Form1)->setGeometry(int(l.ladderLeft / 15), int(l.ladderTop / 15), int(l.ladderWidth / 15),
                                    int(l.ladderHeight / 15));
        if (palette)
            palette->setGeometry(int(l.paletteLeft / 15), int(l.paletteTop / 15), palette->width(),
                                 int(l.paletteHeight / 15));
        if (error_form) {
            // Below the ladder window, as wide as it, down to the bottom of the window area (the
            // main window's height less the list's top and the menu, tool and status bars).
            QWidget* list = FrameOf(error_form);
            // The ladder window's own size limits may have kept it shorter than asked.
            const int top = std::min(int(l.errorTop / 15), FrameOf(Form1)->y() + FrameOf(Form1)->height());
            const int height = mdiArea_->viewport()->height() - top;
            list->setGeometry(int(l.errorLeft / 15), top, int(l.ladderWidth / 15), std::max(height, 480 / 15));
        }
    } catch (...) {
        // A child window missing or an impossible size leaves the remaining steps undone.
    }
}

void frmMain::DockChildWindows() {
    if (!gblnDockedLayout || !Form1 || docking_ || mnuEditPrintFooter->isChecked()) return;
    QWidget* area = mdiArea_->viewport();
    QWidget* ladder = FrameOf(Form1);
    if (!ladder->isVisible()) return;
    docking_ = true;
    try {
        // The palette stands at the right edge, as high as the window area; the ladder window
        // ends where it begins and the error list stands below the ladder window, down to the
        // bottom of the area. Where they do not fit, the ladder window gives way (it scrolls).
        const int areaWidth = area->width(), areaHeight = area->height();
        QWidget* palette = Form2 ? FrameOf(Form2) : nullptr;
        int right = areaWidth;
        if (palette && palette->isVisible()) {
            const int width = std::min(palette->width(), areaWidth);
            palette->setGeometry(areaWidth - width, 0, width, areaHeight);
            right = palette->x();
        }
        const int least = 480 / 15;
        QWidget* list = error_form ? FrameOf(error_form) : nullptr;
        const bool listShown = list && list->isVisible();
        const int listHeight = listShown ? std::clamp(list->height(), least, std::max(least, areaHeight - least)) : 0;
        const int ladderHeight = std::max(least, areaHeight - listHeight);
        ladder->setGeometry(0, 0, std::max(least, right), ladderHeight);
        if (listShown) {
            // The ladder window's own limits may have kept it smaller than asked.
            const int top = std::min(ladder->height(), ladderHeight);
            list->setGeometry(0, top, std::max(least, right), std::max(least, areaHeight - top));
            ladder->setGeometry(0, 0, std::max(least, right), std::min(ladder->height(), top));
        }
    } catch (...) {
        // A child window that refuses a size keeps its own.
    }
    docking_ = false;
}

int frmMain::ViewMode() const {
    if (mnuViewEditModeMode[1]->isChecked()) return 1;
    if (mnuViewEditModeMode[2]->isChecked()) return 2;
    return 0;
}

void frmMain::LoadViewModeTick() {
    const int mode = LoadViewMode();
    for (QAction* a : mnuViewEditModeMode) a->setChecked(false);
    mnuViewEditModeMode[mode]->setChecked(true);
}

void frmMain::SaveViewModeTick() { SaveViewMode(ViewMode()); }

void frmMain::SetUndoRedoEnabled(bool undo, bool redo) {
    mnuEditUndo->setEnabled(undo);
    mnuEditRedo->setEnabled(redo);
}

void frmMain::ShowDeviceModel(const DeviceModelState& state) {
    if (!state.statusText.empty()) sbStatusText->setText(ToQ(std::string(state.statusText)));
    if (IsTelvik()) mnuAnalog->menuAction()->setEnabled(state.analogMenu);
}

void frmMain::ShowDeviceScreenItem(bool visible) {
    mnuViewTextDisplay->setVisible(visible);
    mnuViewBar3->setVisible(visible);
}

void frmMain::ToolbarButtonClick(const QString& key) {
    // A button runs its menu item, so that the item's command and its state stay the one truth.
    if (QAction* item = buttonItems_.value(key)) item->trigger();
}

void frmMain::ToolbarButtonMenuClick(const QString& key) {
    static const QMap<QString, QString> commands = {{"Program In Short", "mnuFilePrintShort"},
                                                    {"Program In Detail", "mnuFilePrintDetail"},
                                                    {"Parameters", "mnuPrintParameters"},
                                                    {"Comments", "mnuPrintComments"}};
    const QString name = commands.value(key);
    if (name.isEmpty()) return;
    if (auto command = CommandFromName(name.toStdString())) RunMenuCommand(*command);
}

void frmMain::ToggleChild(QAction* item, QWidget* window) {
    // The tick follows the window; without the window (not built) only the tick changes.
    QWidget* w = FrameOf(window);
    if (w) w->setVisible(item->isChecked());
}

// ---- handlers ----

void frmMain::mnuFileNew_Click() { FileNewCommand(); }
void frmMain::mnuFileOpen_Click() { OpenProgramFile(); }
void frmMain::mnuFileSave_Click() { SaveProgram(false); }
void frmMain::mnuFileSaveAs_Click() { SaveProgram(true); }

void frmMain::mnuFileSend_Click() {
    SaveFileBeforeSend();
    SendProgramByMail();
}

void frmMain::mnuFileUpdateFirware_Click() {
    const std::string text = TryLoadText(4286).value_or("Do you want to update the firmware of your PELION?");
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::None, "Lumora") == MsgAnswer::Yes) RunStep(Command::frmUpdateFirmware);
}

void frmMain::mnuFileExit_Click() { close(); }
void frmMain::mnuEditUndo_Click() { PerformUndo(); }
void frmMain::mnuEditRedo_Click() { PerformRedo(); }

void frmMain::mnuViewErrors_Click() {
    // The action has toggled its tick already: the list follows it. Hiding it gives its height
    // to the ladder window.
    QWidget* list = FrameOf(error_form);
    const bool hiding = !mnuViewErrors->isChecked() && list && list->isVisible();
    const int listHeight = list ? list->height() : 0;
    ToggleChild(mnuViewErrors, error_form);
    if (hiding && Form1) {
        QWidget* ladder = FrameOf(Form1);
        ladder->resize(ladder->width(), ladder->height() + listHeight);
    }
}

void frmMain::mnuViewFuncSelector_Click() {
    // The action has toggled its tick already.
    if (!Form2) return;  // the tick alone changes when the palette is not built
    QWidget* palette = FrameOf(Form2);
    if (!mnuViewFuncSelector->isChecked()) {
        palette->hide();
        // The ladder window grows by the palette's width less 120 twips.
        if (Form1) {
            QWidget* ladder = FrameOf(Form1);
            ladder->resize(ladder->width() + palette->width() - 120 / 15, ladder->height());
        }
    } else {
        palette->show();
        Form2->show();
    }
}

void frmMain::mnuViewTextDisplay_Click() {
    // The item ticks itself only while a simulation runs.
    if (!mnuViewTextDisplay->isChecked()) {
        RunStep(Command::HideDeviceScreen);
        return;
    }
    if (!gblnRunMode) {
        mnuViewTextDisplay->setChecked(false);
        return;
    }
    RunStep(Command::ShowDeviceScreen);
}

void frmMain::mnuViewEditModeMode_Click(int index) {
    for (QAction* a : mnuViewEditModeMode) a->setChecked(false);
    mnuViewEditModeMode[index]->setChecked(true);
    RunStep(Command::RefreshLadderView);
    SaveViewModeTick();
}

void frmMain::mnuViewToolbar_Click() {
    const int h = toolbarMain->height() * 15;
    toolbarMain->setVisible(mnuViewToolbar->isChecked());
    auto grow = [](QWidget* w, int twips) {
        if (!w) return;
        QWidget* f = FrameOf(w);
        f->resize(f->width(), f->height() + twips / 15);
    };
    if (!mnuViewToolbar->isChecked()) {
        grow(error_form, h);
        grow(Form2, h);
        toolbarWasHidden_ = 1;
    } else if (toolbarWasHidden_ == 1) {
        grow(error_form, -h);
        grow(Form2, -h);
        toolbarWasHidden_ = 0;
    }
}

void frmMain::mnuConfigModel_Click() {
    config_form dialog(this);
    dialog.exec();
}

void frmMain::mnuSimulateWithPC_Click() {
    RunStep(Command::CloseFind);
    UpdateUndoRedoCommands(false);
    SetRunCommandsEnabled(false);
    RunStep(Command::SimulateWithPC);  // the run goes on until it ends
    UpdateUndoRedoCommands(true);
    SetRunCommandsEnabled(true);
}

void frmMain::mnuSimulateWithPLC_Click() {
    RunStep(Command::CloseFind);
    RunStep(Command::SimulateWithDevice);
}

void frmMain::mnuSimulationEnd_Click() {
    gintCommAbort[0] = -1;
    gblnRunMode = false;
}

void frmMain::mnuOptionUSBDrv_Click() {
    // There is no driver to install on this system: the cable's USB-serial bridge appears as a
    // serial device by itself.
    MsgBox(
        "The USB programming cable needs no driver on this computer.\r\n\r\n"
        "When it is plugged in, it appears as a serial device such as /dev/ttyUSB0; choose it in "
        "Options > Comm Port.\r\n\r\n"
        "Your user needs access to serial devices: on most systems that means membership of the "
        "group \"dialout\" (for example: sudo usermod -aG dialout $USER), then logging in again.",
        MsgButtons::Ok, MsgIcon::Information, "Lumora");
}

void frmMain::mnuLanguageItem_Click(QAction* item, int16_t base) {
    for (QAction* a : {mnuEnglish, mnuPortugese, mnuPolish, mnuSpanish}) a->setChecked(a == item);
    ChooseLanguage(base);
}

void frmMain::mnuWhatNew_Click() {
    frmWhatsNew window(this);
    window.exec();
}

void frmMain::mnuHelpContents_Click() { Desktop().ShowHelp(gstrHelpFile, 0); }

void frmMain::mnuHelpAbout_Click() {
    about_form window(this);
    window.exec();
}

void frmMain::mnuOptionUSBDrvVideo_Click() {
    // The page comes with the installation: beside the programs, unless the program folder has one.
    const std::string page = ShippedFilePath(gstrProgramFolder, "Pelion.htm");
    if (Desktop().OpenDocument(page)) {
        Desktop().Beep();
        return;
    }
    // A desktop without a web browser (or a page taken away) would otherwise leave the user
    // with no answer at all.
    MsgBox("The page " + page +
               " could not be opened: no program to show web pages is set up on this desktop, or the page is "
               "missing.",
           MsgButtons::Ok, MsgIcon::Exclamation, "Lumora");
}

int frmMain::HelpTopicFor(const QMenu* menu) const {
    return HelpTopicOf(menu ? static_cast<const QWidget*>(menu) : this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    // Only a new size of the main window docks the children again: a bar shown or hidden
    // (View > Toolbar, the print layouts) sizes them by its own steps.
    if (watched == mdiArea_->viewport() && event->type() == QEvent::Resize && size() != dockedSize_) {
        dockedSize_ = size();
        DockChildWindows();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool frmMain::FinishStartup() {
    starting_ = false;
    if (!closeAskedWhileStarting_) return false;
    closeAskedWhileStarting_ = false;
    close();
    return unloaded_;
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    if (starting_) {
        // The child windows are still being loaded and laid out: the close waits for them.
        closeAskedWhileStarting_ = true;
        event->ignore();
        return;
    }
    // An open device simulator closes first, so that the edits made on its keypad are in the
    // program the close asks about.
    RunStep(Command::CloseDeviceSimulator);
    CloseHooks hooks;
    hooks.endSimulation = [] { RunCommand(Command::EndSimulation); };
    bool cancel = true;
    try {
        cancel = MainWindowQueryUnload(hooks);
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    }
    if (cancel) {
        event->ignore();
        return;
    }
    // The child windows close with their own handlers, then the unload steps.
    for (QMdiSubWindow* sub : mdiArea_->subWindowList()) sub->close();
    MainWindowUnloadCore(isMinimized(), CurrentPlacement());
    unloaded_ = true;
    event->accept();
    QCoreApplication::quit();
}

}  // namespace lumora
