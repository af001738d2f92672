#include "simulation/forms/register.h"

#include "shell/forms/main_window.h"
#include "shell/forms/registry.h"
#include "shell/program_files.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "simulation/forms/error_form.h"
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

QWidget* FrameOf(QWidget* w) {
    return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
}

// While the palette is shown, the list ends where the palette begins.
void FitBesidePalette() {
    frmMain* main = frmMain::Instance();
    if (!main || !gErrorList) return;
    QWidget* list = FrameOf(gErrorList);
    QWidget* palette = FrameOf(main->Form2);
    if (!palette || !palette->isVisible()) return;
    if (list->x() + list->width() > palette->x() && palette->x() > list->x())
        list->resize(palette->x() - list->x(), list->height());
}

// The list lives in a frame of the main window's MDI area. Hiding the list itself (its close
// request) hides the frame too, and showing the frame (View > Program Errors) shows the list
// inside it again, so that the two never disagree.
class FrameFollower : public QObject {
public:
    FrameFollower(QMdiSubWindow* frame, error_form* list) : QObject(list), frame_(frame), list_(list) {
        frame->installEventFilter(this);
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_ && event->type() == QEvent::HideToParent && frame_ && frame_->isVisible())
            frame_->hide();
        if (watched == frame_ && event->type() == QEvent::Show) {
            if (list_ && list_->isHidden()) list_->show();
            FitBesidePalette();
        }
        return false;
    }

private:
    QPointer<QMdiSubWindow> frame_;
    QPointer<error_form> list_;
};

void ErrorListChanged() {
    if (gErrorList) gErrorList->Refresh();
}

void ErrorListHidden() {
    if (frmMain* main = frmMain::Instance()) main->mnuViewErrors->setChecked(false);
}

// File > New shows the list with its View item ticked, after the ladder window's and palette's
// own steps.
void (*gPreviousAfterNew)() = nullptr;
std::function<void(frmMain&)> gPreviousAfterStartup;

void AfterNew() {
    if (gPreviousAfterNew) gPreviousAfterNew();
    frmMain* main = frmMain::Instance();
    if (!main || !main->error_form) return;
    main->mnuViewErrors->setChecked(false);
    main->mnuViewErrors->trigger();
}

}  // namespace

error_form* ErrorListWindow() { return gErrorList.data(); }

void RegisterSimulationWindows() {
    // The editor installs the palette marks of the check; the list's repaint is this window's.
    gCheckerHooks.errorListChanged = &ErrorListChanged;
    gShellHooks.checkProgram = [] { CheckProgram(); };
    if (gShellHooks.afterNew != &AfterNew) {
        gPreviousAfterNew = gShellHooks.afterNew;
        gShellHooks.afterNew = &AfterNew;
    }
    // After the palette has docked at the end of start-up.
    static bool chained = false;
    if (!chained) {
        chained = true;
        gPreviousAfterStartup = ChildWindows().afterStartup;
        ChildWindows().afterStartup = [](frmMain& main) {
            if (gPreviousAfterStartup) gPreviousAfterStartup(main);
            FitBesidePalette();
        };
    }
    ChildWindows().errorList = [](frmMain& main) -> QWidget* {
        // The compiler's table dump goes to the program folder.
        gstrCompilerDumpFolder = gstrProgramFolder;
        auto* list = new error_form;
        list->onHidden = &ErrorListHidden;
        // A titled tool frame without control box, minimise or maximise button.
        QMdiSubWindow* frame = main.mdiArea()->addSubWindow(
            list, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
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
