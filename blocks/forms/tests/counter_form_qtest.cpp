// The counter dialog from the ladder (the cell menu's Properties), by control names: the set
// point split by the decimal point and what Enter on OK stores, the pulse limit (the stored
// values come back), the zero checks, Retentive, the block switch, the Mardun dialog, and the live
// view during a scan with Update.
#include "blocks/forms/counter_form.h"
#include "blocks/forms/tests/blocks_fixture.h"

#include <QGroupBox>

using namespace lumora;
using namespace lumora::testing;

// Opens the counter dialog on C4, edits it by control name and compares the result with row 3 of
// gbytCounterParams, the run state and the recorded message boxes. In that row byte 0 holds flags
// and the decimal position, and the preset, pulses and units follow as five digits each from bytes
// 1, 6 and 11. With the program stopped the dialog is modal and the actions run inside a WhenModal
// callback. During a scan it is modeless, so the test holds the instance and steps FakeRun itself.
class CounterFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;

    static QLineEdit* Box(QWidget* d, const char* name) { return Child<QLineEdit>(d, name); }
    static void Ok(QWidget* d) { Child<QPushButton>(d, "Command2")->click(); }
    static void Cancel(QWidget* d) { Child<QPushButton>(d, "Command1")->click(); }
    // Properties of the contact in the first cell, from the cell menu.
    void OpenFromMenu(std::function<void(QWidget*)> act) {
        // The callback has to be in place before the menu action fires, since the modal dialog
        // runs within that call. The flag turns a dialog that never opened into a failure instead
        // of a silent pass.
        bool seen = false;
        WhenModal("counter_form", act, &seen);
        w->Click("Pict_contact_0");
        QAction* properties = w->MenuItem(9);
        QVERIFY(properties && properties->isVisible());
        properties->trigger();
        QVERIFY(seen);
    }
    // Here c is the zero-based row, so C4 is 3, and column is the first of five digit bytes. Bytes
    // 0, 0, 1, 2, 3 read as "00123", which keeps leading zeros in the comparison.
    static QString Digits(int c, int column) {
        QString s;
        for (int i = 0; i < 5; ++i) s += QChar('0' + gbytCounterParams[c][column + i]);
        return s;
    }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    void init() {
        w->Fresh();
        // The tests that need another ladder call Fresh again and build their own rungs.
        PutContact(0, 0, kKindCounterC + kInvertedOffset, 4);
        PutCoil(1, kCoilCount, kKindCounterC, 4);
        w->Redraw();
    }

    void theDecimalPointMovesAndEnterStoresWhatTheUserSees() {
        const uint8_t preset[5] = {0, 0, 1, 2, 3};
        for (int i = 0; i < 5; ++i) gbytCounterParams[3][1 + i] = preset[i];
        OpenFromMenu([](QWidget* d) {
            QCOMPARE(d->windowTitle(), QString("Counters"));
            QCOMPARE(Child<QComboBox>(d, "Combo1")->currentText(), QString("C4"));
            QVERIFY(Child<QCheckBox>(d, "Check1_3")->isChecked());
            QVERIFY(Child<QCheckBox>(d, "Check1_0")->isChecked());
            QVERIFY(!Child<QCheckBox>(d, "Check1_1")->isChecked());
            QCOMPARE(Box(d, "Text1")->text(), QString("00123"));
            QVERIFY(!Box(d, "txtSPFlotVal")->isEnabled());
            auto* position = Child<QComboBox>(d, "cboDecimalPos");
            position->setCurrentIndex(2);
            // Setting the index from code does not emit activated, which Qt sends only for a
            // user's choice, so the test emits it by hand.
            emit position->activated(2);
            // The five digits are split, not rescaled: 00123 with two decimals becomes 001 and 23.
            QCOMPARE(Box(d, "Text1")->text(), QString("001"));
            QCOMPARE(Box(d, "txtSPFlotVal")->text(), QString("23"));
            QVERIFY(Box(d, "txtSPFlotVal")->isEnabled());
            // "1" and "5" with two decimals, then Enter: the default button stores 1.50.
            TypeInto(Box(d, "Text1"), "1");
            // The whole part is padded on the left and the fraction on the right, so 1 and 5
            // become 001 and 50, stored as 00150.
            TypeInto(Box(d, "txtSPFlotVal"), "5");
            QTest::keyClick(Box(d, "txtSPFlotVal"), Qt::Key_Return);
        });
        QVERIFY(!gblnCounterFormOpen);
        QCOMPARE(Digits(3, 1), QString("00150"));
        // The decimal position is in the top three bits of byte 0, so the shift drops the flags
        // below it.
        QCOMPARE((gbytCounterParams[3][0] >> 5) & 7, 2);
        QVERIFY(gblnModified);
    }

    // Units 1 and no decimals: a Number of Pulses above 42950 is refused by OK and by the block
    // switch, and the dialog then shows the counter as stored (the edits are dropped, nothing
    // is stored); 42950 passes.
    void thePulseLimitRefusesAndShowsTheStoredCounterAgain() {
        const uint8_t pulses[5] = {0, 0, 0, 0, 7};
        for (int i = 0; i < 5; ++i) gbytCounterParams[3][kCounterPulses + i] = pulses[i];
        // The stored preset 00004 and the comment "belt" differ from the typed 123 and "fan", so
        // the checks can tell restored values from leftover edits.
        gbytCounterParams[3][kCounterPreset + 4] = 4;
        gstrCounterComments[3] = "belt";
        OpenFromMenu([this](QWidget* d) {
            auto* list = Child<QComboBox>(d, "Combo1");
            // The smallest refused value and a larger one each go through OK and through the block
            // switch. The boxes are filled again on each pass because every refusal puts the
            // stored values back.
            for (const char* typed : {"42951", "50000"}) {
                for (bool bySwitch : {false, true}) {
                    TypeInto(Box(d, "txtNumOfPulse"), typed);
                    TypeInto(Box(d, "Text1"), "123");
                    TypeInto(Box(d, "Text2"), "fan");
                    // Clearing the record makes the count of one below apply to this pass alone.
                    w->boxes.clear();
                    if (bySwitch)
                        list->setCurrentIndex(0);
                    else
                        Ok(d);
                    QVERIFY(w->boxes.lastText().find("42950") != std::string::npos);
                    QCOMPARE(w->boxes.shown().size(), size_t{1});  // no switch question after it
                    QCOMPARE(w->boxes.shown().back().icon, MsgIcon::Exclamation);
                    QVERIFY(d->isVisible());
                    // The refused switch also puts the list back on index 3, C4, so the selection
                    // still matches the values shown.
                    QCOMPARE(list->currentIndex(), 3);
                    QCOMPARE(Box(d, "txtNumOfPulse")->text(), QString("00007"));
                    QCOMPARE(Box(d, "Text1")->text(), QString("00004"));
                    QCOMPARE(Box(d, "Text2")->text(), QString("belt"));
                }
            }
            TypeInto(Box(d, "txtNumOfPulse"), "42950");
            // 70000 does not fit in 16 bits and is stored as the largest value that does, 65535.
            TypeInto(Box(d, "txtDesireUnit"), "70000");
            Ok(d);
        });
        QCOMPARE(Digits(3, 6), QString("42950"));
        QCOMPARE(Digits(3, 11), QString("65535"));
        // The preset and comment typed in the refused passes never reached storage, so this OK
        // writes the restored ones.
        QCOMPARE(Digits(3, 1), QString("00004"));
        QCOMPARE(gstrCounterComments[3], std::string("belt"));
    }

    void zeroScalingIsRefusedAndRetentiveClearsTheValue() {
        // A nonzero running value is needed here, or the check for 0 after OK would prove nothing.
        CounterRunState.Value[3] = 7;
        OpenFromMenu([this](QWidget* d) {
            TypeInto(Box(d, "txtNumOfPulse"), "0");
            Ok(d);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("Number of Pulses value of counter should not be zero"));
            QVERIFY(d->isVisible());
            TypeInto(Box(d, "txtNumOfPulse"), "3");
            // Leaving the box pads the number to five digits, 3 to 00003.
            Leave(Box(d, "txtNumOfPulse"));
            QCOMPARE(Box(d, "txtNumOfPulse")->text(), QString("00003"));
            Child<QCheckBox>(d, "chkRetentive")->click();
            Ok(d);
        });
        QVERIFY(gbytCounterParams[3][0] & kCounterFlagRetentive);
        QCOMPARE(CounterRunState.Value[3], 0.0f);
        QCOMPARE(Digits(3, 6), QString("00003"));
    }

    // Enter presses OK with the box still holding the focus: an empty or zero Number of Pulses
    // (or Desired Display Units) is refused as typed, and nothing is stored.
    void enterWithZeroScalingIsRefused() {
        OpenFromMenu([this](QWidget* d) {
            QLineEdit* pulses = Box(d, "txtNumOfPulse");
            QLineEdit* units = Box(d, "txtDesireUnit");
            for (const char* typed : {"", "0", "00000"}) {
                // The value is typed with real key events so that the focus is still in the box
                // when Enter arrives.
                pulses->setFocus();
                pulses->selectAll();
                QTest::keyClick(pulses, Qt::Key_Delete);
                QTest::keyClicks(pulses, typed);
                w->boxes.clear();
                QTest::keyClick(pulses, Qt::Key_Return);
                QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                         QString("Number of Pulses value of counter should not be zero"));
                QVERIFY(d->isVisible());
                // The box's leave rule would have rewritten the text, an empty box becoming 00001,
                // so unchanged text shows that OK judged it before that rule ran.
                QCOMPARE(pulses->text(), QString(typed));
            }
            // Pulses must be valid here, so that the next refusal can come only from the units.
            TypeInto(pulses, "4");
            units->setFocus();
            TypeInto(units, "0");
            QTest::keyClick(units, Qt::Key_Return);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("Desired Display Units value of counter should not be zero"));
            QVERIFY(d->isVisible());
            Cancel(d);
        });
        // A fresh counter holds 00001 for both scaling numbers, and the valid 4 typed above is
        // dropped by Cancel along with the rest.
        QCOMPARE(Digits(3, 6), QString("00001"));
        QCOMPARE(Digits(3, 11), QString("00001"));
        QVERIFY(!gblnModified);
    }

    void switchingCountersAsksBothWays() {
        OpenFromMenu([this](QWidget* d) {
            auto* list = Child<QComboBox>(d, "Combo1");
            TypeInto(Box(d, "Text1"), "42");
            // Answers are queued ahead of the switch because changing the list asks at once.
            w->boxes.Answer(MsgAnswer::No);
            list->setCurrentIndex(0);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Save Counter 4 ?"));
            // The dialog now shows C1, so Yes on the next switch saves 77 to row 0, while the 42
            // typed for C4 was dropped by No.
            TypeInto(Box(d, "Text1"), "77");
            w->boxes.Answer(MsgAnswer::Yes);
            list->setCurrentIndex(1);
            Cancel(d);
        });
        QCOMPARE(Digits(3, 1), QString("00000"));
        QCOMPARE(Digits(0, 1), QString("00077"));
        // Cancel closes the dialog but does not take back what the switch has already saved.
        QVERIFY(gblnModified);
    }

    void theMardunDialogHasNoScaling() {
        w->Fresh(Edition::Mardun);
        PutContact(0, 0, kKindCounterC, 2);
        w->Redraw();
        // No seen flag is passed here. The 00123 found in row 1 at the end is what shows that the
        // dialog opened and OK stored the value.
        WhenModal("counter_form", [](QWidget* d) {
            QVERIFY(!Child<QGroupBox>(d, "fraScaling")->isVisible());
            QVERIFY(!Box(d, "txtSPFlotVal")->isVisible());
            TypeInto(Box(d, "Text1"), "123");
            Leave(Box(d, "Text1"));
            QCOMPARE(Box(d, "Text1")->text(), QString("00123"));
            Ok(d);
        });
        w->DoubleClick("Pict_contact_0");
        QCOMPARE(Digits(1, 1), QString("00123"));
        // Leaves the windows in the state init starts from, not in the Mardun setup.
        w->Fresh();
    }

    // Update while running refuses the pulse limit the same way: the stored values come back.
    void updateRefusesThePulseLimitAndShowsTheStoredCounter() {
        // Replaces the rungs from init with a running program: I1 counts C4, whose plain contact
        // drives Q1.
        w->Fresh();
        PutRung(0, kKindCounterC, 4, kCoilContactor, kKindOutputQ, 1);
        PutRung(1, kKindInputI, 1, kCoilCount, kKindCounterC, 4);
        // Units of 00001 with no decimals are the condition under which the pulse limit applies.
        for (int i = 0; i < 5; ++i)
            gbytCounterParams[3][kCounterPulses + i] = gbytCounterParams[3][kCounterUnits + i] = i == 4 ? 1 : 0;
        gbytCounterParams[3][kCounterPreset + 4] = 6;
        w->Redraw();
        FakeRun run;
        QVERIFY(run.ok);
        w->DoubleClick("Pict_contact_0");
        counter_form* d = counter_form::Instance();
        // The dialog must be modeless here, as the scan and the test go on while it is open.
        QVERIFY(d && d->isVisible() && !d->isModal());
        TypeInto(Box(d, "txtNumOfPulse"), "50000");
        TypeInto(Box(d, "Text1"), "9");
        w->boxes.clear();
        Child<QPushButton>(d, "Command2")->click();
        QVERIFY(w->boxes.lastText().find("42950") != std::string::npos);
        QVERIFY(d->isVisible());
        QCOMPARE(Box(d, "txtNumOfPulse")->text(), QString("00001"));
        QCOMPARE(Box(d, "Text1")->text(), QString("00006"));
        // The preset typed together with the refused pulses is not stored either: row 3 keeps
        // 00006, not 9.
        QCOMPARE(Digits(3, 1), QString("00006"));
        QCOMPARE(Digits(3, 6), QString("00001"));
    }

    // C4 counts I1's pulses (its count coil on rung 1), its contact drives Q1.
    void liveViewFollowsTheScanAndUpdateChangesThePreset() {
        w->Fresh();
        PutRung(0, kKindCounterC, 4, kCoilContactor, kKindOutputQ, 1);
        PutRung(1, kKindInputI, 1, kCoilCount, kKindCounterC, 4);
        gbytCounterParams[3][0] = 1 << 5;                                          // one decimal
        for (int i = 0; i < 5; ++i) gbytCounterParams[3][1 + i] = i == 3 ? 3 : 0;  // 003.0
        // With pulses and units both 00001, one pulse adds 1.0 to the displayed count.
        for (int i = 0; i < 5; ++i) gbytCounterParams[3][6 + i] = gbytCounterParams[3][11 + i] = i == 4 ? 1 : 0;
        w->Redraw();
        FakeRun run;
        QVERIFY(run.ok);
        w->DoubleClick("Pict_contact_0");
        counter_form* d = counter_form::Instance();
        QVERIFY(d && d->isVisible() && !d->isModal());
        QVERIFY(!Child<QWidget>(d, "chkRetentive")->isEnabled());
        QVERIFY(!Child<QWidget>(d, "fraComment")->isEnabled());
        // The input returns to 0 after each pulse so that the next 1 is a new rising edge. Two
        // rounds give 2.0, still below the preset of 3.0.
        for (int pulse = 0; pulse < 2; ++pulse) {
            gintPanelInputs[0] = 1;
            run.Run(100);
            gintPanelInputs[0] = 0;
            run.Run(100);
        }
        QCOMPARE(Child<QLabel>(d, "Label3")->text(), QString("0002.0"));
        QCOMPARE(Child<QLabel>(d, "Label2_0")->text(), QString("Count: Not Active"));
        QCOMPARE(Child<QLabel>(d, "Label2_1")->text(), QString("Reset: Unconnected"));
        QCOMPARE(Child<QLabel>(d, "Label2_2")->text(), QString("Direction: Unconnected"));
        QCOMPARE(Child<QLabel>(d, "Label2_3")->text(), QString("Output: Not Active"));
        // The third pulse brings the count to 3.0, which turns the output on. The input stays at
        // 1, so the count line reads active as well.
        gintPanelInputs[0] = 1;
        run.Run(100);
        QCOMPARE(Child<QLabel>(d, "Label2_0")->text(), QString("Count: Active"));
        QCOMPARE(Child<QLabel>(d, "Label2_3")->text(), QString("Output: Active"));
        TypeInto(Box(d, "Text1"), "0009");
        TypeInto(Box(d, "txtNumOfPulse"), "0");
        // During a scan a zero in the pulses box disables the button while typing, where the
        // stopped dialog waits for OK and shows a message.
        QVERIFY(!Child<QPushButton>(d, "Command2")->isEnabled());
        TypeInto(Box(d, "txtNumOfPulse"), "1");
        QVERIFY(Child<QPushButton>(d, "Command2")->isEnabled());
        // Command2 is the same button that confirms the stopped dialog. During a scan it applies
        // the values and leaves the dialog open.
        Child<QPushButton>(d, "Command2")->click();
        QVERIFY(d->isVisible());
        // The run state holds the preset as a number in display units: 0009 and 0 with one decimal
        // is 9.0, not the digit string's 90.
        QCOMPARE(CounterRunState.Preset[3], 9.0f);
        QCOMPARE(Box(d, "Text1")->text(), QString("0009"));
        QCOMPARE(Box(d, "txtSPFlotVal")->text(), QString("0"));
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included below it, or
// its Qt meta-object would be undefined at link time.
QTEST_MAIN(CounterFormTest)
#include "counter_form_qtest.moc"
