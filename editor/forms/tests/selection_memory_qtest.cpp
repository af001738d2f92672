// The selected ladder cell stays marked in the running program after operations that redraw
// the whole ladder: Shift+Insert (a rung inserted) and a change of the drawing notation. The
// arrow keys then move the visible mark, not a hidden one.
#include "shell/forms/tests/shell_fixture.h"

#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"

#include <QDir>

using namespace lumora;
using namespace lumora::testing;

class SelectionMemoryTest : public QObject {
    Q_OBJECT

    static QString ScreenFolder() {
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/editor-screens";
        QDir().mkpath(dir);
        return dir;
    }
    // The slots of all visible contact cells that carry the selection colour.
    static QList<int> MarkedContacts() {
        QList<int> marked;
        for (int s = 0; s < 30; ++s)
            if (CellBackColour(kSelContact, s) == kSelectionColour) marked << s;
        return marked;
    }

private slots:
    void initTestCase() { RegisterEditorWindows(); }

    void theMarkSurvivesWholeLadderRedraws() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        Form1* ladder = qobject_cast<Form1*>(run.main->Form1);
        QVERIFY(ladder);
        gintLadderCells[12] = kKindInputI;  // I1 on rung 2
        gintLadderCells[13] = 210;
        auto* cell = ladder->findChild<QWidget*>("Pict_contact_3");  // rung 2, first contact
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton);
        QCOMPARE(MarkedContacts(), QList<int>{3});

        struct Step {
            const char* what;
            std::function<void()> act;
        } steps[] = {
            {"shift_insert", [&] { QTest::keyClick(cell, Qt::Key_Insert, Qt::ShiftModifier); }},
            {"notation_plc", [&] { run.Trigger("mnuViewEditModeMode_1"); }},
            {"notation_pelion", [&] { run.Trigger("mnuViewEditModeMode_0"); }},
        };
        int slot = 3;
        for (const Step& step : steps) {
            step.act();
            QApplication::processEvents();
            QVERIFY2(MarkedContacts() == QList<int>{slot}, step.what);
            QVERIFY(run.main->grab().save(ScreenFolder() + QString("/selection_after_%1.png").arg(step.what)));
            // The arrow key moves the mark that is seen.
            QTest::keyClick(ladder->findChild<QWidget*>(QString("Pict_contact_%1").arg(slot)), Qt::Key_Right);
            ++slot;
            QVERIFY2(MarkedContacts() == QList<int>{slot}, step.what);
        }
        QCOMPARE(gintLadderCells[12], kEmptyCell);  // the inserted rung
        QCOMPARE(gintLadderCells[24], kKindInputI);
    }
};

QTEST_MAIN(SelectionMemoryTest)
#include "selection_memory_qtest.moc"
