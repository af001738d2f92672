/*
 * Connects the editor to the main program: it registers the factories for the ladder window and
 * the palette, listeners on the transfer, simulation, shell and undo hooks, and the handlers of
 * the editor's commands. The factories run later, when the main window asks for its children.
 * Handlers that need a Form1 or Form2 object fetch it through Instance() when they run and pass
 * over it when it is null. Several of them redraw the ladder between remembering a cell and
 * selecting it again, with the cell held in gbytRememberedCellKind and gintRememberedCellSlot.
 */
#include "editor/forms/register.h"

#include "editor/clipboard_text.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/form2.h"
#include "editor/forms/frm_find.h"
#include "editor/live_colours.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "link/modbus_link.h"
#include "link/transfer_flow.h"
#include "model/project_file.h"
#include "model/used_flags.h"
#include "platform/desktop.h"
#include "shell/edit_commands.h"
#include "widgets/main_window_host.h"
#include "widgets/registry.h"
#include "platform/commands.h"
#include "shell/program_files.h"
#include "simulation/sim_run.h"
#include "strings/string_table.h"

#include <QAction>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace lumora {

namespace {

// Carries the pressed palette button from beforeUndoRedo to afterUndoRedo, counted from 1; 0
// presses nothing.
uint8_t gPressedBeforeUndo = 0;

// Positions count from 1 and PaletteButtonAt from 0, so position 3 reads entry 2. A position past
// the last button is ignored. setChecked marks the action without triggering it, so the click is
// run separately.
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

// After a transfer from the device: the first contact cell selected.
void SelectFirstContactCell() {
    // The remembered cell is set too, so a later ReselectRememberedCell does not go back to a cell
    // from before the transfer.
    gbytRememberedCellKind = 1;
    gintRememberedCellSlot = 0;
    show_new_contact_selection(0);
    SelectCell(kSelContact, 0);
}

// The ladder window takes the focus as the active child window (the end of a run).
void FocusLadder() {
    MainWindowHost* main = MainWindow();
    Form1* ladder = Form1::Instance();
    if (!main || !ladder) return;
    // AddChild makes the sub-window the ladder's parent. For a ladder outside the child area the
    // cast gives null and only the focus is set.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(ladder->parentWidget()))
        main->ChildArea()->setActiveSubWindow(frame);
    ladder->setFocus();
}

// The frame's name is built from the window's, so the window must have its object name before it
// is added.
QWidget* AddChild(MainWindowHost& main, QWidget* window) {
    QMdiSubWindow* sub = main.ChildArea()->addSubWindow(window, Qt::FramelessWindowHint);
    sub->setObjectName(window->objectName() + "_frame");
    window->show();
    sub->show();
    return window;
}

}  // namespace

bool EditCommandsInLineForm() {
    // Without a main window there is no menu caption to compare, so the marked rung decides, with
    // -1 for none. Otherwise the caption on Cut decides, so the command acts on what the menu
    // shows.
    if (!MainWindow()) return intMarkedRung != -1;
    return CommandCaption(Command::mnuEditCut) == LineCommandCaptionsOf(gintLanguageBase).cut;
}

