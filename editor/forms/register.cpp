#include "editor/forms/register.h"

#include "editor/clipboard_text.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/form2.h"
#include "editor/forms/frm_find.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/project_file.h"
#include "model/used_flags.h"
#include "platform/desktop.h"
#include "shell/edit_commands.h"
#include "shell/forms/main_window.h"
#include "shell/forms/registry.h"
#include "shell/program_files.h"
#include "strings/string_table.h"

#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace lumora {

namespace {

uint8_t gPressedBeforeUndo = 0;

void PressPaletteButton(uint8_t position) {
    Form2* palette = Form2::Instance();
    if (!palette || position == 0 || position > PaletteButtonCount()) return;
    const QString key = PaletteButtonAt(position - 1).key;
    if (QAction* a = palette->Button(key)) a->setChecked(true);
    palette->ButtonClick(key);
}

void SelectFirstContact() {
    gbytRememberedCellKind = 1;
    gintRememberedCellSlot = 0;
    ReselectRememberedCell();
}

QWidget* AddChild(frmMain& main, QWidget* window) {
    QMdiSubWindow* sub = main.mdiArea()->addSubWindow(window, Qt::FramelessWindowHint);
    sub->setObjectName(window->objectName() + "_frame");
    window->show();
    sub->show();
    return window;
}

}  // namespace

bool EditCommandsInLineForm() {
    frmMain* main = frmMain::Instance();
    if (!main) return intMarkedRung != -1;
    return main->mnuEditCut->text() == QString::fromUtf8(LineCommandCaptionsOf(gintLanguageBase).cut);
}

void RegisterEditorWindows() {
    InstallEditorServices();
    auto& children = ChildWindows();
    children.ladderWindow = [](frmMain& main) -> QWidget* {
        auto* form = new Form1;
        // The cell menu's items stay hidden until a cell builds them.
        for (QAction* item : main.mnuEditProperties)
            if (item) item->setVisible(false);
        gintDrawingNotation = static_cast<int16_t>(main.ViewMode());
        LoadStartupProgram();
        ConvertOldElementNumbers();
        form->Load();
        PurgeUnusedTextMessages();
        QWidget* child = AddChild(main, form);
        // Activation and deactivation of the ladder window.
        static bool firstActivation = true;
        firstActivation = true;
        QObject::connect(main.mdiArea(), &QMdiArea::subWindowActivated, form, [form](QMdiSubWindow* sub) {
            frmMain* m = frmMain::Instance();
            const bool active = sub && sub->widget() == form;
            if (active) {
                SetMainCaption();
                UpdateUndoRedoCommands(true);
                blnIgnoreNextClick = firstActivation ? false : gintSelectedColumn != kSelNone;
                firstActivation = false;
            } else {
                if (m) m->SetClipboardCommandsEnabled(false);
                UpdateUndoRedoCommands(false);
                blnIgnoreNextClick = false;
            }
        });
        return child;
    };
    children.palette = [](frmMain& main) -> QWidget* {
        auto* palette = new Form2;
        palette->Load();
        return AddChild(main, palette);
    };
    auto previousAfter = children.afterStartup;
    children.afterStartup = [previousAfter](frmMain& main) {
        if (previousAfter) previousAfter(main);
        SelectFirstContact();
        if (Form2::Instance()) Form2::Instance()->OpenToolBar();
    };

    SetCommandHandler("mnuEditCut", [] { PerformCutCopy(true, EditCommandsInLineForm()); });
    SetCommandHandler("mnuEditCopy", [] { PerformCutCopy(false, EditCommandsInLineForm()); });
    SetCommandHandler("mnuEditPaste", [] { PerformPaste(EditCommandsInLineForm()); });
    SetCommandHandler("mnuEditFind", [] {
        try {
            frmFind::ShowFind(frmMain::Instance());
        } catch (...) {
        }
    });
    SetCommandHandler("CloseFind", [] { frmFind::CloseFind(); });
    SetCommandHandler("RefreshLadderView", [] {
        if (frmMain* main = frmMain::Instance()) gintDrawingNotation = static_cast<int16_t>(main->ViewMode());
        RefreshLadderView(0);
    });

    gEditorHooks.setClipboardText = [](const std::string& text) {
        Desktop().ClearClipboard();
        Desktop().SetClipboardText(text);
    };
    gEditorHooks.clipboardText = [] { return Desktop().ClipboardText(); };
    gEditorHooks.openDroppedProgram = [](const std::string& path) {
        gstrPendingFile = path;
        gblnOpenPending = true;
        OpenProgramFile();
    };
    // The cell menu (cellmenu) owns the items and the line captions; the ladder window only
    // shows the Edit menu as its pop-up.
    gEditorHooks.showEditMenu = [] {
        if (frmMain* main = frmMain::Instance()) main->mnuEdit->popup(QCursor::pos());
    };

    gShellHooks.refreshLadderWithCheck = [] { RefreshLadderView(-1); };
    gShellHooks.setCellAreaEnabled = [](bool enabled) {
        if (Form1* f = Form1::Instance()) f->SetCellAreaEnabled(enabled);
    };
    gShellHooks.afterOpen = [] {
        ChoosePaletteModule(0);
        if (Form2::Instance()) ShowPaletteCategory(gintPaletteCategory);
        Diselect_NumberBar();
        SetTopRung(0);
        RefreshLadderView(-1);
        SelectFirstContact();
        if (Form1* f = Form1::Instance()) f->StartBlinkTimer();
    };
    gShellHooks.afterNew = [] {
        ChoosePaletteModule(0);
        if (Form2* palette = Form2::Instance()) {
            palette->show();
            palette->OpenToolBar();
        }
        SetTopRung(0);
        RefreshLadderView(-1);
        SelectFirstContact();
    };
    gShellHooks.afterReset = [] { Diselect_NumberBar(); };

    gEditCommandHooks.beforeUndoRedo = [] {
        RememberSelectedCell();
        gPressedBeforeUndo = GetPressedPaletteButton();
        DrawSelectedCell();
    };
    gEditCommandHooks.afterUndoRedo = [](int cell) {
        RefreshLadderView(-1);
        GoToCell(cell);
        PressPaletteButton(gPressedBeforeUndo);
        Diselect_NumberBar();
        ReselectRememberedCell();
    };
}

}  // namespace lumora
