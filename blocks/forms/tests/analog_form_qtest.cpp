// The analog compare dialog from the ladder by control names: what OK stores (a negative
// reference with decimals), the refusals of OK (a misplaced minus sign, the same channel, a
// module that is not fitted, the scaling warning), the modified flag, the block switch and a
// store refused on the way, the reference box's limits and a paste, the live view during a
// scan on the fake clock, and the Mardun dialog.
#include "blocks/forms/analog_form.h"
#include "blocks/forms/tests/blocks_fixture.h"

#include <QClipboard>
#include <QGroupBox>
#include <QToolButton>

using namespace lumora;
using namespace lumora::testing;

// The tests share one set of windows, and init puts an A3 contact into the first cell, so a double
// click on Pict_contact_0 brings up the dialog for A3. Block numbers count from 1 and parameter
// rows from 0, which is why A3 is read back from gbytAnalogParams[2]. A test acts on the dialog's
// controls and then checks the global program arrays and gblnModified, so both sides of a store
// are covered.
class AnalogFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;

    // Command2 is the button that stores, captioned "&Update" during a run, and Command1 is
    // Cancel. The scaling dialog uses Command2 for Cancel, so these helpers cannot be carried over
    // to it.
    static void Ok(QWidget* d) { Child<QPushButton>(d, "Command2")->click(); }
    static void Cancel(QWidget* d) { Child<QPushButton>(d, "Command1")->click(); }
    static QComboBox* List(QWidget* d, const char* name) { return Child<QComboBox>(d, name); }
    static QLineEdit* Box(QWidget* d) { return Child<QLineEdit>(d, "Text1"); }
    // The action is registered before the double click, because the click does not return until
    // the modal dialog has closed. `seen` is checked afterwards, so a dialog that did not open
    // cannot pass unnoticed.
    void Open(std::function<void(QWidget*)> act) {
        bool seen = false;
        // A failed check inside `act` leaves it early: the dialog is closed after it in any case.
        WhenModal(
            "analog_form",
            [act](QWidget* d) {
                act(d);
                if (d->isVisible()) d->close();
            },
            &seen);
        w->DoubleClick("Pict_contact_0");
        QVERIFY(seen);
    }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    // QtTest calls this before each test. With the three extension modules set to 0, only the base
    // channels V1 and V2 can be used, and the refusal tests rely on that.
    void init() {
        w->Fresh();
        gintModel = 1;
        gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 0;
        PutRung(0, kKindAnalogA + kInvertedOffset, 3, kCoilContactor, kKindOutputQ, 1);  // a normally closed A3
        w->Redraw();
        // Cleared last, after the rung is in place, so that a later true can only come from what
        // the test itself does.
        gblnModified = false;
    }

    void okStoresANegativeReferenceWithDecimals() {
        gbytAnalogScaling[0][0] = 2;  // V1 with 2 places, so the reference's 2 places raise no warning
        Open([this](QWidget* d) {
            QCOMPARE(d->windowTitle(), QString("Analog functions"));
            QCOMPARE(List(d, "Combo4")->currentText(), QString("A3"));
            QVERIFY(Child<QCheckBox>(d, "Check1")->isChecked());
            QCOMPARE(List(d, "Combo1")->currentText(), QString("V1 Base"));
            QCOMPARE(List(d, "Combo2")->currentText(), QString("VREF"));
            QCOMPARE(Box(d)->text(), QString("0"));
            QVERIFY(Child<QGroupBox>(d, "fraReference")->isVisible());
            QVERIFY(!Child<QGroupBox>(d, "analog_running")->isVisible());
            QCOMPARE(Child<QLabel>(d, "lblHysteresis")->text(), QString("0.05"));  // 5 counts, 2 places
            List(d, "cboDecimalPos")->setCurrentIndex(2);
            TypeInto(Box(d), "-1234");
            // The preview pads the count to five digits before it sets the point: 1234 becomes
            // 01234, with 2 places 012.34, and the sign goes in front.
            QCOMPARE(Child<QLabel>(d, "lblDisplayValue")->text(), QString("-012.34"));
            List(d, "Combo3")->setCurrentIndex(4);
            // The comma and the ampersand are there to be dropped: the stored comment is checked
            // below as "tank low".
            Child<QLineEdit>(d, "Text20")->setText("tank, low&");
            Child<QRadioButton>(d, "Option1_0")->setChecked(true);
            QTest::keyClicks(List(d, "Combo2"), "V");  // typed letters choose nothing
            QCOMPARE(List(d, "Combo2")->currentIndex(), 0);
            Ok(d);
            QVERIFY(!d->isVisible());
        });
        const uint8_t* row = gbytAnalogParams[2];
        // The number of places sits in the top three bits, so 2 places give 2 << 5 = 64. The mask
        // 0xE2 keeps bits outside this check out of the comparison.
        QCOMPARE(int(row[0] & 0xE2), (2 << 5) | kFlagLocked);
        // The reference is stored as a magnitude, high byte first: 1234 = 4 * 256 + 210. Its sign
        // is not in these two bytes; row[5] is 45 for this negative reference.
        QCOMPARE(row[1] * 256 + row[2], 1234);
        // The second operand is in the upper four bits, where VREF is 8. The first operand adds
        // nothing here because V1 counts as 0.
        QCOMPARE(int(row[3]), 8 * 16);
        QCOMPARE(int(row[4]), 4);
        QCOMPARE(int(row[5]), 45);
        QCOMPARE(QString::fromStdString(gstrAnalogComments[2]), QString("tank low"));
        QVERIFY(gblnModified);
    }

    void theCellMenusPropertiesOpensIt() {
        bool seen = false;
        WhenModal(
            "analog_form",
            [](QWidget* d) {
                QCOMPARE(Child<QComboBox>(d, "Combo4")->currentText(), QString("A3"));
                Cancel(d);
            },
            &seen);
        // The click comes first so that the menu belongs to the A3 cell; the dialog's block list
        // then has to show A3.
        w->Click("Pict_contact_0");
        QAction* properties = w->MenuItem(9);
        QVERIFY(properties && properties->isVisible());
        properties->trigger();
        QVERIFY(seen);
        // The open flag must be down again after Cancel, not only after a store.
        QVERIFY(!gblnAnalogFormOpen);
    }

    // Enter in the reference box presses OK before any leave rule: a misplaced minus sign is
    // refused as typed.
    void enterWithAMisplacedMinusIsRefused() {
        Open([this](QWidget* d) {
            Box(d)->setFocus();
            TypeInto(Box(d), "0-");
            QTest::keyClick(Box(d), Qt::Key_Return);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Please Eneter Valid Reference Count"));
            QVERIFY(d->isVisible());
            QCOMPARE(Box(d)->text(), QString("0-"));
            Cancel(d);
        });
    }

    // One dialog is taken through the refusals in turn. Each step first puts right what the step
    // before was refused for, since otherwise the earlier message would come again and hide the
    // one being tested.
    void okRefusalsKeepTheDialogOpen() {
        Open([this](QWidget* d) {
            TypeInto(Box(d), "5-");
            Ok(d);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Please Eneter Valid Reference Count"));
            QVERIFY(d->isVisible());
            TypeInto(Box(d), "25");
            // V2 against V2.
            List(d, "Combo1")->setCurrentIndex(1);
            // Index 2 is V2 in this list because VREF takes index 0, while in Combo1 V2 is index
            // 1. The reference frame hides as soon as VREF is no longer an operand.
            List(d, "Combo2")->setCurrentIndex(2);
            QVERIFY(!Child<QGroupBox>(d, "fraReference")->isVisible());
            Ok(d);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("The compare function is not allowed for same analog input."));
            // V3 belongs to module A, which is not fitted.
            List(d, "Combo2")->setCurrentIndex(3);
            Ok(d);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("Extension module A is not selected. Hence its features cannot be used."));
            QVERIFY(d->isVisible());
            // V1 against the reference with 1 place while V1 has none: the warning; No stays.
            List(d, "Combo1")->setCurrentIndex(0);
            List(d, "Combo2")->setCurrentIndex(0);
            List(d, "cboDecimalPos")->setCurrentIndex(1);
            // The answer is set before OK is pressed, because the question is put and answered
            // inside the click.
            w->boxes.Answer(MsgAnswer::No);
            Ok(d);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("Analog Scaling Values for Channel 'V1 Base' and 'VREF' are not same.\r\n"
                             "Do u want to Continue ?\r\n\r\nSee help for more detail."));
            QCOMPARE(w->boxes.shown().back().helpTopic, 110);
            QVERIFY(d->isVisible());
            w->boxes.Answer(MsgAnswer::Yes);
            Ok(d);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(gbytAnalogParams[2][1] * 256 + gbytAnalogParams[2][2], 25);
        // One place is now in the top three bits, which shows that the Yes stored the places
        // together with the count 25.
        QCOMPARE(int(gbytAnalogParams[2][0] >> 5), 1);
    }

    // Two ways of storing nothing are checked: OK on untouched values, and No to the question that
    // comes up when another block is chosen. Neither may raise the modified flag.
    void anUnchangedOkAndANoToTheSwitchLeaveTheProgramUnmodified() {
        Open([](QWidget* d) { Ok(d); });
        QVERIFY(!gblnModified);
        Open([this](QWidget* d) {
            TypeInto(Box(d), "77");
            w->boxes.Answer(MsgAnswer::No);
            // Index 3 is A4. The question names the block being left, A3, and No drops the 77
            // typed for it.
            List(d, "Combo4")->setCurrentIndex(3);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Save Analog Function3 ?"));
            QCOMPARE(w->boxes.shown().back().icon, MsgIcon::None);
            QCOMPARE(Box(d)->text(), QString("0"));  // A4 shown
            Cancel(d);
        });
        QVERIFY(!gblnModified);
        // 77 would fit into the low byte, so this byte alone shows whether the dropped value was
        // stored.
        QCOMPARE(gbytAnalogParams[2][2], uint8_t(0));
    }

    void aSwitchWhoseStoreIsRefusedStaysOnTheBlock() {
        Open([this](QWidget* d) {
            List(d, "Combo1")->setCurrentIndex(4);  // V5: module B is not fitted
            TypeInto(Box(d), "300");
            w->boxes.Answer(MsgAnswer::Yes);
            List(d, "Combo4")->setCurrentIndex(0);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("Extension module B is not selected. Hence its features cannot be used."));
            // After the refusal the list goes back to A3, and the typed operand and reference are
            // still there, so the user can correct them without entering them again.
            QCOMPARE(List(d, "Combo4")->currentIndex(), 2);
            QCOMPARE(List(d, "Combo1")->currentIndex(), 4);
            QCOMPARE(Box(d)->text(), QString("300"));
            // With the module fitted the same switch stores and moves on.
            gintExtModules[1] = 1;
            w->boxes.Answer(MsgAnswer::Yes);
            List(d, "Combo4")->setCurrentIndex(0);
            QCOMPARE(List(d, "Combo4")->currentIndex(), 0);
            Cancel(d);
        });
        // V5 is channel 4 counted from 0 and is stored doubled in the lower bits, VREF as 8 in the
        // upper four: 4 * 2 + 8 * 16 = 136. The Cancel on A1 did not take back this store of A3.
        QCOMPARE(int(gbytAnalogParams[2][3]), 4 * 2 + 8 * 16);
        QCOMPARE(gbytAnalogParams[2][1] * 256 + gbytAnalogParams[2][2], 300);
        QVERIFY(gblnModified);
    }

    void theReferenceBoxKeepsItsLimitsAndTheClipboard() {
        QApplication::clipboard()->setText("abc");
        Open([](QWidget* d) {
            QLineEdit* box = Box(d);
            QTest::mouseClick(box, Qt::LeftButton);
            QCOMPARE(QApplication::clipboard()->text(), QString("abc"));
            box->selectAll();
            box->paste();  // a text that is no number is refused in the box
            QCOMPARE(box->text(), QString("0"));
            // The limits are those of a signed 16-bit number and already apply while typing: no
            // Leave is needed before 32768 reads 32767.
            TypeInto(box, "32768");
            QCOMPARE(box->text(), QString("32767"));
            TypeInto(box, "-32769");
            QCOMPARE(box->text(), QString("-32768"));
            TypeInto(box, "x7");
            QCOMPARE(box->text(), QString("7"));
            // Leading zeros, and an empty box further down, are put right only on leaving, so that
            // a number can be typed without the text changing under the cursor.
            TypeInto(box, "000");
            Leave(box);
            QCOMPARE(box->text(), QString("0"));
            box->clear();
            Leave(box);
            QCOMPARE(box->text(), QString("0"));
            Child<QWidget>(d, "UpDown1")->findChild<QToolButton*>("down")->click();
            QCOMPARE(box->text(), QString("-1"));
            QCOMPARE(Child<QLabel>(d, "lblDisplayValue")->text(), QString("-00001"));
            Cancel(d);
        });
    }

    // A3: V1 (1 place) above the reference 50.0.
    void liveValuesFollowTheScan() {
        gbytAnalogScaling[0][0] = 1;
        uint8_t* row = gbytAnalogParams[2];
        row[0] = 1 << 5;
        // 500 is split into the bytes 1 and 244; with the one place set in row[0] it reads 50.0.
        row[1] = 500 / 256;
        row[2] = 500 % 256;
        row[3] = 8 * 16;
        w->Redraw();
        FakeRun run;
        QVERIFY(run.ok);
        // During a run the double click returns with the dialog still open, so the test reaches it
        // through Instance() and not through Open.
        w->DoubleClick("Pict_contact_0");
        analog_form* d = analog_form::Instance();
        QVERIFY(d && d->isVisible());
        QVERIFY(Child<QGroupBox>(d, "analog_running")->isVisible());
        QVERIFY(!Child<QGroupBox>(d, "fraComment")->isVisible());
        QVERIFY(!List(d, "Combo4")->isEnabled());
        QCOMPARE(Child<QPushButton>(d, "Command2")->text(), QString("&Update"));
        gintAnalogInputs[0] = 537;
        run.Run(100);
        // The raw count 537 takes the one place of V1's scaling, and the reference 500 takes the
        // block's own place: 0053.7 against 0050.0.
        QCOMPARE(Child<QLabel>(d, "Label3_0")->text(), QString("0053.7"));
        QCOMPARE(Child<QLabel>(d, "Label3_1")->text(), QString("Vref = 0050.0"));
        // The label gives the result of the comparison. The contact on the rung is normally
        // closed, but that does not turn the label round.
        QCOMPARE(Child<QLabel>(d, "Label4")->text(), QString("Output: Active"));  // V1 > VREF
        gintAnalogInputs[0] = 100;
        run.Run(100);
        QCOMPARE(Child<QLabel>(d, "Label4")->text(), QString("Output: Not Active"));
        // The 5 counts of hysteresis follow the places: 0.5 with one, 0.05 with two.
        QCOMPARE(Child<QLabel>(d, "lblHysteresis")->text(), QString("0.5"));
        // While running, the same channel disables Update; another operand enables it.
        QVERIFY(!Child<QPushButton>(d, "Command2")->isEnabled());
        List(d, "Combo2")->setCurrentIndex(1);
        QVERIFY(!Child<QPushButton>(d, "Command2")->isEnabled());
        List(d, "Combo2")->setCurrentIndex(2);
        QVERIFY(Child<QPushButton>(d, "Command2")->isEnabled());
        Child<QPushButton>(d, "Command2")->click();
        QVERIFY(d->isVisible());
        // `row` points into the program's own array, so it shows the update at once: V2 is stored
        // as 1 in the upper bits and replaces the 8 of VREF.
        QCOMPARE(int(row[3]), 1 * 16);
        gintAnalogInputs[1] = 40;
        run.Run(50);
        QCOMPARE(Child<QLabel>(d, "Label3_1")->text(), QString("00040"));
    }

    // Fresh starts a new program, so the model and the rung from init have to be set again. The
    // contact is A1 this time, hence row 0 in the checks after the dialog.
    void theMardunDialog() {
        w->Fresh(Edition::Mardun);
        gintModel = 1;
        PutRung(0, kKindAnalogA, 1, kCoilContactor, kKindOutputQ, 1);
        w->Redraw();
        Open([](QWidget* d) {
            // findChild is asked directly because a null result is the expected one for these
            // three controls.
            QVERIFY(!d->findChild<QWidget*>("cboDecimalPos"));
            QVERIFY(!d->findChild<QWidget*>("UpDown1"));
            QVERIFY(!d->findChild<QWidget*>("lblHysteresis"));
            QLineEdit* box = Box(d);
            QCOMPARE(box->text(), QString("0128"));  // the Mardun new program's reference
            TypeInto(box, "-15");
            // The minus sign is dropped while typing, and the padding to four digits comes only on
            // leaving. The upper limit in this build is 1023, so 1500 is cut to it.
            QCOMPARE(box->text(), QString("15"));
            Leave(box);
            QCOMPARE(box->text(), QString("0015"));
            TypeInto(box, "1500");
            QCOMPARE(box->text(), QString("1023"));
            Ok(d);
        });
        QCOMPARE(gbytAnalogParams[0][1] * 256 + gbytAnalogParams[0][2], 1023);
        QCOMPARE(int(gbytAnalogParams[0][5]), 0);
        w->Fresh();
    }
};

QTEST_MAIN(AnalogFormTest)
#include "analog_form_qtest.moc"
