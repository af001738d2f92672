// The timer dialog from the ladder, by control names under the offscreen platform: opening
// on the right timer by a double click, the preset boxes in each base, OK, Cancel and the
// block-switch question both ways with the table and the modified flag, the mode grid (its
// reset of the presets and the soft-text clean-up), both editions' two-preset modes, a
// refused paste, and the live view during a scan on the fake clock with Update.
#include "blocks/forms/tests/blocks_fixture.h"
#include "blocks/forms/timer_form.h"
#include "blocks/forms/timing_pictures.h"

#include "platform/qt/qt_services.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QMessageBox>
#include <QGroupBox>
#include <QSet>
#include <QTableWidget>

using namespace lumora;
using namespace lumora::testing;

namespace {
// What a message box shown over a dialog was like.
struct BoxSeen {
    // A global, because WithF4 takes a plain function pointer and its step can't capture a local.
    // Stays false when no box came up, which tells a missing box from a wrong one.
    bool shown = false;
    bool ownedByDialog = false;
    // Noted while the box is up, since the dialog is already closed when the test checks it.
    bool dialogVisible = false;
    QString title;
} gBoxSeen;
}  // namespace

// Outside a run the timer dialog is modal, so a double click doesn't return until the dialog
// closes. Checks inside the dialog are therefore handed to WhenModal beforehand, and that function
// must end by closing the dialog; the tables and the modified flag are checked after the double
// click returns. With a FakeRun alive the dialog is not modal and the test works on it directly.
class TimerFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;

    // Boxes 0 and 1 hold the two parts of preset 1, with box 1 shown in a base such as MM:SS; 2
    // and 7 are read in the live view. The temporary byte array lives until Child returns, so its
    // pointer stays valid for the call.
    static QLineEdit* Box(QWidget* d, int i) { return Child<QLineEdit>(d, QString("Text1_%1").arg(i).toUtf8()); }
    static QPushButton* Button(QWidget* d, const char* name) { return Child<QPushButton>(d, name); }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    // Runs before each test slot. The checks that gblnModified is still false count on this fresh
    // start.
    void init() { w->Fresh(); }

    // Follows one edit all the way from the ladder cell to the parameter table. T5 is number 5 on
    // the ladder and index 4 in the tables.
    void doubleClickOpensTheTimerAndOkSavesThePreset() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 5);
        // An inverted contact has its own kind, the plain kind plus an offset, and must still tick
        // Check1_2 as a use of T5.
        PutContact(1, 0, kKindTimerT + kInvertedOffset, 5);
        w->Redraw();
        bool seen = false;
        WhenModal(
            "timer_form",
            [](QWidget* d) {
                QCOMPARE(d->windowTitle(), QString("Timers"));
                QCOMPARE(Child<QComboBox>(d, "Combo1")->currentText(), QString("T5"));
                QVERIFY(Child<QCheckBox>(d, "Check1_0")->isChecked());   // trigger coil
                QVERIFY(!Child<QCheckBox>(d, "Check1_1")->isChecked());  // no reset coil
                QVERIFY(Child<QCheckBox>(d, "Check1_2")->isChecked());
                QVERIFY(!Child<QWidget>(d, "timer_running")->isVisible());
                QCOMPARE(Box(d, 0)->text(), QString("000.0"));
                TypeInto(Box(d, 0), "12.5");
                // Leaving the box is what pads the text to its full form; until then it shows what
                // was typed.
                Leave(Box(d, 0));
                QCOMPARE(Box(d, 0)->text(), QString("012.5"));
                TypeInto(Child<QLineEdit>(d, "Text2"), "pump, delay & more");
                Button(d, "Command3")->click();
            },
            &seen);
        w->DoubleClick("Pict_coil_0");
        // Without this check, a double click that opened nothing would skip the checks inside the
        // dialog unnoticed.
        QVERIFY(seen);
        QVERIFY(!gblnTimerFormOpen);
        // Bytes 3 to 6 hold one digit each, so 012.5 is stored as 0, 1, 2, 5.
        const uint8_t* t = gbytTimerParams[4];
        QCOMPARE(int(t[3]), 0);
        QCOMPARE(int(t[4]), 1);
        QCOMPARE(int(t[5]), 2);
        QCOMPARE(int(t[6]), 5);
        // The comma and the ampersand are dropped, not replaced, so the two spaces around the
        // ampersand end up side by side.
        QCOMPARE(QString::fromStdString(gstrTimerComments[4]), QString("pump delay  more"));
        QVERIFY(gblnModified);
        // The flag is stored as -1, so a comparison with 1 would fail.
        QCOMPARE(gintTimerPresetChanged[4], int16_t(-1));
        QVERIFY(w->main->mnuEditUndo->isEnabled());
    }

    // The preset starts at 005.0 because OK raises 000.0 to 000.1, which would count as an edit.
    // The last part uses just that case to show a save that does change the table.
    void okWithoutAnEditAndCancelWriteNothing() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 1);
        gbytTimerParams[0][5] = 5;  // 005.0 s, in range
        w->Redraw();
        WhenModal("timer_form", [](QWidget* d) { Button(d, "Command3")->click(); });
        w->DoubleClick("Pict_coil_0");
        QVERIFY(!gblnModified);
        WhenModal("timer_form", [](QWidget* d) {
            TypeInto(Box(d, 0), "7");
            Button(d, "Command4")->click();
        });
        w->DoubleClick("Pict_coil_0");
        QVERIFY(!gblnModified);
        QCOMPARE(int(gbytTimerParams[0][5]), 5);
        // A new timer's preset 000.0 is brought to 000.1 by the save: a real change.
        gbytTimerParams[0][5] = 0;
        WhenModal("timer_form", [](QWidget* d) { Button(d, "Command3")->click(); });
        w->DoubleClick("Pict_coil_0");
        QVERIFY(gblnModified);
        QCOMPARE(int(gbytTimerParams[0][6]), 1);
    }

    // Moves T1, T2, T3, T4 through the list: T1 is edited and dropped, T2 edited and saved, T3
    // left alone. The list index is one less than the timer number.
    void switchingTimersAsksBothWays() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 1);
        w->Redraw();
        WhenModal("timer_form", [this](QWidget* d) {
            auto* list = Child<QComboBox>(d, "Combo1");
            TypeInto(Box(d, 0), "3");
            // The answer must be set before the index changes, because the question comes up
            // inside setCurrentIndex.
            w->boxes.Answer(MsgAnswer::No);
            list->setCurrentIndex(1);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Save Timer 1 ?"));
            QCOMPARE(Box(d, 0)->text(), QString("000.0"));  // T2's preset
            TypeInto(Box(d, 0), "4");
            w->boxes.Answer(MsgAnswer::Yes);
            list->setCurrentIndex(2);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Save Timer 2 ?"));
            list->setCurrentIndex(3);  // nothing edited on T3: no question
            // Two boxes in all, one for T1 and one for T2; a third would mean that the untouched
            // T3 had asked.
            QCOMPARE(w->boxes.shown().size(), size_t(2));
            Button(d, "Command4")->click();
        });
        w->DoubleClick("Pict_coil_0");
        QCOMPARE(int(gbytTimerParams[0][5]), 0);  // T1 dropped
        // A typed 4 means 004.0, and the digit before the decimal point is byte 5.
        QCOMPARE(int(gbytTimerParams[1][5]), 4);  // T2 saved: 004.0
        QVERIFY(gblnModified);
    }

    // Goes from mode 3 (D, two presets) to mode 0 and then back to 3. Only the first direction may
    // blank the embedded fields in the soft text, so the field is written again before the second.
    void aModeClickResetsThePresetsAndLeavingATwoPresetModeCleansTheSoftTexts() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 1);
        w->Redraw();
        // Points into the table itself, so the checks after the dialog read what was saved.
        uint8_t* t = gbytTimerParams[0];
        t[2] = 3;  // D, two presets
        // The tenths digit: preset 1 starts as 000.5, which differs from the 000.1 that a mode
        // click sets.
        t[6] = 5;
        const uint8_t field[4] = {kEmbeddedFieldMark, 1, 1, 2};
        for (int i = 0; i < 4; ++i) gbytSoftText[0][i] = field[i];
        WhenModal("timer_form", [](QWidget* d) {
            auto* grid = Child<QTableWidget>(d, "gd1");
            QVERIFY(Child<QGroupBox>(d, "fraPreset2")->isVisible());
            QCOMPARE(Child<QGroupBox>(d, "fraPreset1")->title(), QString("SP ON"));
            QCOMPARE(Box(d, 0)->text(), QString("000.5"));
            grid->setCurrentCell(0, 1);
            // setCurrentCell doesn't send cellClicked, so the signal is sent by hand to stand for
            // the mouse click.
            emit grid->cellClicked(0, 1);
            QCOMPARE(Box(d, 0)->text(), QString("000.1"));
            QVERIFY(!Child<QGroupBox>(d, "fraPreset2")->isVisible());
            QCOMPARE(Child<QGroupBox>(d, "fraPreset1")->title(), QString("SP"));
            QCOMPARE(Child<TimingDiagramView>(d, "imgTimingDiag")->pictureKey(), QString("OnDelayTimer"));
            Button(d, "Command3")->click();
        });
        w->DoubleClick("Pict_coil_0");
        QCOMPARE(int(t[2]), 0);
        QCOMPARE(int(t[6]), 1);
        QCOMPARE(int(t[1]), 0);  // one preset: no second base
        // 32 is the space character: the whole four-byte field is blanked, its mark included.
        for (int i = 0; i < 4; ++i) QCOMPARE(int(gbytSoftText[0][i]), 32);
        // A one-preset timer that becomes two-preset keeps its fields.
        for (int i = 0; i < 4; ++i) gbytSoftText[0][i] = field[i];
        WhenModal("timer_form", [](QWidget* d) {
            auto* grid = Child<QTableWidget>(d, "gd1");
            grid->setCurrentCell(3, 1);
            emit grid->cellClicked(3, 1);
            Button(d, "Command3")->click();
        });
        w->DoubleClick("Pict_coil_0");
        QCOMPARE(int(t[2]), 3);
        // The mark is still in place, so the save left the field alone.
        QCOMPARE(int(gbytSoftText[0][0]), int(kEmbeddedFieldMark));
    }

