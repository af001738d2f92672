// Pictures of the analog compare dialog (editing, running, Mardun), Analog Scaling
// Configuration and the Parameters window on every tab of a program that uses every block
// kind, during a run, written as PNGs into the build folder (screenshots/blocks/). Each
// picture also checks that no caption is cut off and that the grids' headers fit.
#include "blocks/analog_rules.h"
#include "blocks/forms/analog_form.h"
#include "blocks/forms/frm_analog_scaling.h"
#include "blocks/forms/run_parameters.h"
#include "blocks/forms/tests/blocks_fixture.h"
#include "simulation/sim_run.h"

#include <QAbstractButton>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabBar>
#include <QTableWidget>

using namespace lumora;
using namespace lumora::testing;

// Builds one ladder program with its block settings, opens the dialogs and the Parameters window
// on it, and saves each as a PNG once its captions have been measured. Every test starts with
// Program(), which resets the global model through Fresh and fills it again. Only then may a
// FakeRun be made, because its constructor compiles the rungs it finds. The pictures all go
// through Save, which lets the layout settle, measures the captions and grabs the window. The
// fixture and the output folder are set up once and shared by the tests.
class AnalogScreenshotTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;
    QString folder;

    // Compares the laid-out width of each shown caption with the width its own font needs. A
    // failed check returns from this helper at the first misfit, but Save carries on, so the
    // picture of the faulty window is still written.
    static void CheckCaptions(QWidget* d) {
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            // isVisibleTo asks whether the button would show with its dialog, so controls on
            // hidden pages or in hidden frames are left out.
            if (!b->isVisibleTo(d) || b->text().isEmpty()) continue;
            // The & marks a shortcut key and takes no room, so it is not measured. A push button
            // needs its text plus 12 pixels; check boxes and radio buttons use their size hint,
            // which counts the indicator too. With the slack of 2 below, a push button text of 60
            // pixels passes at a width of 70 and fails at 69.
            const int need = qobject_cast<QPushButton*>(b)
                                 ? b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 12
                                 : b->sizeHint().width();
            QVERIFY2(b->width() >= need - 2,
                     qPrintable(d->objectName() + "." + b->objectName() + " \"" + b->text() + "\""));
        }
        for (QLabel* l : d->findChildren<QLabel*>()) {
            // A wrapping label may spread its text over several lines, so its width alone proves
            // nothing.
            if (!l->isVisibleTo(d) || l->text().isEmpty() || l->wordWrap()) continue;
            const int need = l->fontMetrics().horizontalAdvance(l->text().remove('&'));
            QVERIFY2(l->width() >= need,
                     qPrintable(d->objectName() + "." + l->objectName() + " \"" + l->text() + "\""));
        }
        for (QGroupBox* g : d->findChildren<QGroupBox*>()) {
            if (!g->isVisibleTo(d)) continue;
            const int need = g->fontMetrics().horizontalAdvance(g->title().remove('&')) + 16;
            QVERIFY2(g->width() >= need,
                     qPrintable(d->objectName() + "." + g->objectName() + " \"" + g->title() + "\""));
        }
        for (QTableWidget* grid : d->findChildren<QTableWidget*>())
            for (int c = 1; c < grid->columnCount(); ++c) {
                // Column 0 is not measured, as the loop starts at 1. A column without a header
                // item gives null here and is skipped.
                QTableWidgetItem* h = grid->horizontalHeaderItem(c);
                if (!h) continue;
                const int need = grid->horizontalHeader()->fontMetrics().horizontalAdvance(h->text());
                QVERIFY2(grid->columnWidth(c) >= need,
                         qPrintable(grid->objectName() + " column " + QString::number(c) + " \"" + h->text() + "\""));
            }
    }
    void Save(QWidget* d, const QString& name) {
        // Pending layout and show events must be handled first, or the widths measured would be
        // stale.
        QApplication::processEvents();
        CheckCaptions(d);
        QVERIFY(d->grab().save(folder + "/" + name + ".png"));
    }

    // Every block kind: T1 and T5, C1 and C2 with decimals, A1 against the reference and A2
    // against V3, RTC 1 and RTC 4, P1 (absolute) and P2 (C1 with C2), H1 and H2.
    void Program(Edition edition = Edition::Telvik) {
        // Fresh also leaves run mode and sets the language base to 0, so a caller that wants
        // another language sets it after Program().
        w->Fresh(edition);
        gintModel = 1;
        gintExtModules[0] = 1;
        const bool telvik = edition == Edition::Telvik;
        // The counter hands out rungs without gaps. The hour meter rungs come last, so a Mardun
        // program simply ends after 11 rungs where Telvik has 14.
        int rung = 0;
        PutRung(rung++, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
        PutRung(rung++, kKindInputI, 2, kCoilTrigger, kKindTimerT, 5);
        PutRung(rung++, kKindInputI, 3, kCoilReset, kKindTimerT, 5);
        PutRung(rung++, kKindInputI, 2, kCoilCount, kKindCounterC, 1);
        PutRung(rung++, kKindInputI, 4, kCoilCount, kKindCounterC, 2);
        PutRung(rung++, kKindAnalogA, 1, kCoilContactor, kKindOutputQ, 1);
        PutRung(rung++, kKindAnalogA, 2, kCoilContactor, kKindOutputQ, 2);
        PutRung(rung++, kKindTimeSwitch, 1, kCoilContactor, kKindOutputQ, 3);
        PutRung(rung++, kKindTimeSwitch, 4, kCoilContactor, kKindRelayM, 1);
        PutRung(rung++, kKindCompareP, 1, kCoilContactor, kKindRelayM, 2);
        PutRung(rung++, kKindCompareP, 2, kCoilContactor, kKindRelayM, 3);
        if (telvik) {
            PutRung(rung++, kKindInputI, 5, kCoilEnable, kKindHourMeterH, 1);
            PutRung(rung++, kKindInputI, 6, kCoilEnable, kKindHourMeterH, 2);
            PutRung(rung++, kKindHourMeterH, 1, kCoilContactor, kKindOutputQ, 4);
        }
        // The parameter and comment arrays count from 0: row 0 belongs to T1 and row 4 to T5. The
        // other block kinds follow the same rule.
        uint8_t* t = gbytTimerParams[0];
        t[1] = 0x00;
        t[2] = 0;
        t[5] = 2;
        t[6] = 5;
        gstrTimerComments[0] = "Pump start delay";
        t = gbytTimerParams[4];
        t[0] = kFlagLocked;
        t[1] = 0x10;
        t[2] = 3;
        t[4] = 1;
        t[9] = 3;
        gstrTimerComments[4] = "Mixer on and off";
        gbytCounterParams[0][0] = 2 << 5;
        gbytCounterParams[0][3] = 5;
        gstrCounterComments[0] = "Bottles";
        gbytCounterParams[1][0] = kCounterFlagRetentive;
        gbytCounterParams[1][2] = 1;
        uint8_t* a = gbytAnalogParams[0];
        a[0] = telvik ? 1 << 5 : 0;
        a[1] = 0;
        a[2] = 250;
        a[3] = 8 * 16;
        a[4] = 2;
        gstrAnalogComments[0] = "Tank level high";
        a = gbytAnalogParams[1];
        a[3] = 1 * 2 + 2 * 16;
        a[4] = 1;
        if (telvik) gbytAnalogScaling[0][0] = 1;
        uint8_t* s = gbytTimeSwitchParams[0];
        // Bytes 1 and 2 are the first and last day with Monday as 1, bytes 3 and 4 the start time,
        // bytes 5 and 6 the end time: Monday to Friday, 07:30 to 17:00.
        s[1] = 1, s[2] = 5, s[3] = 7, s[4] = 30, s[5] = 17, s[6] = 0;
        gstrClockComments[0] = "Working days";
        s = gbytTimeSwitchParams[3];
        s[1] = 6, s[3] = 22, s[5] = 6, s[6] = 15;
        gbytCompareParams[0][0] = kCompareFlagAbsValue | (2 << 4);
        gbytCompareParams[0][3] = 5;
        gstrCompareComments[0] = "Batch full";
        gbytCompareParams[1][0] = 1 << 4;
        gbytCompareParams[1][6] = 0 + 1 * 16;
        if (telvik) {
            const uint8_t preset[5] = {0, 1, 0, 0, 0};
            // The five preset digits fill bytes 1 to 5; byte 0 keeps the time base in bits 2 and
            // 3. H1 gets base 0 and H2 base 2, so the same digits are shown in two formats.
            std::memcpy(gbytHourMeterParams[0] + 1, preset, 5);
            gbytHourMeterParams[0][0] = 0;
            gstrHourMeterComments[0] = "Compressor service";
            std::memcpy(gbytHourMeterParams[1] + 1, preset, 5);
            gbytHourMeterParams[1][0] = 2 << 2;
        }
        // editing() leaves A2 selected, so the selection is put back to A1 here.
        gintCurAnalog = 0;
        w->Redraw();
    }

    void AnalogPicture(const QString& name) {
        QPointer<analog_form> slot;
        ShowBlockDialog(slot, false);
        analog_form* d = slot.data();
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        // No scan follows the opening of the dialog, so in a run its live fields have to be filled
        // by hand before the picture.
        if (gblnRunMode) d->UpdateFieldsInRunTime();
        Save(d, name);
        d->close();
        delete d;
    }

    void ParametersPictures(const QString& suffix, FakeRun* run) {
        auto* p = new run_parameters(w->main);
        // The window deletes itself on close, so p must not be used or deleted after the close at
        // the end.
        p->setAttribute(Qt::WA_DeleteOnClose);
        p->show();
        QVERIFY(QTest::qWaitForWindowExposed(p));
        auto* tabs = p->findChild<QTabBar*>("tabParameters");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            if (run) {
                // Four scans of 50 ms give the tab just selected 200 ms of simulated time. The
                // refresh is called directly, not through run.Run, so that its result can be
                // checked.
                for (int i = 0; i < 4; ++i) {
                    run->pump.Advance(50'000);
                    PcScan(0);
                    QVERIFY(RefreshOpenDialogs() != 0);
                }
            }
            Save(p, QString("run_parameters_tab%1_%2").arg(tab).arg(suffix));
        }
        p->close();
    }

private slots:
    void initTestCase() {
        w = std::make_unique<BlockWindows>();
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
        gintLanguageBase = static_cast<int16_t>(base);
        AnalogPicture("analog_form_" + language);
        gintCurAnalog = 1;
        AnalogPicture("analog_form_channels_" + language);
        {
            // The inner block destroys the scaling window before the Parameters window opens.
            frmAnalogScaling scaling(w->main);
            scaling.show();
            QVERIFY(QTest::qWaitForWindowExposed(&scaling));
            Save(&scaling, "frmAnalogScaling_" + language);
        }
        ParametersPictures(language, nullptr);
        gintLanguageBase = 0;
    }

    void running() {
        Program();
        FakeRun run;
        QVERIFY(run.ok);
        // Set after FakeRun is made, because its constructor clears the panel inputs. I1, I2, I4
        // and I5 are on; I3 stays off, as it would reset T5.
        gintPanelInputs[0] = gintPanelInputs[1] = gintPanelInputs[3] = gintPanelInputs[4] = 1;
        gintAnalogInputs[0] = 537;
        gintAnalogInputs[2] = 120;
        run.Run(2000);
        AnalogPicture("analog_form_running_en");
        ParametersPictures("running_en", &run);
    }

    void mardun() {
        Program(Edition::Mardun);
        // Taken before FakeRun turns run mode on, so this picture shows the editing view.
        AnalogPicture("analog_form_mardun_en");
        FakeRun run;
        QVERIFY(run.ok);
        gintAnalogInputs[0] = 512;
        ParametersPictures("mardun_running_en", &run);
        w->Fresh();
    }
};

QTEST_MAIN(AnalogScreenshotTest)
#include "analog_screenshot_qtest.moc"
