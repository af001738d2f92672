// Pictures of every block dialog, editing and running, in English and Portuguese (the
// timer dialog in a one-preset and a two-preset mode), written as PNGs into the build folder
// (screenshots/blocks/). Each picture also checks that no caption is cut off.
#include "blocks/forms/compare_form.h"
#include "blocks/forms/counter_form.h"
#include "blocks/forms/frm_timeswitch_block.h"
#include "blocks/forms/hour_meter_frm.h"
#include "blocks/forms/tests/blocks_fixture.h"
#include "blocks/forms/timer_form.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>

using namespace lumora;
using namespace lumora::testing;

// Builds one ladder program with a timer, counter, compare, time switch and hour meter, then opens
// their dialogs on it one at a time and stores a picture of each. The test slots start with
// Program, which resets the shared BlockWindows and selects block 1 of those kinds through global
// indexes; Picture then opens a dialog, which finds its block by them. Settings such as the
// language base, a running FakeRun or a changed timer mode must therefore be in place before
// Picture is called. initTestCase has to fill w and folder first.
class DialogsScreenshotTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;
    QString folder;

    // Every label, check box and option shows its whole caption.
    static void CheckCaptions(QWidget* d) {
        // A failed QVERIFY2 leaves only this function: the test counts as failed, the remaining
        // widgets go unchecked, and Picture still saves the PNG, where the cut caption can be
        // seen.
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            if (!b->isVisibleTo(d) || b->text().isEmpty()) continue;
            // A push button's size hint has a minimum width; its caption is what must fit.
            const int need = qobject_cast<QPushButton*>(b)
                                 ? b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 12
                                 : b->sizeHint().width();
            // Two pixels of slack: a push button whose caption is 50 pixels wide needs 62 and
            // passes from 60 up.
            QVERIFY2(b->width() >= need - 2,
                     qPrintable(d->objectName() + "." + b->objectName() + " \"" + b->text() + "\" " +
                                QString::number(b->width()) + " < " + QString::number(need)));
        }
        for (QLabel* l : d->findChildren<QLabel*>()) {
            // A wrapped label spreads its text over several lines, so the width of the whole text
            // says nothing about it.
            if (!l->isVisibleTo(d) || l->text().isEmpty() || l->wordWrap()) continue;
            const int need = l->fontMetrics().horizontalAdvance(l->text().remove('&'));
            QVERIFY2(l->width() >= need,
                     qPrintable(d->objectName() + "." + l->objectName() + " \"" + l->text() + "\" " +
                                QString::number(l->width()) + " < " + QString::number(need)));
        }
        for (QGroupBox* g : d->findChildren<QGroupBox*>()) {
            if (!g->isVisibleTo(d)) continue;
            const int need = g->fontMetrics().horizontalAdvance(g->title().remove('&')) + 16;
            QVERIFY2(g->width() >= need,
                     qPrintable(d->objectName() + "." + g->objectName() + " \"" + g->title() + "\""));
        }
    }

    // T is the dialog class and name the file name without its suffix. ShowBlockDialog returns
    // with the dialog still open, so the steps below can work on it.
    template <class T>
    void Picture(const QString& name) {
        QPointer<T> slot;
        ShowBlockDialog(slot, false);
        T* d = slot.data();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // The scans are over before the dialog opens, so this one call fills in the live values
        // for the picture.
        if (gblnRunMode) static_cast<BlockDialogFrame*>(d)->UpdateFieldsInRunTime();
        QApplication::processEvents();
        CheckCaptions(d);
        QVERIFY(d->grab().save(folder + "/" + name + ".png"));
        d->close();
        // Deleting at once makes the next Picture of the same class build a new dialog, with the
        // mode and language set by then.
        delete d;
    }

    void Program(Edition edition = Edition::Telvik) {
        w->Fresh(edition);
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
        PutRung(1, kKindTimerT, 1, kCoilContactor, kKindOutputQ, 1);
        PutRung(2, kKindInputI, 2, kCoilCount, kKindCounterC, 1);
        PutRung(3, kKindCompareP, 1, kCoilContactor, kKindOutputQ, 2);
        PutRung(4, kKindTimeSwitch, 1, kCoilContactor, kKindOutputQ, 3);
        PutRung(5, kKindInputI, 3, kCoilEnable, kKindHourMeterH, 1);
        // Timer bytes 3 to 6 hold the digits of preset 1 and 7 to 10 those of preset 2. With base
        // byte 0x10 the low half gives preset 1 in seconds, 002.5 s, and the high half preset 2 in
        // minutes and seconds, 00:30.
        uint8_t* t = gbytTimerParams[0];
        t[2] = 3;
        t[1] = 0x10;
        t[5] = 2;
        t[6] = 5;
        t[9] = 3;
        t[10] = 0;
        gstrTimerComments[0] = "Pump on and off";
        // Bytes 1 to 5 are the digits of the counter preset, so a 5 in byte 4 stands in the tens
        // place: 00050.
        gbytCounterParams[0][0] = 2 << 5;
        gbytCounterParams[0][4] = 5;
        for (int i = 0; i < 5; ++i) gbytCounterParams[0][6 + i] = gbytCounterParams[0][11 + i] = i == 4 ? 1 : 0;
        gbytCompareParams[0][0] = 0x28;
        gbytCompareParams[0][3] = 1;
        gbytCompareParams[0][4] = 2;
        uint8_t* c = gbytTimeSwitchParams[0];
        c[1] = 5;
        c[2] = 1;
        c[3] = 22;
        c[5] = 6;
        c[6] = 30;
        // The indexes count from 0 while block numbers count from 1, so 0 selects T1, C1 and so
        // on.
        gintCurTimer = gintCurCounter = gintCurCompare = gintCurClock = gintCurHourMeter = 0;
    }

