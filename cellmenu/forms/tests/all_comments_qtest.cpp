// The Comments window driven by its control names under the offscreen platform: the tabs of
// the fitted modules, typing with the refused characters, Enter wrapping on the last row, the
// working copies across tab changes, Apply (with the palette's comment boxes) and OK/Cancel.
#include "cellmenu/forms/frm_all_comments.h"
#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "model/program_model.h"
#include "strings/string_table.h"
#include "platform/window_scale.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace lumora;

class AllCommentsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<frmAllComments> window;

    void Open() {
        window = std::make_unique<frmAllComments>();
        window->Load();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
    }
    QTabBar* Tabs() { return window->findChild<QTabBar*>("tabComments"); }
    QTableWidget* Grid() { return window->findChild<QTableWidget*>("grdComment"); }
    QLineEdit* Box() { return window->findChild<QLineEdit*>("txtComment"); }
    QPushButton* Button(const char* name) { return window->findChild<QPushButton*>(name); }
    QStringList Keys() {
        QStringList keys;
        for (int i = 0; i < Tabs()->count(); ++i) keys << Tabs()->tabData(i).toString();
        return keys;
    }
    void ShowTab(const QString& key) {
        const int at = static_cast<int>(Keys().indexOf(key));
        QVERIFY(at >= 0);
        Tabs()->setCurrentIndex(at);
    }
    void Type(const QString& text) { QTest::keyClicks(Box(), text); }
    void Enter() { QTest::keyClick(Box(), Qt::Key_Return); }

