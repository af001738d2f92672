// The whole start-up with the editor's windows registered: the ladder window and the palette
// are loaded, the first cell selected and the palette opened on "Inputs"; the Edit commands
// reach the editor; a file dropped on the window is opened and a drop without files ignored.
#include "shell/forms/tests/shell_fixture.h"

#include "cellmenu/forms/cell_menu_window.h"

#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/form2.h"
#include "editor/forms/frm_find.h"
#include "editor/forms/register.h"
#include "editor/palette.h"

#include <QDir>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

using namespace lumora;
using namespace lumora::testing;

class StartupEditorTest : public QObject {
    Q_OBJECT

    void Drop(QWidget* target, QMimeData* data) {
        qobject_cast<Form1*>(target)->HandleDrop(data);
        delete data;
    }

private slots:
    void initTestCase() {
        RegisterEditorWindows();
        RegisterCellMenuWindows();  // as both programs do: the number bar's line form is the cell menu's
    }

    void startupLoadsTheLadderWindowAndThePalette() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        auto* ladder = qobject_cast<Form1*>(run.main->Form1);
        auto* palette = qobject_cast<Form2*>(run.main->Form2);
        QVERIFY(ladder);
        QVERIFY(palette);
        QVERIFY(ladder->isVisible());
        QCOMPARE(gintSelectedColumn, int16_t(kSelContact));
        QCOMPARE(gintSelectedSlot, int16_t(0));
        QCOMPARE(CellBackColour(kSelContact, 0), kSelectionColour);
        QVERIFY(palette->Button("Inputs")->isChecked());
        QCOMPARE(gintPaletteCategory, int16_t(0));
        QCOMPARE(palette->findChild<QLabel*>("lblElement_0")->text(), QString("I-1"));
        QCOMPARE(ladder->findChild<QPushButton*>("Command2_0")->text(), QString("01"));
        // A picture of the whole program window after start-up.
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/editor-screens";
        QDir().mkpath(dir);
        run.main->resize(1280, 800);
        QApplication::processEvents();
        run.main->ArrangeChildWindows();  // as start-up lays the windows out, then opens the palette
        palette->ShowDetails(true);
        QApplication::processEvents();
        QCOMPARE(ladder->parentWidget()->geometry().right() + 1, palette->parentWidget()->x());
        QVERIFY(run.main->grab().save(dir + "/main_window.png"));
        // The notation follows View > Edit Mode.
        run.Trigger("mnuViewEditModeMode_0");
        QCOMPARE(gintDrawingNotation, int16_t(kNotationPelion));
    }

    void editCommandsReachTheLadder() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        auto* ladder = qobject_cast<Form1*>(run.main->Form1);
        gintLadderCells[0] = kKindInputI;
        gintLadderCells[1] = 210;
        QTest::mouseClick(ladder->findChild<QPushButton*>("Command2_0"), Qt::LeftButton);
        QCOMPARE(run.Action("mnuEditCut")->text(), QString("Cu&t Line"));
        QVERIFY(EditCommandsInLineForm());
        run.Trigger("mnuEditCopy");
        QVERIFY(run.desktop.clipboard.find("Line: Number of Elements: 12, c1+0: 73") != std::string::npos);
        run.Trigger("mnuEditFind");
        QVERIFY(frmFind::Instance());
        QVERIFY(frmFind::Instance()->isVisible());
        run.Trigger("mnuSimulateWithPC");  // closes Find before the run
        QTRY_VERIFY(!frmFind::Instance());
        gblnRunMode = false;
    }

    void aDroppedProgramIsOpenedAndOtherDropsAreNot() {
        ShellRun run;
        run.WriteConfig(1, 0);
        const std::string path = run.MakeProject("plant.lx4");
        QCOMPARE(run.Start(), 0);
        QWidget* ladder = run.main->Form1;
        auto* text = new QMimeData;
        text->setText("some text from another program");
        Drop(ladder, text);
        QVERIFY(run.responder.shown().empty());
        QCOMPARE(gstrRungComments[0], std::string());
        auto* wrong = new QMimeData;
        wrong->setUrls({QUrl::fromLocalFile(Q(run.Path("PLANT.LX4")))});
        Drop(ladder, wrong);
        QCOMPARE(run.responder.shown().size(), size_t(1));
        QCOMPARE(run.responder.shown()[0].title, std::string("Error"));
        auto* file = new QMimeData;
        file->setUrls({QUrl::fromLocalFile(Q(path)), QUrl::fromLocalFile(Q(run.Path("other.lx4")))});
        Drop(ladder, file);
        QCOMPARE(gstrRungComments[0], std::string("first rung"));
        QCOMPARE(gstrProgramName, std::string("plant.lx4"));
        QCOMPARE(gintSelectedColumn, int16_t(kSelContact));
    }
};

QTEST_MAIN(StartupEditorTest)
#include "startup_editor_qtest.moc"
