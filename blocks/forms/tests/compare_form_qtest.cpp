// The compare-counter dialog from the ladder (F4 on its contact), by control names: the
// same-counter refusal, the reference frame and what OK stores, the block switch, a damaged
// selection byte, and the live lines during a scan.
#include "blocks/forms/compare_form.h"
#include "blocks/forms/tests/blocks_fixture.h"
#include "platform/desktop.h"
#include "simulation/checker.h"

#include <QGroupBox>

using namespace lumora;
using namespace lumora::testing;

// Drives the compare dialog through its named controls and then reads what it left in the global
// compare arrays. Tests share one window set, w, and init rebuilds it before each with a contact
// for P3, which is row 2 of gbytCompareParams. OpenWithF4 runs a test's actions while the modal
// dialog is up, so storage is checked after it has closed. The scan test opens the dialog by
// double click instead and keeps it open while FakeRun advances the program.
class CompareFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;

    static void Ok(QWidget* d) { Child<QPushButton>(d, "Command1_0")->click(); }
    // The callback is registered before the key press because the modal dialog holds up that call
    // until it closes. A failed check in act leaves only act, and seen catches a dialog that never
    // came up.
    void OpenWithF4(std::function<void(QWidget*)> act) {
        bool seen = false;
        WhenModal("compare_form", act, &seen);
        w->Click("Pict_contact_0");
        QTest::keyClick(Child(w->form1, "Pict_contact_0"), Qt::Key_F4);
        QVERIFY(seen);
    }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    void init() {
        w->Fresh();
        PutRung(0, kKindCompareP, 3, kCoilContactor, kKindOutputQ, 1);
        w->Redraw();
    }

    void aNewBlockComparesC1WithC1AndOkRefusesIt() {
        FakeDesktop desktop;
        // The fake is a local object, so the previous service has to be put back before the test
        // returns, or the global pointer would dangle.
        DesktopService* previous = SetDesktopService(&desktop);
        OpenWithF4([this, &desktop](QWidget* d) {
            QTest::keyClick(d, Qt::Key_F1);
            QCOMPARE(desktop.helpCalls.size(), size_t(1));
            QCOMPARE(desktop.helpCalls[0].topic, 100);
            QCOMPARE(d->windowTitle(), QString("Compare counters"));
            QCOMPARE(Child<QComboBox>(d, "Combo4")->currentText(), QString("P3"));
            QVERIFY(Child<QCheckBox>(d, "Check1")->isChecked());
            QCOMPARE(Child<QComboBox>(d, "Combo1")->currentText(), QString("C1"));
            QCOMPARE(Child<QComboBox>(d, "Combo3")->currentText(), QString(">"));
            QCOMPARE(Child<QComboBox>(d, "Combo2")->currentText(), QString("C1"));
            QVERIFY(!Child<QGroupBox>(d, "fraReference")->isVisible());
            Child<QLineEdit>(d, "Text1")->setText("level");
            Ok(d);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("The compare function is not allowed for same counter"));
            QVERIFY(d->isVisible());
            // Combo2 has Abs.Value at index 0, so counter Cn sits at index n. Combo1 has no such
            // entry and starts with C1 at index 0.
            Child<QComboBox>(d, "Combo2")->setCurrentIndex(0);  // Abs.Value
            QVERIFY(Child<QGroupBox>(d, "fraReference")->isVisible());
            TypeInto(Child<QLineEdit>(d, "Text2"), "12345");
            Child<QComboBox>(d, "Combo3")->setCurrentIndex(3);
            Child<QComboBox>(d, "Combo1")->setCurrentIndex(5);
            Ok(d);
        });
        SetDesktopService(previous);
        const uint8_t* row = gbytCompareParams[2];
        // The operator index is in the high four bits of byte 0, with the flags below it. Index 3
        // of Combo3 therefore reads back as 3 after the shift.
        QCOMPARE(int(row[0] >> 4), 3);
        QVERIFY(row[0] & kCompareFlagAbsValue);
        QVERIFY(row[0] & kFlagUsed);  // the program check after OK set it again
        // The reference takes one byte per digit, highest first: 12345 is stored as 1, 2, 3, 4, 5
        // in bytes 1 to 5.
        for (int i = 0; i < 5; ++i) QCOMPARE(int(row[1 + i]), i + 1);
        // Byte 6 holds F1's zero-based counter in the low half and F2's in the high half. C6
        // against an absolute value gives 0 * 16 + 5.
        QCOMPARE(int(row[6]), 5);
        QCOMPARE(QString::fromStdString(gstrCompareComments[2]), QString("level"));
        QVERIFY(gblnModified);
    }

    void switchingBlocksAsksAndADamagedSelectionStaysInTheList() {
        gbytCompareParams[0][0] = 0x08;
        gbytCompareParams[0][6] = 0x35;  // abs value, a selection byte of 16 or more
        OpenWithF4([this](QWidget* d) {
            auto* list = Child<QComboBox>(d, "Combo4");
            Child<QComboBox>(d, "Combo2")->setCurrentIndex(4);
            // The answer is queued before the list changes, because the change itself raises the
            // question.
            w->boxes.Answer(MsgAnswer::No);
            list->setCurrentIndex(0);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Save Compare Function3 ?"));
            // The low half of 0x35 is 5, which selects C6. The high half, 3, is ignored because
            // the absolute value flag puts Combo2 on index 0.
            QCOMPARE(Child<QComboBox>(d, "Combo1")->currentIndex(), 5);
            QCOMPARE(Child<QComboBox>(d, "Combo2")->currentIndex(), 0);
            Child<QComboBox>(d, "Combo2")->setCurrentIndex(6);  // C6: the same counter as F1
            w->boxes.Answer(MsgAnswer::Yes);
            list->setCurrentIndex(1);  // the switch's save makes no same-counter check
            Child<QPushButton>(d, "Command1_1")->click();
        });
        QCOMPARE(int(gbytCompareParams[2][6]), 0);  // P3 dropped
        // C6 on both sides is 5 * 16 + 5, or 0x55, and choosing a counter for F2 also clears the
        // absolute value flag.
        QCOMPARE(int(gbytCompareParams[0][6]), 0x55);
        QVERIFY(!(gbytCompareParams[0][0] & kCompareFlagAbsValue));
    }

    // P3: C3 (two decimals, pulses of I1) against the reference 120.
    void liveLinesFollowTheScan() {
        PutRung(1, kKindInputI, 1, kCoilCount, kKindCounterC, 3);
        // The number of decimals is in the top three bits of byte 0.
        gbytCounterParams[2][0] = 2 << 5;
        // Pulses and display units are both 00001, so one pulse adds one whole unit and shows as
        // 001.00.
        for (int i = 0; i < 5; ++i) gbytCounterParams[2][6 + i] = gbytCounterParams[2][11 + i] = i == 4 ? 1 : 0;
        uint8_t* row = gbytCompareParams[2];
        row[0] = 0x08;
        row[3] = 1;
        row[4] = 2;  // 00120
        row[6] = 2;
        w->Redraw();
        FakeRun run;
        QVERIFY(run.ok);
        w->DoubleClick("Pict_contact_0");
        compare_form* d = compare_form::Instance();
        QVERIFY(d && d->isVisible());
        QVERIFY(!Child<QWidget>(d, "fraComment")->isVisible());
        QVERIFY(Child<QWidget>(d, "fraStatus")->isVisible());
        gintPanelInputs[0] = 1;
        run.Run(100);
        QCOMPARE(Child<QLabel>(d, "Label3_0")->text(), QString("C3 :- 001.00"));
        QCOMPARE(Child<QLabel>(d, "Label3_1")->text(), QString("AbsVsl :-  00120"));
        // While running, naming F1's counter as F2 disables Update; another enables it.
        QVERIFY(!Child<QPushButton>(d, "Command1_0")->isEnabled());
        // Index 3 is C3, the counter F1 already names. Index 4 below is C4, stored as 3 in the
        // high half of byte 6.
        Child<QComboBox>(d, "Combo2")->setCurrentIndex(3);
        QVERIFY(!Child<QPushButton>(d, "Command1_0")->isEnabled());
        Child<QComboBox>(d, "Combo2")->setCurrentIndex(4);
        QVERIFY(Child<QPushButton>(d, "Command1_0")->isEnabled());
        Child<QPushButton>(d, "Command1_0")->click();
        QCOMPARE(int(row[6]), 3 * 16 + 2);
        QVERIFY(row[0] & kFlagUsed);  // kept while running
        run.Run(50);
        QCOMPARE(Child<QLabel>(d, "Label3_1")->text(), QString("C4 :- 00000"));
    }
};

QTEST_MAIN(CompareFormTest)
#include "compare_form_qtest.moc"