private slots:
    void init() {
        SelectEdition(Edition::Telvik);
        ResetProgram();
        gintLanguageBase = 0;
        gblnModified = false;
        gintModel = 0;
        gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 0;
        LoadPaletteState();
    }
    void cleanup() { window.reset(); }

    void opensOnInputIWithTheTabsOfTheBaseUnit() {
        Open();
        QCOMPARE(window->objectName(), QString("frmAllComments"));
        QCOMPARE(window->windowTitle(), QString("Comments"));
        QCOMPARE(Keys(), QStringList({"Input I", "Output Q", "Timers", "Counters", "Comapre Counters",
                                      "Auxiliary Relays", "Time Switches", "Z Keys", "Soft text", "Hour Meter"}));
        QCOMPARE(Tabs()->tabText(0), QString("Input I"));
        QCOMPARE(Tabs()->tabText(6), QString("Time switches (RTC)"));
        QCOMPARE(Tabs()->currentIndex(), 0);
        QCOMPARE(Grid()->rowCount(), 9);
        QCOMPARE(Grid()->item(0, 0)->text(), QString("Element"));
        QCOMPARE(Grid()->item(0, 1)->text(), QString("Comments"));
        QCOMPARE(Grid()->item(8, 0)->text(), QString("I 8"));
        QVERIFY(!Button("ApplyButton")->isEnabled());
        QCOMPARE(Button("OKButton")->text(), QString("&OK"));
        QVERIFY(Box()->isVisible());
    }

    // On a screen taller than 768 pixels the comment column grows wider than the room beside
    // the labels; the grid still opens at its left edge, the labels in view and the edit box
    // over the first comment cell beside them.
    void aTallScreenKeepsTheLabelsInView() {
        const std::optional<double> saved = gvarScreenScale;
        gvarScreenScale = 768.0 / 1024.0;
        Open();
        gvarScreenScale = saved;
        QVERIFY(Grid()->columnWidth(1) > Grid()->viewport()->width() - Grid()->columnWidth(0));
        QCOMPARE(Grid()->horizontalScrollBar()->value(), 0);
        QCOMPARE(Grid()->columnViewportPosition(0), 0);
        QVERIFY(Box()->isVisible());
        QCOMPARE(Box()->x(), Grid()->columnWidth(0));
        QCOMPARE(Box()->y(), Grid()->rowViewportPosition(1));
        // Enter on the last row wraps to the first and the view goes back to its top.
        for (int i = 0; i < 8; ++i) Enter();
        QCOMPARE(Grid()->currentRow(), 1);
        QCOMPARE(Grid()->horizontalScrollBar()->value(), 0);
    }

    void everyTabWithTheAnalogModelAndThreeModules() {
        gintModel = 3;
        gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 1;
        Open();
        QCOMPARE(Tabs()->count(), 17);
    }

    void mardunWithoutModulesHasNineTabs() {
        SelectEdition(Edition::Mardun);
        Open();
        QCOMPARE(Tabs()->count(), 9);
        QVERIFY(!Keys().contains("Hour Meter"));
        SelectEdition(Edition::Telvik);
    }

    void refusesCommaAndAmpersandAndTheFiftyFirstCharacter() {
        Open();
        QTest::keyClick(Box(), Qt::Key_Comma);
        QTest::keyClicks(Box(), "&");
        QCOMPARE(Box()->text(), QString());
        QVERIFY(!Button("ApplyButton")->isEnabled());
        Type(QString(50, 'x'));
        Type("y");
        QCOMPARE(Box()->text(), QString(50, 'x'));
        QVERIFY(Button("ApplyButton")->isEnabled());
    }

    void enterOnTheLastRelayWrapsToTheFirstAndStoresTheText() {
        Open();
        ShowTab("Auxiliary Relays");
        QCOMPARE(Grid()->rowCount(), 65);
        Grid()->setCurrentCell(64, 1);
        QCOMPARE(Grid()->item(64, 0)->text(), QString("M 64"));
        Type("last one");
        Enter();
        QCOMPARE(Grid()->currentRow(), 1);
        QCOMPARE(Grid()->item(64, 1)->text(), QString("last one"));
        QTest::keyClick(Box(), Qt::Key_Tab);
        QCOMPARE(Grid()->currentRow(), 2);
    }

    void aCommentSurvivesATabChangeAndCancelStoresNothing() {
        gstrTimerComments[0] = "old";
        Open();
        ShowTab("Timers");
        QCOMPARE(Box()->text(), QString("old"));
        Type("new");
        ShowTab("Counters");
        ShowTab("Timers");
        QCOMPARE(Grid()->item(1, 1)->text(), QString("new"));
        Button("CancelButton")->click();
        QCOMPARE(gstrTimerComments[0], std::string("old"));
        QVERIFY(!gblnModified);
    }

    void applyStoresAndRefreshesThePalettesCommentBoxes() {
        ShowPaletteCategory(1);  // the palette shows the timers
        gstrAnalogComments[4] = "no analog tab on this model";
        Open();
        ShowTab("Timers");
        Type("delay");
        ShowTab("Input I");
        Type("start");
        Button("ApplyButton")->click();
        QCOMPARE(gstrTimerComments[0], std::string("delay"));
        QCOMPARE(gstrInputComments[0], std::string("start"));
        QCOMPARE(gstrAnalogComments[4], std::string("no analog tab on this model"));
        QCOMPARE(gPaletteView.comment[0], std::string("delay"));
        QVERIFY(gblnModified);
        QVERIFY(!Button("ApplyButton")->isEnabled());
        QVERIFY(window->isVisible());
        // OK without further typing stores nothing more.
        gblnModified = false;
        gstrTimerComments[0] = "changed elsewhere";
        Button("OKButton")->click();
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QVERIFY(!gblnModified);
        QCOMPARE(gstrTimerComments[0], std::string("changed elsewhere"));
    }

    void typingAndBackspaceLeaveApplyEnabledForOk() {
        gstrCounterComments[2] = "kept";
        Open();
        ShowTab("Counters");
        Grid()->setCurrentCell(3, 1);
        QTest::keyClick(Box(), Qt::Key_End);
        Type("z");
        QTest::keyClick(Box(), Qt::Key_Backspace);
        QVERIFY(Button("ApplyButton")->isEnabled());
        Button("OKButton")->click();
        QCOMPARE(gstrCounterComments[2], std::string("kept"));
        QVERIFY(gblnModified);
    }

    // Comments from the file may hold "," "&", quotes and letters outside ASCII. Storing the
    // window writes only the comments the user changed, and keeps those characters, on the tabs
    // that were opened, on those never opened and on those the model does not show.
    void storingKeepsTheCharactersOfEveryCommentNotTyped() {
        const std::string start = "Start, \"grün\"", delay = "Verzögerung 12,5 s", relay = "Hand & Auto, links";
        const std::string moduleA = "Modul A, Eingang 3", level = "Füllstand, 80 %", meter = "Laufzeit, Motor";
        for (const char* store : {"OKButton", "ApplyButton"}) {
            ResetProgram();
            gblnModified = false;
            gstrInputComments[0] = start;
            gstrTimerComments[3] = delay;
            gstrMarkerComments[63] = relay;
            gstrInputCommentsA[2] = moduleA;  // no module A: its tab is not shown
            gstrAnalogComments[0] = level;    // model 0: no analog tab
            gstrHourMeterComments[1] = meter;
            Open();
            QCOMPARE(Box()->text(), QString::fromStdString(start));
            Enter();
            Type("Pumpe");
            ShowTab("Timers");  // opened and left without typing
            Grid()->setCurrentCell(4, 1);
            ShowTab("Counters");
            Type("Teile");
            Button(store)->click();
            QCOMPARE(gstrInputComments[1], std::string("Pumpe"));
            QCOMPARE(gstrCounterComments[0], std::string("Teile"));
            QCOMPARE(gstrInputComments[0], start);
            QCOMPARE(gstrTimerComments[3], delay);
            QCOMPARE(gstrMarkerComments[63], relay);
            QCOMPARE(gstrInputCommentsA[2], moduleA);
            QCOMPARE(gstrAnalogComments[0], level);
            QCOMPARE(gstrHourMeterComments[1], meter);
            QVERIFY(gblnModified);
            window.reset();
        }
    }

    // A comment that holds a comma can be edited; its comma stays, a typed or pasted one does not
    // get in.
    void aCommentWithACommaCanBeEditedAndKeepsIt() {
        gstrTimerComments[3] = "Verzögerung 12,5 s";
        Open();
        ShowTab("Timers");
        Grid()->setCurrentCell(4, 1);
        QTest::keyClick(Box(), Qt::Key_End);
        Type(", lang & mehr");
        QCOMPARE(Box()->text(), QString("Verzögerung 12,5 s lang  mehr"));
        Box()->insert(",&");  // as a paste inserts
        QCOMPARE(Box()->text(), QString("Verzögerung 12,5 s lang  mehr"));
        Button("OKButton")->click();
        QCOMPARE(gstrTimerComments[3], std::string("Verzögerung 12,5 s lang  mehr"));
        QVERIFY(gblnModified);
    }

    void scrollingHidesTheBoxAndTheTextReachesItsCellLater() {
        Open();
        ShowTab("Auxiliary Relays");
        Grid()->setCurrentCell(1, 1);
        Type("first");
        Grid()->verticalScrollBar()->setValue(Grid()->verticalScrollBar()->maximum());
        QVERIFY(!Box()->isVisible());
        Grid()->setCurrentCell(60, 1);
        QCOMPARE(Grid()->item(1, 1)->text(), QString("first"));
        Button("OKButton")->click();
        QCOMPARE(gstrMarkerComments[0], std::string("first"));
    }
};

QTEST_MAIN(AllCommentsTest)
#include "all_comments_qtest.moc"