void RegisterEditorWindows() {
    InstallEditorServices();
    auto& children = ChildWindows();
    children.ladderWindow = [](MainWindowHost& main) -> QWidget* {
        auto* form = new Form1;
        // The cell menu's items stay hidden until a cell builds them.
        for (int i = 0; i < kEditPropertiesItems; ++i) SetCommandVisible(Command::mnuEditProperties, false, i);
        gintDrawingNotation = static_cast<int16_t>(main.ViewMode());
        // The program is loaded and its old element numbers converted before the window's Load
        // runs.
        LoadStartupProgram();
        ConvertOldElementNumbers();
        form->Load();
        PurgeUnusedTextMessages();
        // The serial control takes the settings that Config.ini gave.
        ApplySerialSettings();
        QWidget* child = AddChild(main, form);
        // Activation and deactivation of the ladder window.
        static bool firstActivation = true;
        // The flag is static and the lambda shares it, so each new ladder window has to set it
        // back.
        firstActivation = true;
        // Connected after AddChild, so an activation signalled while the window is being added
        // does not arrive here. With form as the context object the connection ends when the
        // window is destroyed.
        QObject::connect(main.ChildArea(), &QMdiArea::subWindowActivated, form, [form](QMdiSubWindow* sub) {
            MainWindowHost* m = MainWindow();
            // Qt sends a null sub-window when none is active any more; that counts as leaving the
            // ladder.
            const bool active = sub && sub->widget() == form;
            if (active) {
                SetMainCaption();
                UpdateUndoRedoCommands(true);
                // Returning to the ladder with a cell selected makes it ignore the next click. The
                // first activation, or a return with nothing selected, leaves the click in force.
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
    children.palette = [](MainWindowHost& main) -> QWidget* {
        auto* palette = new Form2;
        palette->Load();
        return AddChild(main, palette);
    };
    // Installed once for the program; registering again replaces the first listeners.
    static HookConnections installed;
    // Without this a second call would leave the earlier listeners in place and each step would
    // run twice.
    installed.clear();
    // The ladder's steps around a transfer (link/transfer_flow.h).
    installed += gTransferHooks.rememberSelectedCell.Add(HookOrder::Editor, [] { RememberSelectedCell(); });
    installed += gTransferHooks.selectFirstContactCell.Add(HookOrder::Editor, &SelectFirstContactCell);
    installed +=
        gTransferHooks.showPaletteCategory.Add(HookOrder::Editor, [] { ShowPaletteCategory(gintPaletteCategory); });
    installed += gTransferHooks.modulesChanged.Add(HookOrder::Editor, [] {
        // Set before the category is shown, so the palette does not stay on a module chosen under
        // the former set.
        gintPaletteModule = 0;
        RefreshLadderView(-1);
        ShowPaletteCategory(gintPaletteCategory);
    });
    // The ladder's steps of a simulation run (simulation/sim_run.h).
    auto& run = gRunWindows;
    installed += run.clearRungSelection.Add(HookOrder::Editor, [] { SelectRung(-1); });
    installed += run.drawSelectedCell.Add(HookOrder::Editor, &DrawSelectedCell);
    installed += run.rememberSelectedCell.Add(HookOrder::Editor, &RememberSelectedCell);
    installed += run.reselectRememberedCell.Add(HookOrder::Editor, &ReselectRememberedCell);
    // Forwards one hook to another, so the run reaches whatever listeners
    // gEditorHooks.buildCellMenu has at that moment.
    installed += run.buildCellMenu.Add(HookOrder::Editor, [] { gEditorHooks.buildCellMenu(); });
    installed += run.focusLadder.Add(HookOrder::Editor, &FocusLadder);
    struct LadderColours final : LadderColourService {
        // The lumora:: prefix is needed: without it the name would find this member and call
        // itself for ever.
        bool ColourLadderStates() override { return lumora::ColourLadderStates() != 0; }
        void PaintNormalColours() override { PaintNormalLadderColours(); }
    };
    // Static because Install is given its address, which must stay valid after this function
    // returns.
    static LadderColours colours;
    LadderColourSlot().Install(&colours);
    installed += children.afterStartup.Add(ChildWindowFactories::kStartupSelectAndOpenPalette, [](MainWindowHost&) {
        SelectFirstContact();
        if (Form2::Instance()) Form2::Instance()->OpenToolBar();
    });

    // The line form is asked for when the command runs, not at registration; the first argument
    // separates cutting from copying.
    SetCommandHandler(Command::mnuEditCut, [] { PerformCutCopy(true, EditCommandsInLineForm()); });
    SetCommandHandler(Command::mnuEditCopy, [] { PerformCutCopy(false, EditCommandsInLineForm()); });
    SetCommandHandler(Command::mnuEditPaste, [] { PerformPaste(EditCommandsInLineForm()); });
    SetCommandHandler(Command::mnuEditFind, [] { frmFind::ShowFind(MainWindowWidget()); });
    SetCommandHandler(Command::CloseFind, [] { frmFind::CloseFind(); });
    SetCommandHandler(Command::RefreshLadderView, [] {
        // The view mode is copied before the redraw, so the ladder is drawn in the notation now
        // chosen. Without a main window the notation stays as it is.
        if (MainWindowHost* main = MainWindow()) gintDrawingNotation = static_cast<int16_t>(main->ViewMode());
        RememberSelectedCell();
        RefreshLadderView(0);
        ReselectRememberedCell();
    });
    // The number bar follows the run commands (off while a simulation runs).
    SetCommandHandler(Command::NumberBarEnable, [] {
        if (Form1* f = Form1::Instance()) f->SetNumberBarEnabled(true);
    });
    SetCommandHandler(Command::NumberBarDisable, [] {
        if (Form1* f = Form1::Instance()) f->SetNumberBarEnabled(false);
    });
    // The model dialog's OK: these steps in the ladder window and palette, in the dialog's order.
    SetCommandHandler(Command::RememberSelectedCell, [] { RememberSelectedCell(); });
    SetCommandHandler(Command::ShowModulePictures, [] {
        if (Form2* palette = Form2::Instance()) palette->ShowModulePictures();
    });
    // The current category again, then the palette on its inputs with the base module chosen
    // (every module picture white but the chosen one).
    SetCommandHandler(Command::PaletteShowInputs, [] {
        Form2* palette = Form2::Instance();
        if (!palette) return;
        ShowPaletteAfterModelChange();
        palette->OpenToolBar();
        ChoosePaletteModule(0);
    });
    // Last of them: the number bar cleared and the remembered cell selected again.
    SetCommandHandler(Command::ReselectRememberedCell, [] {
        Diselect_NumberBar();
        ReselectRememberedCell();
    });

    constexpr int order = HookOrder::Editor;
    installed += gEditorHooks.setClipboardText.Add(order, [](const std::string& text) {
        Desktop().ClearClipboard();
        Desktop().SetClipboardText(text);
    });
    installed += gEditorHooks.openDroppedProgram.Add(order, [](const std::string& path) {
        // OpenProgramFile takes no path; the file name and the pending flag reach it through these
        // globals, so both are set first.
        gstrPendingFile = path;
        gblnOpenPending = true;
        OpenProgramFile();
    });
    // The cell menu (cellmenu) owns the items and the line captions; the ladder window only
    // shows the Edit menu as its pop-up.
    installed += gEditorHooks.showEditMenu.Add(order, [] {
        if (MainWindowHost* main = MainWindow()) main->EditMenu()->popup(QCursor::pos());
    });

    installed += gShellHooks.refreshLadderWithCheck.Add(order, [] { RefreshLadderView(-1); });
    installed += gShellHooks.setCellAreaEnabled.Add(order, [](bool enabled) {
        if (Form1* f = Form1::Instance()) f->SetCellAreaEnabled(enabled);
    });
    // The top rung is set before the redraw, so the ladder is drawn once from its start, and the
    // first contact is selected after it. The palette keeps its category here and only its module
    // goes back to 0.
    installed += gShellHooks.afterOpen.Add(order, [] {
        ChoosePaletteModule(0);
        if (Form2::Instance()) ShowPaletteCategory(gintPaletteCategory);
        Diselect_NumberBar();
        SetTopRung(0);
        RefreshLadderView(-1);
        SelectFirstContact();
        if (Form1* f = Form1::Instance()) f->StartBlinkTimer();
    });
    // Unlike after opening a file, the palette is shown and put on "Inputs", whatever category it
    // had.
    installed += gShellHooks.afterNew.Add(ShellHooks::kAfterNewLadderAndPalette, [] {
        ChoosePaletteModule(0);
        if (Form2* palette = Form2::Instance()) {
            palette->show();
            palette->OpenToolBar();
        }
        SetTopRung(0);
        RefreshLadderView(-1);
        SelectFirstContact();
    });
    installed += gShellHooks.afterReset.Add(order, [] { Diselect_NumberBar(); });

    // Cell and palette button are noted before undo or redo changes the program; afterUndoRedo
    // reads both.
    installed += gEditCommandHooks.beforeUndoRedo.Add(order, [] {
        RememberSelectedCell();
        gPressedBeforeUndo = GetPressedPaletteButton();
        DrawSelectedCell();
    });
    // The redraw comes first, so GoToCell works on the restored program. Pressing the palette
    // button and clearing the number bar follow, and the remembered cell is selected last, so that
    // selection is the one that stands.
    installed += gEditCommandHooks.afterUndoRedo.Add(order, [](int cell) {
        RefreshLadderView(-1);
        GoToCell(cell);
        PressPaletteButton(gPressedBeforeUndo);
        Diselect_NumberBar();
        ReselectRememberedCell();
    });
}

}  // namespace lumora
