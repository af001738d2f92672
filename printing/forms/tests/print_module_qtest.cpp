// The printing module missing or unusable: every print command of the running program shows
// why printing is not available and leaves the program as it was; once the module is found,
// the next print goes through it.
#include "shell/forms/tests/shell_fixture.h"

#include "cellmenu/forms/cell_menu_window.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "platform/durable_file.h"
#include "platform/qt/qt_services.h"
#include "printing/forms/print_module.h"
#include "printing/forms/printer_adapter.h"
#include "printing/forms/register.h"
#include "simulation/forms/register.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>

using namespace lumora;
using namespace lumora::testing;

class PrintModuleTest : public QObject {
    Q_OBJECT

    void Start(ShellRun& run) {
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        run.main->resize(1280, 900);
        run.main->ArrangeChildWindows();
        for (int r = 0; r < 12; ++r) {
            gintLadderCells[CellIndex(r, 0)] = kKindInputI;
            gintLadderCells[CellIndex(r, 1)] = kNumberBase;
        }
        RefreshLadderView(-1);
    }

private slots:
    void initTestCase() {
        RegisterEditorWindows();
        RegisterCellMenuWindows();
        RegisterSimulationWindows();
        RegisterPrintingWindows();
    }

    void aMissingOrBrokenModuleMakesEveryPrintCommandSayWhy() {
        ShellRun run;
        Start(run);
        auto* ladder = qobject_cast<Form1*>(run.main->Form1);
        QVERIFY(ladder);
        const QString pdf = Q(run.Path("out.pdf"));
        ScriptedPrintDialog dialog(pdf);
        // By default the module is looked for in the program's own folder (here the test's,
        // which has none).
        SetPrintModuleFolder(QString());
        run.responder.clear();
        run.Trigger("mnuPrintComments");
        QCOMPARE(run.responder.lastText(),
                 "Printing is not available: " + FromQ(QCoreApplication::applicationDirPath()) +
                     "/liblumora-print.so could not be loaded (the file does not exist).");
        // Another shared object in the module's place: the device simulator library.
        QFile simkel(QString(LUMORA_PRINT_MODULE_DIR) + "/libsimkel.so");
        QVERIFY(simkel.open(QIODevice::ReadOnly));
        const QByteArray simkelBytes = simkel.readAll();
        struct Case {
            const char* folder;  // in the run's folder; "": the module of another version
            QByteArray file;     // what lies there under the module's name; null: nothing
            std::string reason;
        };
        const Case cases[] = {
            {"module-none", QByteArray(), "the file does not exist"},
            {"module-text", QByteArray("not a shared object\n"), "file too short"},
            {"module-other", simkelBytes, std::string("it has no function ") + kPrintModuleFactory},
            {"", QByteArray(), "it is version 99 of the printing module, this program needs 1"},
        };
        for (const Case& c : cases) {
            const QString folder = *c.folder ? Q(run.Path(c.folder)) : QString(LUMORA_OTHER_VERSION_MODULE_DIR);
            QVERIFY(QDir().mkpath(folder));
            const QString path = folder + "/" + kPrintModuleFile;
            if (!c.file.isNull()) QVERIFY(WriteFileReplacing(FromQ(path), c.file.toStdString()) == std::error_code());
            SetPrintModuleFolder(folder);
            for (const char* command :
                 {"mnuFilePrintDetail", "mnuPrintParameters", "mnuPrintComments", "mnuFilePrintShort"}) {
                run.responder.clear();
                run.Trigger(command);
                QVERIFY2(run.responder.shown().size() == 1, c.folder);
                const std::string text = run.responder.lastText();
                const std::string expected = "Printing is not available: " + FromQ(path) + " could not be loaded (";
                QVERIFY2(text.rfind(expected, 0) == 0, text.c_str());
                QVERIFY2(text.find(c.reason) != std::string::npos, text.c_str());
                if (c.file.isNull()) QCOMPARE(text, expected + c.reason + ").");
                QVERIFY2(text.size() > 2 && text.substr(text.size() - 2) == ").", text.c_str());
                QCOMPARE(run.responder.shown()[0].icon, MsgIcon::Critical);
                QCOMPARE(dialog.script.shown, 0);
                QVERIFY(!QFileInfo::exists(pdf));
                // The ladder window is back in its editing layout.
                QVERIFY(ladder->VScroll1->isVisible());
                QVERIFY(ladder->Picture1->isHidden());
                QVERIFY(!gblnPrintingLadder);
            }
        }
        // The module found: the next print goes through it to the PDF file.
        SetPrintModuleFolder(LUMORA_PRINT_MODULE_DIR);
        run.responder.clear();
        run.Trigger("mnuPrintComments");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QCOMPARE(dialog.script.shown, 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }
};

QTEST_MAIN(PrintModuleTest)
#include "print_module_qtest.moc"
