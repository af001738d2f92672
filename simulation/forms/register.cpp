#include "simulation/forms/register.h"

#include "widgets/main_window_host.h"
#include "widgets/registry.h"
#include "shell/program_files.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "simulation/forms/error_form.h"
#include "simulation/forms/run_windows.h"
#include "simulation/link_services.h"
#include "model/file_lock.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

namespace lumora {

namespace {

QPointer<error_form> gErrorList;

QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }

// The list lives in a frame of the main window's MDI area. Hiding the list itself (its close
// request) hides the frame too, and showing the frame (View > Program Errors) shows the list
// inside it again, so that the two never disagree. The two are also watched while the main
// window is destroyed, when each is no longer of its own class: they are held as plain
// objects and cast with qobject_cast, which then gives null.
class FrameFollower : public QObject {
public:
    FrameFollower(QMdiSubWindow* frame, error_form* list) : QObject(list), frame_(frame), list_(list) {
        frame->installEventFilter(this);
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_.data() && event->type() == QEvent::HideToParent) {
            auto* frame = qobject_cast<QMdiSubWindow*>(frame_.data());
            if (frame && frame->isVisible()) frame->hide();
        }
        if (watched == frame_.data() && event->type() == QEvent::Show) {
            if (auto* list = qobject_cast<error_form*>(list_.data())) {
                if (list->isHidden()) list->show();
                list->Form_Resize();
            }
        }
        return false;
    }

private:
    QPointer<QObject> frame_;
    QPointer<QObject> list_;
};

void ErrorListChanged() {
    if (gErrorList) gErrorList->Refresh();
}

void ErrorListHidden() {
    if (MainWindow()) SetCommandChecked(Command::mnuViewErrors, false);
}

// Showing the list's frame makes it the active sub-window; the ladder window stays the active
// one (its Edit commands and the focus on its cell).
void KeepLadderActive(MainWindowHost& main) {
    auto* ladder = main.LadderWindow() ? qobject_cast<QMdiSubWindow*>(FrameOf(main.LadderWindow())) : nullptr;
    if (ladder && ladder->isVisible() && main.ChildArea()->activeSubWindow() != ladder)
        main.ChildArea()->setActiveSubWindow(ladder);
}

void AfterNew() {
    MainWindowHost* main = MainWindow();
    if (main && main->ErrorList()) {
        // View > Error List given again: ticked, and the list follows the tick.
        SetCommandChecked(Command::mnuViewErrors, false);
        if (CommandEnabled(Command::mnuViewErrors)) {
            SetCommandChecked(Command::mnuViewErrors, true);
            RunGuarded([] { RunCommand(Command::mnuViewErrors); });
        }
        KeepLadderActive(*main);
    }
}

}  // namespace

error_form* ErrorListWindow() { return gErrorList.data(); }

void RegisterSimulationWindows() {
    // The runs: With PC, With Device and their end, with the Simulate IO panel.
    RegisterSimulationRunWindows();
    ConnectCompilerToLink();
    // The editor installs the palette marks of the check; the list's repaint is this window's.
    // Installed once for the program; registering again replaces the first listeners.
    static HookConnections installed;
    installed.clear();
    installed += gCheckerHooks.errorListChanged.Add(HookOrder::Checker, &ErrorListChanged);
    installed += gShellHooks.checkProgram.Add(HookOrder::Checker, [] { CheckProgram(); });
    // File > New shows the list with its View item ticked before the ladder window's and
    // palette's own steps, which end with the focus on the first contact.
    installed += gShellHooks.afterNew.Add(ShellHooks::kAfterNewErrorList, &AfterNew);
    // Around the palette's docking at the end of start-up: the ladder window stays the active one
    // and the list takes its size.
    auto& children = ChildWindows();
    installed += children.afterStartup.Add(ChildWindowFactories::kStartupActivateLadder, &KeepLadderActive);
    installed += children.afterStartup.Add(ChildWindowFactories::kStartupErrorListSize, [](MainWindowHost& main) {
        if (gErrorList) gErrorList->Form_Resize();
        KeepLadderActive(main);
    });
    ChildWindows().errorList = [](MainWindowHost& main) -> QWidget* {
        // The compiler's table dump goes to the program folder.
        gstrCompilerDumpFolder = gstrProgramFolder;
        auto* list = new error_form;
        list->onHidden = &ErrorListHidden;
        // A titled tool frame without control box, minimise or maximise button.
        QMdiSubWindow* frame =
            main.ChildArea()->addSubWindow(list, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        frame->setObjectName("error_form_frame");
        frame->setOption(QMdiSubWindow::RubberBandMove, false);
        new FrameFollower(frame, list);
        gErrorList = list;
        // The ladder window was loaded first and has checked its program already.
        list->Refresh();
        list->show();
        frame->show();
        return list;
    };
}

}  // namespace lumora
