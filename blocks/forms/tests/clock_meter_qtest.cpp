// The time-switch and hour-meter dialogs from the ladder, by control names: the day and time
// fields with the chart, the missing-day refusals, the block switch, OK, Cancel; the hour
// meter's time bases, its limit, its zero refusal, decimal entry with either separator; both
// live views during a scan; no hour meter in the Mardun build.
#include "blocks/forms/frm_timeswitch_block.h"
#include "blocks/forms/hour_meter_frm.h"
#include "blocks/forms/tests/blocks_fixture.h"

#include <QGroupBox>

using namespace lumora;
using namespace lumora::testing;

// Opens the time-switch and hour-meter dialogs by double clicks on a ladder contact, works their
// controls by name and compares the stored parameter bytes. While editing, the dialog is modal and
// holds up the double click until it closes, so WhenModal has to be given its steps beforehand.
// During a run the double click returns with the dialog still open, and the test then reaches it
// through Instance(). Each test builds its rungs and parameters on a fresh program before making a
// FakeRun, which compiles them.
class ClockMeterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;

    // Child ends the whole program when the name is not found, so callers need no null check.
    static QLineEdit* Box(QWidget* d, const char* name) { return Child<QLineEdit>(d, name); }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    // Runs before each test function. Fresh also clears the recorded message boxes, so lastText()
    // cannot return a message from an earlier test.
    void init() { w->Fresh(); }

    void timeSwitchDaysTimesAndChart() {
        PutRung(0, kKindTimeSwitchNC, 3, kCoilContactor, kKindOutputQ, 1);
        w->Redraw();
        bool seen = false;
        WhenModal(
            "frmTimeswitchBlock",
            [this](QWidget* d) {
                QCOMPARE(d->windowTitle(), QString("Time switches (RTC)"));
                QCOMPARE(Child<QComboBox>(d, "Combo3")->currentText(), QString("Clock - 3"));
                QVERIFY(Child<QCheckBox>(d, "Check1")->isChecked());
                QCOMPARE(Child<QComboBox>(d, "Combo1")->currentIndex(), -1);
                TypeInto(Box(d, "Text1"), "22");
                // The limit acts while typing: 75 becomes 59 at once. The padding to two digits
                // comes only when the box is left, hence the Leave calls below.
                TypeInto(Box(d, "Text2"), "75");
                QCOMPARE(Box(d, "Text2")->text(), QString("59"));
                TypeInto(Box(d, "Text2"), "0");
                Leave(Box(d, "Text2"));
                QCOMPARE(Box(d, "Text2")->text(), QString("00"));
                TypeInto(Box(d, "Text3"), "6");
                Leave(Box(d, "Text3"));
                QCOMPARE(Box(d, "Text3")->text(), QString("06"));
                Child<QComboBox>(d, "Combo1")->setCurrentIndex(0);  // Monday only
                Child<QPushButton>(d, "Command2")->click();
                QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Please select \"To\" Weekday"));
                QVERIFY(d->isVisible());
                // The chart: Monday from 22:00 to its end, Tuesday's row from 00:00 to 06:00.
                Child<QPushButton>(d, "Command3")->click();
                QWidget* monday = Child(d, "Shape2_0");
                QWidget* tuesday = Child(d, "Shape2_9");
                QVERIFY(monday->isVisible() && tuesday->isVisible());
                // 22:00 is minute 1320 of 1440 on a scale 5772 wide that starts at 1200: 5772 *
                // 1320 / 1440 = 5291, so the bar starts at 6491. Tuesday's bar lasts 360 minutes
                // and is 1443 wide.
                QCOMPARE(monday->property("ChartLeft").toInt(), 1200 + 5772 * 1320 / 1440);
                QCOMPARE(tuesday->property("ChartWidth").toInt(), 5772 * 360 / 1440);
                QVERIFY(!Child(d, "Shape2_8")->isVisible());
                // With the end day chosen as well, the same button accepts the entry and closes
                // the dialog, which lets the double click return.
                Child<QComboBox>(d, "Combo2")->setCurrentIndex(0);
                Child<QPushButton>(d, "Command2")->click();
            },
            &seen);
        w->DoubleClick("Pict_contact_0");
        QVERIFY(seen);
        const uint8_t* row = gbytTimeSwitchParams[2];
        // Combo index 0 is stored as day 1, followed by 22:00 and 06:00. Byte 0 is not compared;
        // the loop starts at 1.
        const int want[7] = {0, 1, 1, 22, 0, 6, 0};
        for (int i = 1; i < 7; ++i) QCOMPARE(int(row[i]), want[i]);
        QVERIFY(gblnModified);
    }

    void timeSwitchBlockSwitchAndCancel() {
        PutRung(0, kKindTimeSwitch, 3, kCoilContactor, kKindOutputQ, 1);
        w->Redraw();
        WhenModal("frmTimeswitchBlock", [this](QWidget* d) {
            TypeInto(Box(d, "Text1"), "5");
            // The answer has to be waiting before the block is switched, because the question
            // comes up inside setCurrentIndex.
            w->boxes.Answer(MsgAnswer::Yes);
            Child<QComboBox>(d, "Combo3")->setCurrentIndex(0);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Save Clock3 ?"));
            // This goes to clock 1, now the selected block, and must be lost with Command1, while
            // the 5 already saved for clock 3 stays.
            TypeInto(Box(d, "Text1"), "7");
            Child<QPushButton>(d, "Command1")->click();
        });
        w->DoubleClick("Pict_contact_0");
        QCOMPARE(int(gbytTimeSwitchParams[2][3]), 5);  // saved by the question, days unset
        QCOMPARE(int(gbytTimeSwitchParams[0][3]), 0);  // Cancel
    }

    void timeSwitchLiveView() {
        PutRung(0, kKindTimeSwitch, 1, kCoilContactor, kKindOutputQ, 1);
        uint8_t* row = gbytTimeSwitchParams[0];
        row[1] = 1;
        row[2] = 7;
        row[3] = 8;
        row[5] = 17;  // every day 08:00 to 17:00; the fake clock says Wednesday 10:30
        w->Redraw();
        // Made after the rung and the times are in place. It turns run mode on, so the double
        // click below does not block.
        FakeRun run;
        QVERIFY(run.ok);
        w->DoubleClick("Pict_contact_0");
        frmTimeswitchBlock* d = frmTimeswitchBlock::Instance();
        QVERIFY(d && d->isVisible());
        QVERIFY(!Child(d, "fraComment")->isVisible());
        run.Run(100);
        QCOMPARE(Child<QLabel>(d, "Label6")->text(), QString("Output: Active"));
        QVERIFY(d->Picture1->arrowsVisible);
        // 10:30 is minute 630, which gives 2525 after the fraction is dropped, so the arrow stands
        // at 3725. Rows count from Monday as 0, so Wednesday is row 2.
        QCOMPARE(d->Picture1->timeArrowX, 1200 + static_cast<int>(630 * (5772.0f / 1440.0f)));
        QCOMPARE(d->Picture1->dayArrowY, TimeSwitchChart::RowTop(2));
        // With both times at 00:00 there is nothing to apply and the button is disabled; an end at
        // 09:00 enables it again.
        for (const char* b : {"Text1", "Text2", "Text3", "Text4"}) TypeInto(Box(d, b), "0");
        QVERIFY(!Child<QPushButton>(d, "Command2")->isEnabled());
        TypeInto(Box(d, "Text3"), "9");
        QVERIFY(Child<QPushButton>(d, "Command2")->isEnabled());
        Child<QPushButton>(d, "Command2")->click();
        QVERIFY(d->isVisible());
        // The new span, 00:00 to 09:00, no longer holds 10:30, so the next scans must turn the
        // output off. This shows that the change reached the running program.
        run.Run(100);
        QCOMPARE(Child<QLabel>(d, "Label6")->text(), QString("Output: Not Active"));
    }

    void hourMeterBasesLimitAndSave() {
        PutRung(0, kKindHourMeterH, 2, kCoilContactor, kKindOutputQ, 1);
        PutCoil(1, kCoilEnable, kKindHourMeterH, 2);
        w->Redraw();
        WhenModal("HourMeterFrm", [this](QWidget* d) {
            QCOMPARE(d->windowTitle(), QString("Hour Meter"));
            QCOMPARE(Child<QComboBox>(d, "Combo1")->currentText(), QString("H2"));
            QVERIFY(Child<QCheckBox>(d, "Check1_0")->isChecked());
            QVERIFY(!Child<QCheckBox>(d, "Check1_3")->isChecked());
            QCOMPARE(Box(d, "Text1_0")->text(), QString("999.99"));
            // Changing the time base keeps the five digits and only moves the decimal point:
            // 999.99, 9999.9, 99999.
            Child<QRadioButton>(d, "Option2_1")->click();
            QCOMPARE(Box(d, "Text1_0")->text(), QString("9999.9"));
            Child<QRadioButton>(d, "Option2_2")->click();
            QCOMPARE(Box(d, "Text1_0")->text(), QString("99999"));
            // Back to two decimals, where 1000 is over the limit; the box then falls back to the
            // largest value.
            Child<QRadioButton>(d, "Option2_0")->click();
            TypeInto(Box(d, "Text1_0"), "1000");
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Maximum Value is 999.99"));
            QCOMPARE(Box(d, "Text1_0")->text(), QString("999.99"));
            Box(d, "Text1_0")->clear();
            Leave(Box(d, "Text1_0"));
            QCOMPARE(Box(d, "Text1_0")->text(), QString("000.00"));
            Child<QPushButton>(d, "Command3")->click();
            QCOMPARE(QString::fromStdString(w->boxes.lastText()),
                     QString("Preset count value of Hour Meter should not be zero"));
            QVERIFY(d->isVisible());
            Child<QRadioButton>(d, "Option2_1")->click();
            TypeInto(Box(d, "Text1_0"), "12,5");  // either separator is taken
            QCOMPARE(Box(d, "Text1_0")->text(), QString("12,5"));
            Child<QPushButton>(d, "Command3")->click();
        });
        w->DoubleClick("Pict_contact_0");
        const uint8_t* row = gbytHourMeterParams[1];
        // Bits 2 and 3 of byte 0 hold the time base. The digits follow in bytes 1 to 5 without the
        // separator, padded on the left: 12,5 is 0012.5 and is stored as 0, 0, 1, 2, 5.
        QCOMPARE((row[0] >> 2) & 3, 1);
        const int want[5] = {0, 0, 1, 2, 5};
        for (int i = 0; i < 5; ++i) QCOMPARE(int(row[1 + i]), want[i]);
        QVERIFY(gblnModified);
    }

    void hourMeterSwitchAndLiveView() {
        PutRung(0, kKindHourMeterH, 3, kCoilContactor, kKindOutputQ, 1);
        PutRung(1, kKindInputI, 1, kCoilEnable, kKindHourMeterH, 3);
        gbytHourMeterParams[2][0] = 1 << 2;  // "6 Min."
        w->Redraw();
        WhenModal("HourMeterFrm", [this](QWidget* d) {
            TypeInto(Box(d, "Text1_0"), "5");
            w->boxes.Answer(MsgAnswer::No);
            Child<QComboBox>(d, "Combo1")->setCurrentIndex(0);
            QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString("Save Hour Meter3 ?"));
            Child<QPushButton>(d, "Command4")->click();
        });
        w->DoubleClick("Pict_contact_0");
        // Still the leading digit of the preset a new program starts with. Had the 5 been saved,
        // the digits would be 0, 0, 0, 5, 0 and this byte 0.
        QCOMPARE(int(gbytHourMeterParams[2][1]), 9);
        // Set before FakeRun, whose constructor resets the simulation; the boxes below expect
        // these times to outlast that. They read 1 and 2 hours with one decimal. Input I1 stays
        // off, so the meter is not enabled and the scans add nothing.
        HourMeterRunState.MaintenanceSeconds[2] = 3600;
        HourMeterRunState.OperateSeconds[2] = 7200;
        FakeRun run;
        QVERIFY(run.ok);
        w->DoubleClick("Pict_contact_0");
        HourMeterFrm* d = HourMeterFrm::Instance();
        QVERIFY(d && d->isVisible());
        run.Run(100);
        QCOMPARE(Box(d, "Text1_2")->text(), QString("0001.0"));
        QCOMPARE(Box(d, "Text1_1")->text(), QString("0002.0"));
        QVERIFY(Child<QRadioButton>(d, "Option2_6")->isChecked());
        QCOMPARE(Child<QLabel>(d, "Label6_0")->text(), QString("Enable: Not Active"));
        QCOMPARE(Child<QLabel>(d, "Label6_1")->text(), QString("Reset: Unconnected"));
        QCOMPARE(Child<QLabel>(d, "Label6_2")->text(), QString("Reset All:Unconnected"));
        QVERIFY(!Child<QPushButton>(d, "Command3")->isEnabled());
        // A zero preset cannot be applied in a run: the button stays disabled, where the editing
        // dialog shows a message instead.
        TypeInto(Box(d, "Text1_0"), "000.0");
        QVERIFY(!Child<QPushButton>(d, "Command3")->isEnabled());
        TypeInto(Box(d, "Text1_0"), "0.1");
        QVERIFY(Child<QPushButton>(d, "Command3")->isEnabled());
        Child<QPushButton>(d, "Command3")->click();
        QVERIFY(d->isVisible());
        // 0.1 hour is 6 minutes, or 360 seconds, applied while the dialog stays open.
        QCOMPARE(HourMeterRunState.PresetSeconds[2], 360.0);
    }

    void noHourMeterInTheMardunBuild() {
        w->Fresh(Edition::Mardun);
        // The contact is put straight into the model, so the command meets an hour meter cell in
        // an edition that must not open its dialog.
        PutContact(0, 0, kKindHourMeterH, 1);
        gintCurrentCell[0] = 0;
        RunCommand(Command::OpenBlockProperties, 0);
        QVERIFY(!gblnHourMeterFormOpen);
        QVERIFY(!HourMeterFrm::Instance());
        w->Fresh();
    }
};

QTEST_MAIN(ClockMeterTest)
#include "clock_meter_qtest.moc"
