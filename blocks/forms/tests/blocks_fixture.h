// Shared steps of the block dialogs' window tests: the main window with the ladder window, the
// cell menu and the block dialogs registered as the programs do; a ladder with blocks; opening
// a dialog from the ladder (double click, F4 or the cell menu's Properties) and acting on it
// while it is shown modally; a run prepared and scanned on a fake clock.
#pragma once

#include "blocks/block_state.h"
#include "blocks/forms/block_dialog_frame.h"
#include "blocks/forms/register.h"
#include "cellmenu/forms/cell_menu_window.h"
#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "model/run_state.h"
#include "model/undo.h"
#include "model/used_flags.h"
#include "platform/hook_testing.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"
#include "platform/qt/modal_testing.h"
#include "platform/pump.h"
#include "shell/app_state.h"
#include "shell/edit_commands.h"
#include "shell/forms/frm_main.h"
#include "simulation/compiler.h"
#include "simulation/run_tables.h"
#include "simulation/scan.h"
#include "simulation/sim_reset.h"
#include "simulation/sim_run.h"
#include "simulation/tests/local_clock_fake.h"
#include "strings/string_table.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace lumora::testing {

template <class T = QWidget>
T* Child(QWidget* window, const char* name) {
    T* w = window->findChild<T*>(name);
    if (!w) qFatal("no control %s in %s", name, qPrintable(window->objectName()));
    return w;
}

// Leaving a box: its validation runs as when the focus moves on (a box that holds the focus
// loses it; one that is still in it would be confirming with Enter).
inline void Leave(QLineEdit* box) {
    if (box->hasFocus())
        box->clearFocus();
    else
        emit box->editingFinished();
}
inline void TypeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The main window with the ladder window, as the programs have them.
class BlockWindows {
public:
    BlockWindows() {
        SelectEdition(Edition::Telvik);
        RegisterEditorWindows();
        RegisterCellMenuWindows();
        RegisterBlockWindows();
        InstallEditCommandHooks();
        InstallHelpKey();  // F1 as the program has it
        // assign(1, c): GCC 12 warns (-Wrestrict) of an overlap that cannot happen in operator=(".")
        gstrDecimalSeparator.assign(1, '.');
        ResetProgram();
        CreateUndoFolders(gstrProgramName);
        main = new frmMain;
        form1 = new Form1;
        form1->Load();
        form1->resize(1000, 540);
        form1->show();
        if (!QTest::qWaitForWindowExposed(form1)) qFatal("the ladder window was not shown");
    }
    ~BlockWindows() {
        CloseBlockDialogs();
        delete form1;
        delete main;
        DeleteUndoFolders();
    }
    // A fresh program in an edition, with the ladder redrawn.
    void Fresh(Edition edition = Edition::Telvik) {
        CloseBlockDialogs();
        gblnRunMode = false;
        SelectEdition(edition);
        ResetProgram();
        NewProgram();
        gintLanguageBase = 0;
        gblnModified = false;
        boxes.clear();
    }
    void Redraw() { RefreshLadderView(-1); }
    // A double click on a visible cell ("Pict_coil_0", "Pict_contact_3").
    void DoubleClick(const char* cell) {
        QWidget* w = Child(form1, cell);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QTest::mouseDClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    void Click(const char* cell) {
        QWidget* w = Child(form1, cell);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    QAction* MenuItem(int i) { return main->findChild<QAction*>(QString("mnuEditProperties_%1").arg(i)); }

    frmMain* main = nullptr;
    Form1* form1 = nullptr;
    TestResponder boxes;
};

// A simulation run prepared as the run loop prepares it, scanned on a fake clock; the block
// dialogs refreshed after every scan as the run loop does.
class FakeRun {
public:
    FakeRun() {
        for (auto& v : gintPanelInputs) v = 0;
        gstrCompilerDumpFolder = QDir::tempPath().toStdString();
        UpdateBlockUsedFlags();
        ResetSimulation();
        ConvertTimerPresets();
        ConvertCounterPresets();
        ConvertHourMeterPresets();
        for (int i = 0; i < 16; ++i) gintTimerAwaitEdge[i] = gintTimerBaseChanged[i] = gintTimerPresetChanged[i] = 0;
        ok = CompileProgram();
        gblnRunMode = true;
    }
    ~FakeRun() {
        CloseBlockDialogs();
        gblnRunMode = false;
    }
    // Scans every `step` ms for `millis` ms, refreshing the open dialogs after each scan.
    void Run(int millis, int step = 50) {
        for (int t = 0; t < millis; t += step) {
            pump.Advance(int64_t{step} * 1000);
            PcScan(0);
            gRunDisplayRefresh();  // the run's display step, as the run loop gives it
        }
    }
    FakeLocalClock localClock{[] { return LocalClockReading{3, 10, 30}; }};
    bool ok = false;
    FakePump pump;
};

}  // namespace lumora::testing