private:
    // A key to the control that holds the focus in the dialog.
    static void Key(QWidget* d, int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // With no focus widget, the key goes to the dialog itself.
        QWidget* focus = d->focusWidget();
        QTest::keyClick(focus ? focus : d, Qt::Key(k), m);
    }
    // Needs a timer in mode 0 with preset 002.0. A table widget by default uses Tab to step
    // through its cells, which here would move the row and with it the mode; so the row is checked
    // after every key press, in both directions.
    static void TabRound(QWidget* d) {
        auto* grid = Child<QTableWidget>(d, "gd1");
        QSet<QWidget*> reached;
        for (int i = 0; i < 30; ++i) {
            Key(d, Qt::Key_Tab);
            reached.insert(d->focusWidget());
            QCOMPARE(grid->currentRow(), 0);
        }
        // The grid and the first preset box must both be reachable by Tab; the row check alone
        // would pass even if the focus never moved.
        QVERIFY(reached.contains(grid));
        QVERIFY(reached.contains(Box(d, 0)));
        for (int i = 0; i < 30; ++i) {
            Key(d, Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(grid->currentRow(), 0);
        }
        // A mode change on the way would have reset the preset to 000.1, even if the row had come
        // back to 0.
        QCOMPARE(Box(d, 0)->text(), QString("002.0"));
        grid->setFocus();
        // Return in the grid closes the dialog as OK does, so the caller can check that the round
        // left nothing to save.
        Key(d, Qt::Key_Return);
    }
    // Starts in row 0: three times Down gives row 3, with two presets, and Up gives row 2, with
    // one. Row and mode number are the same, so Return saves mode 2.
    static void ArrowKeys(QWidget* d) {
        auto* grid = Child<QTableWidget>(d, "gd1");
        grid->setFocus();
        for (int i = 0; i < 3; ++i) Key(d, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), 3);  // D, two presets
        QVERIFY(Child<QGroupBox>(d, "fraPreset2")->isVisible());
        QCOMPARE(Child<QGroupBox>(d, "fraPreset1")->title(), QString("SP ON"));
        // The timer came in with 002.0; choosing a mode by key resets the preset as a click does.
        QCOMPARE(Box(d, 0)->text(), QString("000.1"));
        Key(d, Qt::Key_Up);
        QCOMPARE(grid->currentRow(), 2);
        QVERIFY(!Child<QGroupBox>(d, "fraPreset2")->isVisible());
        Key(d, Qt::Key_Return);
    }
    // Runs a step on the timer dialog opened with F4; a step that fails leaves by Cancel.
    void WithF4(void (*step)(QWidget*)) {
        bool seen = false;
        WhenModal(
            "timer_form",
            [step](QWidget* d) {
                step(d);
                // A failed check returns from the step only, leaving the dialog open, and Cancel
                // then ends its modal loop. A step that finished with Return has already closed
                // it.
                if (d->isVisible()) Button(d, "Command4")->click();
            },
            &seen);
        // The click selects the cell, so that F4 opens the properties of its block.
        w->Click("Pict_coil_0");
        QTest::keyClick(Child(w->form1, "Pict_coil_0"), Qt::Key_F4);
        QVERIFY(seen);
        QVERIFY(!gblnTimerFormOpen);
    }

