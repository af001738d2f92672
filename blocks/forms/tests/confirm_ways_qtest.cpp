// Every way of confirming a dialog with a box that holds what OK refuses: a mouse click on OK,
// its Alt key and Enter, each through the real window and the real message box. OK's checks
// judge the box as typed (the box's leave rule does not turn the refused value into an accepted
// one first), the dialog stays open with the box as typed (the counter's pulse limit alone shows
// the stored counter again), and nothing is stored; a good value
// is stored by every way. A click on the block list leaves the box first, as the focus moving
// on to any other control does.
#include "blocks/analog_rules.h"
#include "blocks/counter_rules.h"
#include "blocks/forms/tests/blocks_fixture.h"
#include "platform/qt/qt_services.h"

#include <QMessageBox>

using namespace lumora;
using namespace lumora::testing;

namespace {

enum Way { MouseOnOk, AltO, Enter };
const char* const kWayNames[] = {"mouse on OK", "Alt+O", "Enter"};

struct DialogCase {
    const char* window;
    const char* ok;
    const char* cell;  // the ladder cell that opens it; none: Analog > Analog Scaling Configuration
};

const DialogCase kCounter{"counter_form", "Command2", "Pict_contact_0"};
const DialogCase kAnalog{"analog_form", "Command2", "Pict_contact_0"};
const DialogCase kScaling{"frmAnalogScaling", "btnOk", nullptr};
const DialogCase kHourMeter{"HourMeterFrm", "Command3", "Pict_contact_0"};

const DialogCase& CaseOf(const QString& window) {
    for (const DialogCase* c : {&kCounter, &kAnalog, &kScaling, &kHourMeter})
        if (window == c->window) return *c;
    qFatal("no dialog %s", qPrintable(window));
}

QString Digits(const uint8_t* digits) {
    QString s;
    for (int i = 0; i < 5; ++i) s += QChar('0' + digits[i]);
    return s;
}

// What the program holds for a box (counter C4, analog A3, channel 0 and 1, hour meter H2).
QString Stored(const QString& box) {
    if (box == "txtNumOfPulse") return Digits(gbytCounterParams[3] + kCounterPulses);
    if (box == "txtDesireUnit") return Digits(gbytCounterParams[3] + kCounterUnits);
    if (box == "Text1") {
        const uint8_t* row = gbytAnalogParams[2];
        const int magnitude = row[kAnalogHigh] * 256 + row[kAnalogLow];
        return QString::number(row[kAnalogSign] == kMinusCode ? -magnitude : magnitude);
    }
    if (box == "txtMax_0") return QString::number(JoinScalingNumber(gbytAnalogScaling[0] + kScalingMax).value_or(-1));
    if (box == "txtMin_1") return QString::number(JoinScalingNumber(gbytAnalogScaling[1] + kScalingMin).value_or(-1));
    if (box == "Text1_0") return Digits(gbytHourMeterParams[1] + 1);
    qFatal("no box %s", qPrintable(box));
}

void Retype(QLineEdit* box, const QString& text) {
    QVERIFY(QTest::qWaitForWindowActive(box->window()));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    QCOMPARE(box->text(), text);
}

// Confirms `d` the way `way` with the focus in `box`.
void Confirm(QWidget* d, QLineEdit* box, const char* okName, int way) {
    auto* ok = Child<QPushButton>(d, okName);
    switch (way) {
        case MouseOnOk:
            QTest::mouseClick(ok, Qt::LeftButton);
            break;
        case AltO:
            QCOMPARE(ok->text(), QString("&OK"));
            QTest::keyClick(box, Qt::Key_O, Qt::AltModifier);
            break;
        default:
            QTest::keyClick(box, Qt::Key_Return);
            break;
    }
}

}  // namespace

class ConfirmWaysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;
    QtMessageService qtBoxes;
    MessageService* previous_ = nullptr;

    // Opens the dialog and runs `act` on it while it is shown; the dialog is closed after it.
    void Open(const DialogCase& c, std::function<void(QWidget*)> act) {
        bool seen = false;
        WhenModal(
            c.window,
            [act](QWidget* d) {
                act(d);
                if (d->isVisible()) d->close();
            },
            &seen);
        if (c.cell)
            w->DoubleClick(c.cell);
        else
            w->main->mnuAnalogScalingConfig->trigger();
        QVERIFY(seen);
    }

