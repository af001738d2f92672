// frmMain: the main window, the multiple-document parent of the ladder window, the element
// palette and the error list, with the menu bar, the toolbar toolbarMain and the status bar
// sbStatusBar. Every menu item is a QAction named as the system names it (mnuFileOpen); a
// toolbar button is a QAction named "toolbarMain_" + its key ("toolbarMain_New").
#pragma once

#include "platform/commands.h"
#include "platform/hook.h"

#include <vector>

#include "shell/startup.h"
#include "widgets/main_window_host.h"

#include <QMainWindow>
#include <QMap>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;

namespace lumora {

struct DeviceModelState;
class opening_form;

class frmMain : public QMainWindow, public MainWindowHost {
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The one main window while it exists.
    static frmMain* Instance();

    // MDIForm_Load: probe state, language tick, captions (with the first-run language dialog),
    // help topics, title, placement, version, status-bar margin, tool tips, folders.
    void Load();

    // Part of the system's names of the shared main-window procedures.
    void SetRunCommandsEnabled(bool enabled) override;
    void SetClipboardCommandsEnabled(bool enabled) override;
    void SyncToolbarToolTips();
    void ArrangeChildWindows();
    // Keeps the docked children inside the window area at every size of the main window: the
    // palette at its right edge, the error list below the ladder window.
    void DockChildWindows();
    void LoadViewModeTick();        // LoadViewMode: ticks the stored drawing notation
    void SaveViewModeTick();        // SaveViewMode: stores the ticked notation
    int ViewMode() const override;  // the ticked notation 0..2
    void SetUndoRedoEnabled(bool undo, bool redo);
    void ShowDeviceModel(const DeviceModelState& state);
    void ShowDeviceScreenItem(bool visible) override;  // mnuViewTextDisplay and mnuViewBar3

    QAction* ToolbarButton(const QString& key) const override;
    // toolbarMain_ButtonClick: runs the command of a button key; an unknown key does nothing.
    void ToolbarButtonClick(const QString& key);
    void ToolbarButtonMenuClick(const QString& key);

    QMdiArea* mdiArea() const { return mdiArea_; }

    // MainWindowHost: what the windows of other folders ask of the main window.
    QMainWindow* Window() override { return this; }
    QMdiArea* ChildArea() const override { return mdiArea_; }
    QWidget* LadderWindow() const override { return Form1; }
    QWidget* Palette() const override { return Form2; }
    QWidget* ErrorList() const override { return error_form; }
    QToolBar* Toolbar() const override { return toolbarMain; }
    QString StatusText() const override;
    QTimer* PrintTimer() const override { return tmrPrint; }
    void SetMenusEnabled(bool enabled) override;
    QMenu* EditMenu() const override { return mnuEdit; }
    void ShowCellMenuSeparator(bool visible) override;
    bool SetCommandMenu(Command command, int index, QMenu* menu) override;
    QMenu* CommandMenu(Command command, int index) const override;
    opening_form* splash() const { return splash_; }
    // The placement the window would store now, twips.
    MainPlacement CurrentPlacement() const;

    // The three child windows once start-up loaded them (nullptr before, or when not built).
    QWidget* Form1 = nullptr;
    QWidget* Form2 = nullptr;
    QWidget* error_form = nullptr;

    QTimer* tmrPrint = nullptr;
    QTimer* tmrTimeOut = nullptr;
    QToolBar* toolbarMain = nullptr;
    QStatusBar* sbStatusBar = nullptr;
    QLabel* sbStatusText = nullptr;
    QLabel* sbStatusDate = nullptr;
    QLabel* sbStatusTime = nullptr;