private slots:
    // Tab and Shift+Tab go from control to control and never change the mode; the arrow keys
    // in the mode grid choose a mode as a click does.
    void tabMovesTheFocusAndTheArrowKeysChooseTheMode() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 1);
        gbytTimerParams[0][5] = 2;  // mode A, 002.0 s
        w->Redraw();
        WithF4(&TabRound);
        QCOMPARE(int(gbytTimerParams[0][2]), 0);
        QCOMPARE(int(gbytTimerParams[0][5]), 2);
        // The Tab round ended with Return, a save, and even so nothing may count as changed.
        QVERIFY(!gblnModified);
        WithF4(&ArrowKeys);
        QCOMPARE(int(gbytTimerParams[0][2]), 2);  // C
        QCOMPARE(int(gbytTimerParams[0][6]), 1);  // 000.1 s
        QVERIFY(gblnModified);
    }

    // The dialog's own box belongs to the dialog, which stays shown beneath it, and carries
    // the title of the block dialogs' boxes.
    void theMaximumBoxBelongsToTheDialog() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 1);
        w->Redraw();
        // A real message box is needed here, in place of the fixture's recorder, to look at its
        // parent and title.
        QtMessageService qtBoxes;
        MessageService* previous = SetMessageService(&qtBoxes);
        gBoxSeen = {};
        WithF4([](QWidget* d) {
            // Set up before the typing, because the box opens inside TypeInto and keeps it waiting
            // until OK is clicked.
            WhenMessageBox([d](QMessageBox* box) {
                gBoxSeen = {true, box->parentWidget() == d, d->isVisible(), box->windowTitle()};
                box->button(QMessageBox::Ok)->click();
            });
            TypeInto(Box(d, 0), "1000");
            QCOMPARE(Box(d, 0)->text(), QString("999.9"));
        });
        // Comes before the checks: a failed QVERIFY returns from the test, and the service would
        // then still point to the local qtBoxes.
        SetMessageService(previous);
        QVERIFY(gBoxSeen.shown);
        QVERIFY(gBoxSeen.ownedByDialog);
        QVERIFY(gBoxSeen.dialogVisible);
        QCOMPARE(gBoxSeen.title, QString("Lumora"));
    }

    // One dialog session from seconds to MM:SS. The values are 1000 cut to 999.9, then 00:00 after
    // the change of base, 75 seconds cut to 59, 0 raised to 01, and 1 minute. OK then stores
    // 01:01.
    void timeBasesAndBoxRules() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 1);
        w->Redraw();
        WhenModal("timer_form", [this](QWidget* d) {
            TypeInto(Box(d, 0), "1000");
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Maximum Value is 999.9"));
            QCOMPARE(Box(d, 0)->text(), QString("999.9"));
            Child<QRadioButton>(d, "Option2_1")->click();  // MM:SS
            QVERIFY(Box(d, 1)->isVisible());
            QCOMPARE(Box(d, 0)->text(), QString("00"));
            TypeInto(Box(d, 1), "75");
            QCOMPARE(Box(d, 1)->text(), QString("59"));
            TypeInto(Box(d, 1), "0");
            Leave(Box(d, 1));
            QCOMPARE(Box(d, 1)->text(), QString("01"));  // 00:00 is raised to 00:01
            TypeInto(Box(d, 0), "x,1");                  // nothing but digits here
            QCOMPARE(Box(d, 0)->text(), QString("1"));
            Button(d, "Command3")->click();
        });
        w->DoubleClick("Pict_coil_0");
        const uint8_t* t = gbytTimerParams[0];
        // Base 1 is MM:SS. The digits are 0, 1, 0, 1: the minute, left as a bare "1" in the box,
        // is stored with its leading zero.
        QCOMPARE(int(t[1]), 1);
        QCOMPARE(int(t[3]), 0);
        QCOMPARE(int(t[4]), 1);
        QCOMPARE(int(t[5]), 0);
        QCOMPARE(int(t[6]), 1);
    }

    // Tries a paste of text and one of a number, and checks that the dialog leaves the clipboard
    // as it was.
    void aPasteThatIsNoNumberIsRefusedAndTheClipboardStays() {
        PutCoil(0, kCoilTrigger, kKindTimerT, 1);
        w->Redraw();
        QApplication::clipboard()->setText("abc");
        WhenModal("timer_form", [](QWidget* d) {
            QLineEdit* box = Box(d, 0);
            // Selecting the whole text first makes an accepted paste replace the old preset
            // instead of adding to it.
            box->selectAll();
            box->paste();
            QCOMPARE(box->text(), QString("000.0"));
            QApplication::clipboard()->setText("12.5");
            box->selectAll();
            box->paste();
            // Not padded to 012.5 yet, as the box hasn't been left.
            QCOMPARE(box->text(), QString("12.5"));
            // Puts the text back, so that the check after the dialog shows whether the click in
            // the box or the closing changed the clipboard.
            QApplication::clipboard()->setText("abc");
            QTest::mouseClick(box, Qt::LeftButton);
            Button(d, "Command4")->click();
        });
        w->DoubleClick("Pict_coil_0");
        QCOMPARE(QApplication::clipboard()->text(), QString("abc"));
    }

    // Mode number 7 is called H in both editions but differs in name and kind: with Telvik it has
    // two presets, with Mardun one. The grids differ in length too, 14 rows against 13.
    void bothEditionsTwoPresetModes() {
        for (Edition e : {Edition::Telvik, Edition::Mardun}) {
            // Must come before the coil and the mode are set, as it starts a new program.
            w->Fresh(e);
            PutCoil(0, kCoilTrigger, kKindTimerT, 1);
            gbytTimerParams[0][2] = 7;  // H
            w->Redraw();
            const bool telvik = e == Edition::Telvik;
            WhenModal("timer_form", [telvik](QWidget* d) {
                auto* grid = Child<QTableWidget>(d, "gd1");
                QCOMPARE(grid->rowCount(), telvik ? 14 : 13);
                QCOMPARE(grid->item(7, 0)->text(), QString("H"));
                QCOMPARE(grid->item(7, 1)->text(), QString(telvik ? "Delayed Impulse" : "Leading Edge Impulse 1"));
                QCOMPARE(Child<QGroupBox>(d, "fraPreset2")->isVisible(), telvik);
                Button(d, "Command4")->click();
            });
            w->DoubleClick("Pict_coil_0");
        }
        w->Fresh();
    }

    // T1 (On-Delay, 5 s) triggered by I1; its contact drives Q1.
    void liveViewFollowsTheScanAndUpdateReachesTheTimer() {
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
        PutRung(1, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 1);
        gbytTimerParams[0][5] = 5;  // 005.0 s
        w->Redraw();
        // Has to exist before the double click: with the run on, the dialog opens beside the main
        // window and the call returns, so WhenModal isn't needed.
        FakeRun run;
        QVERIFY(run.ok);
        gintPanelInputs[0] = 1;
        w->DoubleClick("Pict_coil_0");
        timer_form* d = timer_form::Instance();
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->parentWidget(), static_cast<QWidget*>(w->main));
        QVERIFY(Child<QWidget>(d, "timer_running")->isVisible());
        QCOMPARE(Button(d, "Command3")->text(), QString("&Update"));
        QCOMPARE(Button(d, "Command4")->text(), QString("&Close"));
        // Update stays off until the preset box holds a changed, acceptable value.
        QVERIFY(!Button(d, "Command3")->isEnabled());
        QVERIFY(!Child<QWidget>(d, "fraOffTime")->isEnabled());  // one preset
        QVERIFY(!Child<QWidget>(d, "Option2_1")->isEnabled());
        QVERIFY(!Child<QWidget>(d, "Text2")->isEnabled());
        // Two of the five seconds: the elapsed time shows 002.0 and the output isn't active yet.
        run.Run(2000);
        QCOMPARE(Box(d, 2)->text(), QString("002.0"));
        QCOMPARE(Box(d, 7)->text(), QString("000.0"));
        QCOMPARE(Child<QLabel>(d, "Label6_0")->text(), QString("Trigger: Active"));
        QCOMPARE(Child<QLabel>(d, "Label6_1")->text(), QString("Reset: Unconnected"));
        QCOMPARE(Child<QLabel>(d, "Label6_2")->text(), QString("Output: Not Active"));
        // Six seconds in all, yet the elapsed box must stop at the preset and not show 006.0.
        run.Run(4000);
        QCOMPARE(Box(d, 2)->text(), QString("005.0"));  // the preset once reached
        QCOMPARE(Child<QLabel>(d, "Label6_2")->text(), QString("Output: Active"));
        // Update follows the preset box; Update stores it and converts the presets at once.
        TypeInto(Box(d, 0), "0");
        // Zero is no acceptable preset, so the edit alone doesn't turn Update on.
        QVERIFY(!Button(d, "Command3")->isEnabled());
        TypeInto(Box(d, 0), "30");
        QVERIFY(Button(d, "Command3")->isEnabled());
        // Cleared so that the check below proves that Update itself sets it.
        gblnModified = false;
        Button(d, "Command3")->click();
        QVERIFY(d->isVisible());
        // 30 becomes 030.0, whose tens digit is byte 4.
        QCOMPARE(int(gbytTimerParams[0][4]), 3);
        // The run's own copy of the preset, in seconds, changes together with the table, so the
        // running timer gets it without a restart.
        QCOMPARE(TimerRunState.PresetSeconds1[0], 30.0f);
        QVERIFY(gblnModified);
        QCOMPARE(gintTimerPresetChanged[0], int16_t(-1));
        // Update again with nothing changed: no undo step, not modified.
        gblnModified = false;
        Button(d, "Command3")->click();
        QVERIFY(!gblnModified);
        // Properties of another timer while running closes this one and shows that one.
        PutCoil(2, kCoilTrigger, kKindTimerT, 2);
        // Row 2, column 10 is the cell of the T2 coil just placed.
        gintCurrentCell[0] = static_cast<int16_t>(CellIndex(2, 10));
        RunCommand(Command::OpenBlockProperties, CellIndex(2, 10));
        // The first dialog has been closed, so d must not be used from here on; Instance gives the
        // new one.
        QVERIFY(timer_form::Instance());
        QCOMPARE(Child<QComboBox>(timer_form::Instance(), "Combo1")->currentText(), QString("T2"));
        gRunEnded();  // the end of the run closes the dialog without saving
        QVERIFY(!gblnTimerFormOpen);
        QVERIFY(!timer_form::Instance());
    }
};

QTEST_MAIN(TimerFormTest)
#include "timer_form_qtest.moc"
