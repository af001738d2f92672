// The Parameters window from View > Parameters by control names: the check mark and the
// toolbar button, the grids of a program with every block kind, a double click that opens a
// block's dialog and the grids rebuilt after it, Esc and the command closing it, the live
// values during a scan on the fake clock, rows laid out anew when a run starts, a damaged
// table told once in a run, and the Mardun window.
#include "blocks/forms/run_parameters.h"
#include "blocks/forms/tests/blocks_fixture.h"
#include "simulation/sim_run.h"

#include <QStyle>
#include <QTabBar>
#include <QTableWidget>

using namespace lumora;
using namespace lumora::testing;

class ParametersTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;

    run_parameters* Open() {
        w->main->mnuViewParameters->trigger();
        run_parameters* p = run_parameters::Instance();
        if (p && !QTest::qWaitForWindowExposed(p)) return nullptr;
        return p;
    }
    static QString Cell(QTableWidget* grid, int row, int column) {
        QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }
    static QTableWidget* Grid(QWidget* p, const char* name) { return Child<QTableWidget>(p, name); }
    // Scans as the run loop does, with its display step and the Parameters window's refresh.
    static bool Scan(FakeRun& run, int millis) {
        for (int t = 0; t < millis; t += 50) {
            run.pump.Advance(50'000);
            PcScan(0);
            if (RefreshOpenDialogs() == 0) return false;
        }
        return true;
    }

    // T2 (trigger I1, on delay 12.5 s), C1 counting I2, A1 (V1 > reference), RTC 3, P2 (C1 against 00500)
    // and H2 enabled by I3.
    void Program() {
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 2);
        PutRung(1, kKindInputI, 2, kCoilCount, kKindCounterC, 1);
        PutRung(2, kKindAnalogA, 1, kCoilContactor, kKindOutputQ, 1);
        PutRung(3, kKindTimeSwitch, 3, kCoilContactor, kKindOutputQ, 2);
        PutRung(4, kKindCompareP, 2, kCoilContactor, kKindOutputQ, 3);
        PutRung(5, kKindInputI, 3, kCoilEnable, kKindHourMeterH, 2);
        PutRung(6, kKindHourMeterH, 2, kCoilContactor, kKindOutputQ, 4);
        uint8_t* t = gbytTimerParams[1];
        t[1] = 0x10;
        t[2] = 0;  // on delay, preset 1 in seconds
        const uint8_t p1[4] = {0, 1, 2, 5}, p2[4] = {0, 5, 3, 0};
        std::memcpy(t + 3, p1, 4);
        std::memcpy(t + 7, p2, 4);
        gstrTimerComments[1] = "fill valve";
        gbytCounterParams[0][5] = 5;
        for (int i = 0; i < 5; ++i) gbytCounterParams[0][6 + i] = gbytCounterParams[0][11 + i] = i == 4 ? 1 : 0;
        gbytAnalogParams[0][1] = 0;
        gbytAnalogParams[0][2] = 200;
        gbytAnalogParams[0][3] = 8 * 16;
        uint8_t* s = gbytTimeSwitchParams[2];
        s[1] = 1;
        s[2] = 5;
        s[3] = 6;
        s[4] = 5;
        s[5] = 18;
        s[6] = 30;
        uint8_t* p = gbytCompareParams[1];
        p[0] = kCompareFlagAbsValue | (2 << 4);
        p[3] = 5;
        const uint8_t meter[5] = {0, 0, 0, 1, 0};
        std::memcpy(gbytHourMeterParams[1] + 1, meter, 5);
        gbytHourMeterParams[1][0] = 1 << 2;
        w->Redraw();
    }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    void init() {
        w->Fresh();
        gintModel = 1;
        Program();
    }
    void cleanup() { CloseBlockDialogs(); }

    void theMenuOpensTheGridsOfEveryKindAndClosesThemAgain() {
        run_parameters* p = Open();
        QVERIFY(p && p->isVisible());
        QVERIFY(gblnParametersOpen);
        QVERIFY(w->main->mnuViewParameters->isChecked());
        QAction* button = w->main->ToolbarButton("Parameters");
        QVERIFY(button->isChecked());
        QCOMPARE(button->toolTip(), QString("Hide Parameters"));
        QCOMPARE(p->windowTitle(), QString("Parameters"));
        auto* tabs = Child<QTabBar>(p, "tabParameters");
        QCOMPARE(tabs->count(), 6);
        QCOMPARE(tabs->tabText(0), QString("Timers"));
        QCOMPARE(tabs->tabText(5), QString("&Hour Meter"));
        QVERIFY(Grid(p, "gd1")->isVisible() && !Grid(p, "gd2")->isVisible());

        QTableWidget* gd1 = Grid(p, "gd1");
        QCOMPARE(gd1->rowCount(), 1);
        QCOMPARE(gd1->horizontalHeaderItem(4)->text(), QString("Preset on"));
        const QStringList timer = {"T 2", "", "", "A", "012.5 s", "--", "", "", "No", "fill valve"};
        for (int c = 0; c < timer.size(); ++c) QCOMPARE(Cell(gd1, 0, c), timer[c]);
        QCOMPARE(Cell(Grid(p, "gd2"), 0, 4), QString("00005"));
        QCOMPARE(Cell(Grid(p, "gd3"), 0, 3), QString("Vref"));
        QCOMPARE(Cell(Grid(p, "gd4"), 0, 0), QString("RTC 3"));
        QCOMPARE(Cell(Grid(p, "gd4"), 0, 3), QString("06 : 05"));
        QCOMPARE(Cell(Grid(p, "MSFlexGrid1"), 0, 2), QString(">="));
        QCOMPARE(Cell(Grid(p, "MSFlexGrid1"), 0, 3), QString("Abs.Value"));
        QCOMPARE(Cell(Grid(p, "MSFlexGrid1"), 0, 7), QString("NO"));
        QCOMPARE(Grid(p, "MSFlexGrid1")->horizontalHeaderItem(1)->text(), QString("F1"));
        QCOMPARE(Cell(Grid(p, "gd5"), 0, 0), QString("E 2"));
        QCOMPARE(Cell(Grid(p, "gd5"), 0, 4), QString("0001.0"));
        QVERIFY(!(Grid(p, "gd5")->item(0, 4)->flags() & Qt::ItemIsEditable));
        tabs->setCurrentIndex(3);
        QVERIFY(Grid(p, "gd4")->isVisible() && !Grid(p, "gd1")->isVisible());

        // The command again closes it; the tick and the button follow.
        w->main->mnuViewParameters->trigger();
        QVERIFY(!gblnParametersOpen);
        QVERIFY(!w->main->mnuViewParameters->isChecked());
        QVERIFY(!button->isChecked());
        QCOMPARE(button->toolTip(), QString("Show Parameters"));
        // Esc closes it as well.
        p = Open();
        QVERIFY(p);
        QTest::keyClick(Grid(p, "gd1"), Qt::Key_Escape);
        QVERIFY(!gblnParametersOpen);
    }

    void aDoubleClickOpensTheBlockAndTheGridsShowWhatItStored() {
        run_parameters* p = Open();
        QTableWidget* gd1 = Grid(p, "gd1");
        bool seen = false;
        WhenModal(
            "timer_form",
            [](QWidget* d) {
                QCOMPARE(Child<QComboBox>(d, "Combo1")->currentIndex(), 1);  // T2
                Child<QLineEdit>(d, "Text2")->setText("drain");
                Child<QPushButton>(d, "Command3")->click();
            },
            &seen);
        QRect cell = gd1->visualItemRect(gd1->item(0, 0));
        QTest::mouseClick(gd1->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(gd1->viewport(), Qt::LeftButton, {}, cell.center());
        QVERIFY(seen);
        QCOMPARE(int(gintCurTimer), 1);
        QCOMPARE(Cell(gd1, 0, 9), QString("drain"));
        // The hour-meter grid has no double-click action.
        auto* gd5 = Grid(p, "gd5");
        Child<QTabBar>(p, "tabParameters")->setCurrentIndex(5);
        const QPoint meter = gd5->visualItemRect(gd5->item(0, 0)).center();
        QTest::mouseClick(gd5->viewport(), Qt::LeftButton, {}, meter);
        QTest::mouseDClick(gd5->viewport(), Qt::LeftButton, {}, meter);
        QVERIFY(!QApplication::activeModalWidget());
        p->close();
    }

    void liveValuesDuringAScan() {
        run_parameters* p = Open();
        FakeRun run;
        QVERIFY(run.ok);
        gintPanelInputs[0] = 1;  // T2 triggered
        gintAnalogInputs[0] = 537;
        QVERIFY(Scan(run, 300));
        QTableWidget* gd1 = Grid(p, "gd1");
        QCOMPARE(Cell(gd1, 0, 1), QString("Y"));
        QCOMPARE(Cell(gd1, 0, 2), QString(""));  // T2 has no reset coil
        const QString elapsed = Cell(gd1, 0, 6);
        QVERIFY2(elapsed == "000.2 s" || elapsed == "000.3 s", qPrintable(elapsed));
        QCOMPARE(Cell(gd1, 0, 7), QString("No"));
        // Only the visible grid follows the scans.
        QCOMPARE(Cell(Grid(p, "gd3"), 0, 4), QString(""));
        Child<QTabBar>(p, "tabParameters")->setCurrentIndex(2);
        QVERIFY(Scan(run, 50));
        QCOMPARE(Cell(Grid(p, "gd3"), 0, 4), QString("00537"));
        QCOMPARE(Cell(Grid(p, "gd3"), 0, 5), QString("00200"));
        QCOMPARE(Cell(Grid(p, "gd3"), 0, 6), QString("Yes"));
        Child<QTabBar>(p, "tabParameters")->setCurrentIndex(4);
        QVERIFY(Scan(run, 50));
        QCOMPARE(Cell(Grid(p, "MSFlexGrid1"), 0, 5), QString("500"));
        Child<QTabBar>(p, "tabParameters")->setCurrentIndex(5);
        gintPanelInputs[2] = 1;
        QVERIFY(Scan(run, 100));
        QCOMPARE(Cell(Grid(p, "gd5"), 0, 1), QString("Y"));
        QCOMPARE(Cell(Grid(p, "gd5"), 0, 2), QString(""));
        QCOMPARE(Cell(Grid(p, "gd5"), 0, 5), QString("0000.0"));
        // The end of the run closes the window.
        gRunEnded();
        QVERIFY(!gblnParametersOpen);
    }

    // Every text of every grid, header included, fits its column in this platform's fonts:
    // times with their units ("12:30 h:m"), also as they change during a run.
    void everyTextFitsItsColumn() {
        uint8_t* t = gbytTimerParams[1];
        t[1] = 0x12;  // preset 1 in hours and minutes, preset 2 in minutes and seconds
        t[2] = 3;     // two presets
        const uint8_t p1[4] = {1, 2, 3, 0}, p2[4] = {0, 1, 1, 4};
        std::memcpy(t + 3, p1, 4);
        std::memcpy(t + 7, p2, 4);
        gstrTimerComments[1] = std::string(50, 'W');
        run_parameters* p = Open();
        QVERIFY(p);
        auto check = [](QTableWidget* grid) {
            const int room = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
            for (int c = 0; c < grid->columnCount(); ++c) {
                QStringList texts;
                if (grid->horizontalHeaderItem(c)) texts << grid->horizontalHeaderItem(c)->text();
                for (int r = 0; r < grid->rowCount(); ++r) texts << Cell(grid, r, c);
                for (const QString& text : texts)
                    QVERIFY2(grid->fontMetrics().horizontalAdvance(text) + room <= grid->columnWidth(c),
                             qPrintable(QString("%1 column %2: \"%3\"").arg(grid->objectName()).arg(c).arg(text)));
            }
        };
        QCOMPARE(Cell(Grid(p, "gd1"), 0, 4), QString("12:30 h:m"));
        QCOMPARE(Cell(Grid(p, "gd1"), 0, 5), QString("01:14 m:s"));
        for (const char* name : {"gd1", "gd2", "gd3", "gd4", "MSFlexGrid1", "gd5"}) check(Grid(p, name));
        FakeRun run;
        QVERIFY(run.ok);
        gintPanelInputs[0] = 1;
        QVERIFY(Scan(run, 300));
        QCOMPARE(Cell(Grid(p, "gd1"), 0, 6), QString("00:00 h:m"));
        check(Grid(p, "gd1"));
        // Tab leaves the grid for the next control.
        Grid(p, "gd1")->setFocus();
        QTest::keyClick(Grid(p, "gd1"), Qt::Key_Tab);
        QVERIFY(!Grid(p, "gd1")->hasFocus() || p->focusWidget() != Grid(p, "gd1"));
        gRunEnded();
    }

    void aDoubleClickDuringARunOpensTheDialogBesideIt() {
        run_parameters* p = Open();
        FakeRun run;
        QVERIFY(Scan(run, 50));
        QTableWidget* gd3 = Grid(p, "gd3");
        Child<QTabBar>(p, "tabParameters")->setCurrentIndex(2);
        const QPoint row = gd3->visualItemRect(gd3->item(0, 0)).center();
        QTest::mouseClick(gd3->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(gd3->viewport(), Qt::LeftButton, {}, row);
        QVERIFY(gblnAnalogFormOpen);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(p->isVisible());
        QVERIFY(Scan(run, 50));  // the run goes on with both windows
        QVERIFY(gblnParametersOpen);
    }

    void rowsAreLaidOutAnewWhenARunStarts() {
        run_parameters* p = Open();
        QCOMPARE(Grid(p, "gd1")->rowCount(), 1);
        // The ladder changes while the window stays open and inactive.
        PutRung(7, kKindInputI, 4, kCoilTrigger, kKindTimerT, 1);
        w->Redraw();
        FakeRun run;
        QVERIFY(Scan(run, 50));
        QCOMPARE(Grid(p, "gd1")->rowCount(), 2);
        QCOMPARE(Cell(Grid(p, "gd1"), 0, 0), QString("T 1"));
        QCOMPARE(Cell(Grid(p, "gd1"), 1, 0), QString("T 2"));
        QCOMPARE(Cell(Grid(p, "gd1"), 1, 1), QString("N"));
        p->close();
    }

    void aDamagedTableIsToldOnceAndABadLinkEndsTheRefresh() {
        gintModel = 0;  // no analog evaluation in the scan: only the window reads the scale
        run_parameters* p = Open();
        Child<QTabBar>(p, "tabParameters")->setCurrentIndex(2);
        FakeRun run;
        gbytAnalogScaling[0][1] = 9;  // a Max that no 16-bit number has
        w->boxes.clear();
        QVERIFY(Scan(run, 200));
        QCOMPARE(int(w->boxes.shown().size()), 1);
        QVERIFY(w->boxes.lastText().find("V1") != std::string::npos);
        QCOMPARE(Cell(Grid(p, "gd3"), 0, 4), QString("00000"));
        // A coil link outside the tables: the refresh fails, once, and says why.
        Child<QTabBar>(p, "tabParameters")->setCurrentIndex(0);
        CoilTables.RT[1] = 400;
        w->boxes.clear();
        QVERIFY(!Scan(run, 50));
        QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Subscript out of range"));
        QCOMPARE(w->boxes.shown().back().icon, MsgIcon::Exclamation);
        p->close();
    }

    void theMardunWindowHasFiveTabs() {
        w->Fresh(Edition::Mardun);
        gintModel = 1;
        PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 1);
        gbytCounterParams[0][0] = 2 << 5;
        gbytCounterParams[0][5] = 7;
        w->Redraw();
        run_parameters* p = Open();
        QCOMPARE(Child<QTabBar>(p, "tabParameters")->count(), 5);
        QVERIFY(!p->findChild<QTableWidget*>("gd5"));
        QCOMPARE(Cell(Grid(p, "gd2"), 0, 4), QString("00007"));
        p->close();
        w->Fresh();
    }
};

QTEST_MAIN(ParametersTest)
#include "parameters_qtest.moc"