private slots:
    void initTestCase() { w = std::make_unique<BlockWindows>(); }
    void cleanupTestCase() { w.reset(); }
    void init() {
        w->Fresh();
        gintModel = 1;
        gintExtModules[0] = gintExtModules[1] = gintExtModules[2] = 0;
        previous_ = SetMessageService(&qtBoxes);
    }
    void cleanup() { SetMessageService(previous_); }

    void aRefusedValueIsRefusedEveryWay_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("way");
        struct Row {
            const char* window;
            const char* box;
            const char* typed;
            const char* message;
        };
        const Row rows[] = {
            {"counter_form", "txtNumOfPulse", "", "Number of Pulses value of counter should not be zero"},
            {"counter_form", "txtNumOfPulse", "0", "Number of Pulses value of counter should not be zero"},
            {"counter_form", "txtDesireUnit", "", "Desired Display Units value of counter should not be zero"},
            {"counter_form", "txtDesireUnit", "00000", "Desired Display Units value of counter should not be zero"},
            {"analog_form", "Text1", "--5", "Please Eneter Valid Reference Count"},
            {"analog_form", "Text1", "0-5", "Please Eneter Valid Reference Count"},
            {"frmAnalogScaling", "txtMax_0", "--5", "Please Eneter Valid Max. Value"},
            {"frmAnalogScaling", "txtMin_1", "0-5", "Please Eneter Valid Min. Value"},
            {"HourMeterFrm", "Text1_0", "", "Preset count value of Hour Meter should not be zero"},
        };
        for (const Row& r : rows)
            for (int way : {MouseOnOk, AltO, Enter})
                QTest::addRow("%s %s \"%s\" %s", r.window, r.box, r.typed, kWayNames[way])
                    << r.window << r.box << r.typed << r.message << way;
    }
    void aRefusedValueIsRefusedEveryWay() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(int, way);
        SetUp(window);
        const QString before = Stored(box);
        const DialogCase& c = CaseOf(window);
        auto shown = std::make_shared<QStringList>();
        auto boxAfter = std::make_shared<QString>();
        bool stayed = false;
        Open(c, [&](QWidget* d) {
            QLineEdit* b = Child<QLineEdit>(d, qPrintable(box));
            Retype(b, typed);
            if (QTest::currentTestFailed()) return;
            WhenMessageBox([shown](QMessageBox* m) {
                *shown << m->text();
                m->button(QMessageBox::Ok)->click();
            });
            Confirm(d, b, c.ok, way);
            // Alt+O presses OK a moment later, as a click shown on the button.
            QTRY_VERIFY(!shown->isEmpty() || !d->isVisible());
            stayed = d->isVisible();
            *boxAfter = b->text();
        });
        QCOMPARE(*shown, QStringList{message});
        QVERIFY(stayed);
        QCOMPARE(*boxAfter, typed);  // the edit stays as typed
        QCOMPARE(Stored(box), before);
        QVERIFY(!gblnModified);
    }

    void aGoodValueIsStoredEveryWay_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("way");
        struct Row {
            const char* window;
            const char* box;
            const char* typed;
            const char* stored;
        };
        const Row rows[] = {
            {"counter_form", "txtNumOfPulse", "5", "00005"},
            {"counter_form", "txtDesireUnit", "70000", "65535"},
            {"analog_form", "Text1", "-5", "-5"},
            {"frmAnalogScaling", "txtMax_0", "-05", "-5"},
            {"HourMeterFrm", "Text1_0", "1.5", "00150"},
        };
        for (const Row& r : rows)
            for (int way : {MouseOnOk, AltO, Enter})
                QTest::addRow("%s %s \"%s\" %s", r.window, r.box, r.typed, kWayNames[way])
                    << r.window << r.box << r.typed << r.stored << way;
    }
    void aGoodValueIsStoredEveryWay() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, way);
        SetUp(window);
        const DialogCase& c = CaseOf(window);
        // No box is expected: the stand-in records one that comes without waiting for an answer.
        SetMessageService(previous_);
        w->boxes.clear();
        bool closed = false;
        Open(c, [&](QWidget* d) {
            QLineEdit* b = Child<QLineEdit>(d, qPrintable(box));
            Retype(b, typed);
            if (QTest::currentTestFailed()) return;
            Confirm(d, b, c.ok, way);
            QTRY_VERIFY(!d->isVisible());
            closed = true;
        });
        QVERIFY(closed);
        QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString());
        QCOMPARE(Stored(box), stored);
        QVERIFY(gblnModified);
    }

    // Units 1, no decimals and a Number of Pulses above 42950: every way of confirming gives
    // the pulse limit's box once, and after it the dialog shows the counter as stored.
    void thePulseLimitShowsTheStoredCounterEveryWay_data() {
        QTest::addColumn<int>("way");
        for (int way : {MouseOnOk, AltO, Enter}) QTest::addRow("%s", kWayNames[way]) << way;
    }
    void thePulseLimitShowsTheStoredCounterEveryWay() {
        QFETCH(int, way);
        SetUp("counter_form");
        for (int i = 0; i < 5; ++i) gbytCounterParams[3][kCounterUnits + i] = i == 4 ? 1 : 0;
        const QString before = Stored("txtNumOfPulse");
        auto shown = std::make_shared<QStringList>();
        auto after = std::make_shared<QString>();
        bool stayed = false;
        Open(kCounter, [&](QWidget* d) {
            QLineEdit* pulses = Child<QLineEdit>(d, "txtNumOfPulse");
            Retype(pulses, "50000");
            if (QTest::currentTestFailed()) return;
            WhenMessageBox([shown](QMessageBox* m) {
                *shown << m->text();
                m->button(QMessageBox::Ok)->click();
            });
            Confirm(d, pulses, kCounter.ok, way);
            QTRY_VERIFY(!shown->isEmpty() || !d->isVisible());
            stayed = d->isVisible();
            *after = pulses->text();
        });
        QCOMPARE(*shown, QStringList{"For Desired Display Unit value One and Decimal Point Position value Zero, Number "
                                     "Of Pulses can not be greater than 42950."});
        QVERIFY(stayed);
        QCOMPARE(before, QString("00007"));
        QCOMPARE(*after, before);
        QCOMPARE(Stored("txtNumOfPulse"), before);
        QVERIFY(!gblnModified);
    }

    // A refused Enter, then a click on the block list: the box is left as the list takes the
    // focus, so the question asks about what its leave rule made of it (never an empty Number
    // of Pulses, which a Yes would store as 00000), and No stores nothing.
    void theBlockListLeavesTheBoxFirst_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("list");
        QTest::newRow("counter pulses") << "counter_form"
                                        << "txtNumOfPulse"
                                        << ""
                                        << "00001"
                                        << "Combo1";
        QTest::newRow("analog reference") << "analog_form"
                                          << "Text1"
                                          << "--5"
                                          << "0"
                                          << "Combo4";
    }
    void theBlockListLeavesTheBoxFirst() {
        QFETCH(QString, window);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, left);
        QFETCH(QString, list);
        SetUp(window);
        const QString before = Stored(box);
        const DialogCase& c = CaseOf(window);
        auto shown = std::make_shared<QStringList>();
        auto atQuestion = std::make_shared<QString>();
        int shownBlock = -1;
        Open(c, [&](QWidget* d) {
            QLineEdit* b = Child<QLineEdit>(d, qPrintable(box));
            Retype(b, typed);
            if (QTest::currentTestFailed()) return;
            WhenMessageBox([shown](QMessageBox* m) {
                *shown << m->text();
                m->button(QMessageBox::Ok)->click();
            });
            Confirm(d, b, c.ok, Enter);
            QTRY_COMPARE(shown->size(), 1);
            QCOMPARE(b->text(), typed);
            auto* blocks = Child<QComboBox>(d, qPrintable(list));
            WhenMessageBox([shown, atQuestion, b](QMessageBox* m) {
                *shown << m->text();
                *atQuestion = b->text();
                m->button(QMessageBox::No)->click();
            });
            QTest::mouseClick(blocks, Qt::LeftButton);  // the list takes the focus and opens
            blocks->hidePopup();
            blocks->setCurrentIndex(0);
            QTRY_COMPARE(shown->size(), 2);
            shownBlock = blocks->currentIndex();
        });
        QCOMPARE(shown->size(), 2);
        QVERIFY(shown->at(1).endsWith(" ?"));
        QCOMPARE(*atQuestion, left);
        QCOMPARE(shownBlock, 0);
        QCOMPARE(Stored(box), before);
    }

