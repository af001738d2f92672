// Analog > Analog Scaling Configuration by control names: the absent modules' tabs and their
// channels reset at opening (also after Cancel), the previews, the limits on leaving a box and
// when Enter stores a box that was not left, the minus-sign refusals, what OK stores and the
// modified flag, the clipboard left alone, and no dialog in the Mardun build.
#include "blocks/analog_rules.h"
#include "blocks/forms/analog_boxes.h"
#include "blocks/forms/frm_analog_scaling.h"
#include "blocks/forms/tests/blocks_fixture.h"

#include <QClipboard>
#include <QFrame>
#include <QTabBar>

using namespace lumora;
using namespace lumora::testing;

// Each test starts with modules A and C fitted and B absent, so the tab of B and its channels V5
// and V6 are the ones reset at opening. The tests work on the boxes by channel index counted from
// 0 and read the result back from gbytAnalogScaling through Stored. The places are in byte 0 of a
// channel's row, and the limits start at kScalingMax and kScalingMin.
class AnalogScalingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;

    // Returns whether the dialog came up and leaves the check to the caller: a QVERIFY in here
    // would end only this helper and not the test.
    bool Open(std::function<void(QWidget*)> act) {
        bool seen = false;
        WhenModal(
            "frmAnalogScaling",
            [act](QWidget* d) {
                act(d);
                if (d->isVisible()) d->close();
            },
            &seen);
        w->main->mnuAnalogScalingConfig->trigger();
        return seen;
    }
    // The name from qPrintable lives only until the end of the full expression, so the lookup has
    // to stay in the same statement.
    static QLineEdit* Max(QWidget* d, int i) { return Child<QLineEdit>(d, qPrintable(QString("txtMax_%1").arg(i))); }
    static QLineEdit* Min(QWidget* d, int i) { return Child<QLineEdit>(d, qPrintable(QString("txtMin_%1").arg(i))); }
    static QString Label(QWidget* d, const char* name, int i) {
        return Child<QLabel>(d, qPrintable(QString("%1_%2").arg(name).arg(i)))->text();
    }
    static QComboBox* Places(QWidget* d, int i) {
        return Child<QComboBox>(d, qPrintable(QString("cboDecimalPoint_%1").arg(i)));
    }
    // A number that cannot be joined reads as -1, so -1 should not be used as an expected value in
    // these tests.
    static int16_t Stored(int channel, int column) {
        return JoinScalingNumber(gbytAnalogScaling[channel] + column).value_or(-1);
    }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    void init() {
        w->Fresh();
        gintModel = 1;
        gintExtModules[0] = 1;
        gintExtModules[1] = 0;
        gintExtModules[2] = 1;
        gblnModified = false;
    }

    void anAbsentModuleIsResetAtOpeningAlsoWhenCancelled() {
        // V5 and V6 belong to the absent module B and get values that must disappear; V3 belongs
        // to the fitted module A and gets one that must stay.
        StoreScalingNumber(500, gbytAnalogScaling[4] + kScalingMax);
        gbytAnalogScaling[5][0] = 3;
        StoreScalingNumber(-700, gbytAnalogScaling[2] + kScalingMin);
        QVERIFY(Open([](QWidget* d) {
            QCOMPARE(d->windowTitle(), QString("Analog Scaling Configuration"));
            auto* tabs = Child<QTabBar>(d, "tabModule");
            QVERIFY(tabs->isTabEnabled(1) && !tabs->isTabEnabled(2) && tabs->isTabEnabled(3));
            QCOMPARE(tabs->currentIndex(), 0);
            QVERIFY(Child<QFrame>(d, "frmBase")->isVisible() && !Child<QFrame>(d, "frmExtA")->isVisible());
            QCOMPARE(Max(d, 4)->text(), QString("1000"));
            QCOMPARE(Min(d, 2)->text(), QString("-700"));
            tabs->setCurrentIndex(1);
            QVERIFY(Child<QFrame>(d, "frmExtA")->isVisible() && !Child<QFrame>(d, "frmBase")->isVisible());
            Child<QPushButton>(d, "Command2")->click();
        }));
        // The dialog was cancelled, yet the default 1000 is in the program: the reset at opening
        // writes to the array itself and not just to the boxes. It does not count as a change by
        // the user, so the modified flag stays down.
        QCOMPARE(Stored(4, kScalingMax), int16_t(1000));
        QCOMPARE(int(gbytAnalogScaling[5][0]), 0);
        QCOMPARE(Stored(2, kScalingMin), int16_t(-700));  // module A is fitted: kept
        QVERIFY(!gblnModified);
    }

    void boxesPreviewsAndWhatOkStores() {
        QApplication::clipboard()->setText("abc");
        QVERIFY(Open([this](QWidget* d) {
            QLineEdit* max0 = Max(d, 0);
            QTest::mouseClick(max0, Qt::LeftButton);
            QCOMPARE(QApplication::clipboard()->text(), QString("abc"));  // a click never empties it
            max0->selectAll();
            max0->paste();
            QCOMPARE(max0->text(), QString("1000"));  // letters are refused in the box
            QCOMPARE(Label(d, "lblMax", 0), QString("1000"));
            Places(d, 0)->setCurrentIndex(2);
            // With places chosen the preview pads to five digits: 1000 becomes 01000 and then
            // 010.00.
            QCOMPARE(Label(d, "lblMax", 0), QString("010.00"));
            QCOMPARE(Label(d, "lblMin", 0), QString("000.00"));
            Places(d, 0)->setCurrentIndex(0);
            TypeInto(max0, "007");
            // Without places the two previews differ: the one for Max drops the leading zeros, the
            // one for Min shows the text as typed.
            QCOMPARE(Label(d, "lblMax", 0), QString("7"));
            TypeInto(Min(d, 0), "007");
            QCOMPARE(Label(d, "lblMin", 0), QString("007"));
            TypeInto(max0, "32768");
            // These boxes apply the 16-bit limits on leaving, unlike the reference box of the
            // analog compare dialog, which does so while typing.
            Leave(max0);
            QCOMPARE(max0->text(), QString("32767"));
            TypeInto(Min(d, 0), "-40000");
            Leave(Min(d, 0));
            QCOMPARE(Min(d, 0)->text(), QString("-32768"));
            Min(d, 1)->clear();
            Leave(Min(d, 1));
            QCOMPARE(Min(d, 1)->text(), QString("0"));
            // V2: Max 500 below Min 1000 with one place, stored as entered.
            TypeInto(Max(d, 1), "500");
            TypeInto(Min(d, 1), "1000");
            Places(d, 1)->setCurrentIndex(1);
            QCOMPARE(Label(d, "lblMax", 1), QString("0050.0"));
            // V3: 40000 typed and Enter pressed at once: stored within the limits.
            TypeInto(Max(d, 2), "40000");
            // Enter goes straight to the store without the box being left, so the limits have to
            // be applied there too. Otherwise 40000, which does not fit 16 bits, would reach the
            // program.
            QTest::keyClick(Max(d, 2), Qt::Key_Return);
        }));
        QCOMPARE(Stored(0, kScalingMax), int16_t(32767));
        QCOMPARE(Stored(0, kScalingMin), int16_t(-32768));
        // The first byte of a stored limit carries the sign and is 45 for this negative number.
        QCOMPARE(int(gbytAnalogScaling[0][kScalingMin]), 45);
        QCOMPARE(Stored(1, kScalingMax), int16_t(500));
        QCOMPARE(Stored(1, kScalingMin), int16_t(1000));
        QCOMPARE(int(gbytAnalogScaling[1][0]), 1);
        QCOMPARE(Stored(2, kScalingMax), int16_t(32767));
        QVERIFY(gblnModified);
    }

    void enterWithAMisplacedMinusIsRefused() {
        QVERIFY(Open([this](QWidget* d) {
            Max(d, 1)->setFocus();
            // The text must stay exactly as typed: were it corrected to 0 on the way, OK would
            // accept a number the user did not enter.
            TypeInto(Max(d, 1), "0-");
            QTest::keyClick(Max(d, 1), Qt::Key_Return);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Please Eneter Valid Max. Value"));
            QVERIFY(d->isVisible());
            QCOMPARE(Max(d, 1)->text(), QString("0-"));
        }));
    }

    void misplacedMinusSignsAreRefused() {
        QVERIFY(Open([this](QWidget* d) {
            TypeInto(Max(d, 1), "5-5");
            // The preview goes blank while the text is not a number.
            QCOMPARE(Label(d, "lblMax", 1), QString(""));
            Child<QPushButton>(d, "btnOk")->click();
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Please Eneter Valid Max. Value"));
            QVERIFY(d->isVisible());
            // Max is put right first, because it is checked before Min and its message would
            // otherwise come again.
            TypeInto(Max(d, 1), "55");
            TypeInto(Min(d, 1), "--1");
            Child<QPushButton>(d, "btnOk")->click();
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Please Eneter Valid Min. Value"));
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);  // no key cancels the dialog
            QVERIFY(d->isVisible());
            Child<QPushButton>(d, "Command2")->click();
        }));
        // Neither the refused entries nor the valid 55 typed in between reached the program, since
        // the dialog ended with Cancel.
        QCOMPARE(Stored(1, kScalingMax), int16_t(1000));
    }

    void anUnchangedOkLeavesTheProgramUnmodified() {
        QVERIFY(Open([](QWidget* d) { Child<QPushButton>(d, "btnOk")->click(); }));
        QVERIFY(!gblnModified);
    }

    void noDialogInTheMardunBuild() {
        w->Fresh(Edition::Mardun);
        bool seen = false;
        WhenModal(
            "frmAnalogScaling", [](QWidget* d) { d->close(); }, &seen);
        // The command is run directly and not through the menu action, so the refusal is tested in
        // the command itself.
        RunCommand(Command::mnuAnalogScalingConfig);
        // The event loop gets 30 ms in which a dialog could still appear; without the wait, `seen`
        // might be read too early and the test would pass for the wrong reason.
        QTest::qWait(30);
        QVERIFY(!seen);
        w->Fresh();
    }
};

QTEST_MAIN(AnalogScalingTest)
#include "analog_scaling_qtest.moc"
