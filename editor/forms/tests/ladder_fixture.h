// The ladder window (and, when asked for, the main window and the palette) of one test case
// or test class, set up as start-up leaves them: a fresh program with its undo folders, the
// editor's services installed (a cell-menu test registers the cell menu first), the window shown and its first contact
// cell selected. Removed again in the reverse order.
#pragma once

#include "editions/series.h"
#include "editor/forms/form1.h"
#include "editor/forms/form2.h"
#include "editor/forms/register.h"
#include "editor/editor_state.h"
#include "editor/selection.h"
#include "model/program_model.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "shell/edit_commands.h"
#include "shell/forms/frm_main.h"

#include <QTest>

#include <memory>

namespace lumora::testing {

struct LadderWindowOptions {
    Edition edition = Edition::Telvik;
    bool mainWindow = false;  // a frmMain behind the ladder window (its Edit menu, its toolbar)
    bool palette = false;     // the element palette, opened on "Inputs"
};

class LadderWindowFixture {
public:
    // Returns false (and the caller's QVERIFY fails) when a window could not be shown.
    bool SetUp(const LadderWindowOptions& options = {}) {
        boxes = std::make_unique<TestResponder>();
        SelectEdition(options.edition);
        RegisterEditorWindows();
        InstallEditCommandHooks();
        ResetProgram();
        if (!CreateUndoFolders(gstrProgramName)) return false;
        if (options.mainWindow) main = new frmMain;
        form1 = new Form1;
        form1->Load();
        form1->resize(1000, 540);
        form1->show();
        if (options.palette) {
            form2 = new Form2;
            form2->Load();
            form2->show();
            form2->OpenToolBar();
            gbytRememberedCellKind = 1;
            gintRememberedCellSlot = 0;
            ReselectRememberedCell();
        }
        return QTest::qWaitForWindowExposed(form1);
    }
    void TearDown() {
        delete form2;
        form2 = nullptr;
        delete form1;
        form1 = nullptr;
        delete main;
        main = nullptr;
        DeleteUndoFolders();
        boxes.reset();
        SelectEdition(Edition::Telvik);
    }

    frmMain* main = nullptr;
    Form1* form1 = nullptr;
    Form2* form2 = nullptr;
    std::unique_ptr<TestResponder> boxes;
};

}  // namespace lumora::testing