private:
    void SetUp(const QString& window) {
        if (window == "counter_form") {
            PutContact(0, 0, kKindCounterC + kInvertedOffset, 4);
            PutCoil(1, kCoilCount, kKindCounterC, 4);
            // Stored scaling that neither the refusal nor the leave rule's 00001 matches.
            const uint8_t pulses[5] = {0, 0, 0, 0, 7}, units[5] = {0, 0, 0, 0, 3};
            for (int i = 0; i < 5; ++i) {
                gbytCounterParams[3][kCounterPulses + i] = pulses[i];
                gbytCounterParams[3][kCounterUnits + i] = units[i];
            }
        } else if (window == "analog_form") {
            PutRung(0, kKindAnalogA + kInvertedOffset, 3, kCoilContactor, kKindOutputQ, 1);  // A3
            gbytAnalogParams[2][kAnalogHigh] = 1;
            gbytAnalogParams[2][kAnalogLow] = 44;  // a reference of 300
        } else if (window == "HourMeterFrm") {
            PutRung(0, kKindHourMeterH, 2, kCoilContactor, kKindOutputQ, 1);  // H2
        } else {
            StoreScalingNumber(300, gbytAnalogScaling[1] + kScalingMin);
        }
        w->Redraw();
        gblnModified = false;
    }
};

QTEST_MAIN(ConfirmWaysTest)
#include "confirm_ways_qtest.moc"