private slots:
    void initTestCase() {
        w = std::make_unique<BlockWindows>();
        // Unset and empty are treated alike: the pictures then go below the system's temporary
        // folder.
        const QByteArray build = qgetenv("LUMORA_BUILD_DIR");
        folder = (build.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(build)) + "/screenshots/blocks";
        QVERIFY(QDir().mkpath(folder));
    }
    void cleanupTestCase() { w.reset(); }

    void editing_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << 0 << "en";
        QTest::newRow("pt") << 900 << "pt";
        QTest::newRow("es") << 2700 << "es";
    }
    void editing() {
        QFETCH(int, base);
        QFETCH(QString, language);
        Program();
        // Must come before the first Picture, since the dialogs are created there.
        gintLanguageBase = static_cast<int16_t>(base);
        Picture<timer_form>("timer_form_two_presets_" + language);
        // Mode 0 has one preset, so the same program serves for the second timer picture.
        gbytTimerParams[0][2] = 0;
        Picture<timer_form>("timer_form_one_preset_" + language);
        Picture<counter_form>("counter_form_" + language);
        Picture<compare_form>("compare_form_" + language);
        Picture<frmTimeswitchBlock>("frmTimeswitchBlock_" + language);
        Picture<HourMeterFrm>("HourMeterFrm_" + language);
        // Back to the English base, or the later slots would write other captions into their "_en"
        // files.
        gintLanguageBase = 0;
    }

    void running() {
        Program();
        FakeRun run;
        QVERIFY(run.ok);
        // I1 triggers the timer, I2 feeds the counter and I3 enables the hour meter, as wired in
        // Program.
        gintPanelInputs[0] = gintPanelInputs[1] = gintPanelInputs[2] = 1;
        // Three seconds on the fake clock, past the timer's first preset of 002.5 s.
        run.Run(3000);
        Picture<timer_form>("timer_form_running_en");
        Picture<counter_form>("counter_form_running_en");
        gbytCompareParams[0][0] |= kFlagUsed;
        Picture<compare_form>("compare_form_running_en");
        Picture<frmTimeswitchBlock>("frmTimeswitchBlock_running_en");
        Picture<HourMeterFrm>("HourMeterFrm_running_en");
    }

    void mardun() {
        Program(Edition::Mardun);
        Picture<counter_form>("counter_form_mardun_en");
        gbytTimerParams[0][2] = 6;
        Picture<timer_form>("timer_form_mardun_two_presets_en");
        w->Fresh();
    }
};

QTEST_MAIN(DialogsScreenshotTest)
#include "dialogs_screenshot_qtest.moc"