    QMenu *mnuFile, *mnuPrint, *mnuEdit, *mnuView, *mnuViewRefresh, *mnuConfig, *mnuSimulation, *mnuTransfer,
        *mnuOptionS, *mnuLanguage, *mnuAnalog, *mnuHelp;
    QAction *mnuFileNew, *mnuFileOpen, *mnuFileSave, *mnuFileSaveAs, *mnuEditPrintFooter, *mnuFilePrintShort,
        *mnuFilePrintDetail, *mnuPrintParameters, *mnuPrintComments, *mnuFileSend, *mnuFileUpdateFirware, *mnuFileExit;
    QAction *mnuEditCut, *mnuEditCopy, *mnuEditPaste, *mnuEditUndo, *mnuEditRedo, *mnuEditFind, *mnuEditBar3;
    QAction* mnuEditProperties[kEditPropertiesItems] = {};
    QAction *mnuViewErrors, *mnuViewFuncSelector, *mnuViewTextDisplay, *mnuViewBar3, *mnuViewParameters,
        *mnuViewComments, *mnuViewToolbar;
    QAction* mnuViewEditModeMode[3] = {};
    QAction *mnuConfigModel, *mnuConfigDeviceUtilities;
    QAction *mnuSimulateWithPLC, *mnuSimulateWithPC, *mnuSimulationEnd;
    QAction *mnuTransferProg, *mnuTransferDeviceClock;
    QAction *mnuOptionCommPort, *mnuOptionUSBDrv, *mnuOptionDevSim;
    QAction *mnuEnglish, *mnuPortugese, *mnuPolish, *mnuSpanish;
    QAction* mnuAnalogScalingConfig;
    QAction* mnuWhatNew;
    QAction *mnuHelpContents, *mnuHelpAbout, *mnuOptionUSBDrvVideo;

    // Whether the close steps ended the process in this run (tests read it).
    bool unloaded() const { return unloaded_; }

    // Start-up lets window events run while it loads and lays out the child windows (the
    // window system applies sizes through the event loop). A close that comes meanwhile waits
    // until the load is done: FinishStartup runs it then. True when the window closed there.
    void BeginStartup() { starting_ = true; }
    bool FinishStartup();

    // F1 in a menu of the window: the help topic of the highlighted menu command, of its menu,
    // else the window's (10), as the program's one F1 (InstallHelpKey) finds it.
    int HelpTopicFor(const QMenu* menu) const;

    // Runs a menu or toolbar command with the usual guard.
    void RunMenuCommand(Command command, int index = 0);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    // The command state: the menu item of a command and index, and the table's changes applied
    // to the items, and the items' own changes recorded in it.
    QAction* CommandAction(Command command, int index) const;
    void FollowCommandStates();
    void ApplyCommandState(Command command, int index, const CommandState& change);
    QAction* Item(QMenu* menu, const char* name, int number, const QKeySequence& shortcut = {});
    // The main window's own command: `handler` becomes the handler of the action's command and
    // the action runs that command.
    void Connect(QAction* action, void (frmMain::*handler)());
    void Own(Command command, CommandHandler handler);
    // An action that runs its command (owned by this window or another).
    void Delegate(QAction* action);
    // A step another window handles.
    void RunStep(Command step, int index = 0);
    std::vector<Command> owned_;  // handlers this window set, removed with it
    HookConnections hooks_;
    void ToggleChild(QAction* item, QWidget* window);
    void UpdateClock();

    // Handlers (the system's Click handlers).
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileSend_Click();
    void mnuFileUpdateFirware_Click();
    void mnuFileExit_Click();
    void mnuEditUndo_Click();
    void mnuEditRedo_Click();
    void mnuViewErrors_Click();
    void mnuViewFuncSelector_Click();
    void mnuViewTextDisplay_Click();
    void mnuViewEditModeMode_Click(int index);
    void mnuViewToolbar_Click();
    void mnuConfigModel_Click();
    void mnuSimulateWithPC_Click();
    void mnuSimulateWithPLC_Click();
    void mnuSimulationEnd_Click();
    void mnuOptionUSBDrv_Click();
    void mnuLanguageItem_Click(QAction* item, int16_t base);
    void mnuWhatNew_Click();
    void mnuHelpContents_Click();
    void mnuHelpAbout_Click();
    void mnuOptionUSBDrvVideo_Click();

    QMdiArea* mdiArea_ = nullptr;
    opening_form* splash_ = nullptr;
    QTimer* clock_ = nullptr;
    QMap<QString, QAction*> buttons_;
    QMap<QString, QAction*> buttonItems_;  // toolbar key -> the menu item the button gives
    int toolbarWasHidden_ = 0;
    bool unloaded_ = false;
    bool starting_ = false;
    bool closeAskedWhileStarting_ = false;
    bool docking_ = false;
    QSize dockedSize_;  // the main window's size at the last docking
};

}  // namespace lumora
