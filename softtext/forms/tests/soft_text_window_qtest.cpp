// The soft-text window and the Embedded Data dialog driven by their control names under the
// offscreen platform: typing and OK, two fields inserted through the dialog, the refusals,
// the on-screen keyboard, and the device screen during a run of a small program whose timer
// counts on the screen. Pictures of the editor and of the device screen go to
// <build>/softtext-screens/.
#include "editions/series.h"
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "platform/qt/modal_testing.h"
#include "platform/window_scale.h"
#include "simulation/compiler.h"
#include "simulation/run_tables.h"
#include "simulation/scan.h"
#include "simulation/sim_run.h"
#include "blocks/properties_dispatch.h"
#include "platform/commands.h"
#include "simulation/sim_reset.h"
#include "softtext/device_screen.h"
#include "softtext/forms/dlg_soft_msg_embedded_data.h"
#include "softtext/forms/register.h"
#include "softtext/forms/run_text_form.h"
#include "softtext/forms/virtual_keyboard.h"
#include "softtext/tests/screen_clock_fake.h"
#include "strings/string_table.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace lumora;
using lumora::testing::PutRung;
using lumora::testing::WhenModal;

namespace {

// Counts the changes of one widget's look (each style sheet or background colour set on it is
// one).
struct StyleChanges : QObject {
    // Counting starts with construction, so create the counter once the widget already has the
    // look it should keep. Changes made earlier are not counted.
    explicit StyleChanges(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        // A style sheet raises StyleChange. SetBack publishes its colour as the dynamic property
        // BackColor, which raises DynamicPropertyChange, so both ways of recolouring are counted.
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::DynamicPropertyChange) ++count;
        // False passes the event on to the widget, so that watching it does not change how it
        // behaves.
        return false;
    }
    int count = 0;
};

// The background colour a cell or label of the device screen shows, as "#rrggbb".
QString BackColor(QWidget* w) { return w->property("BackColor").value<QColor>().name(); }

// An unset and an empty LUMORA_BUILD_DIR both lead to the current directory. mkpath also creates
// missing parents and accepts a folder that is already there.
QString Folder() {
    const QByteArray build = qgetenv("LUMORA_BUILD_DIR");
    const QString folder =
        (build.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(build)) + "/softtext-screens";
    QDir().mkpath(folder);
    return folder;
}

// False means the picture could not be written, so callers wrap the call in QVERIFY.
bool Save(QWidget* w, const QString& name) { return w->grab().save(Folder() + "/" + name + ".png"); }

// A radio button takes clicks on its indicator and text only.
void ClickRadio(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2)); }

// The whole text must match, so "3" does not pick "13". setCurrentIndex alone does not emit
// activated, which Qt keeps for a choice made by the user, so the signal is emitted by hand. A
// missing entry fails the test but returns only from this helper.
void Choose(QComboBox* box, const QString& text) {
    const int at = box->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    box->setCurrentIndex(at);
    emit box->activated(at);
}

}  // namespace

// Drives the real windows through their object names and checks the result in the program's
// globals. Because those globals outlive a test, init sets them afresh before each test function
// and cleanup takes down whatever windows the test left, also when a failed check has returned
// early.
class SoftTextWindowTest : public QObject {
    Q_OBJECT

private:
    // Receives the message boxes of the code under test, so that a refusal can be read back with
    // lastText instead of waiting for a user.
    std::unique_ptr<TestResponder> responder;
    // Holds the editor role only. The device screen is reached through DeviceScreenWindow() and
    // removed with UnloadDeviceScreen().
    std::unique_ptr<run_text_form> window;

    // Searches the children at any depth by object name. The warning puts the missing name in the
    // log, since the null result itself would not tell which control was asked for.
    template <class T>
    T* Child(QObject* parent, const QString& name) {
        T* c = parent->findChild<T*>(name);
        if (!c) qWarning("no control %s", qPrintable(name));
        return c;
    }
    // Cells run from 0 to 35 in three lines of twelve, so cell 12 starts the second line and cell
    // 24 the third.
    QLabel* Cell(int c) { return Child<QLabel>(window.get(), QString("Label1_%1").arg(c)); }
    // In these tests a field that starts at cell 0, 12 or 24 shows in overlay 0, 2 or 4.
    QLabel* Overlay(int i) { return Child<QLabel>(window.get(), QString("Label2_%1").arg(i)); }
    QPushButton* Button(const char* name) { return Child<QPushButton>(window.get(), name); }
    QWidget* Cells() { return Child<QWidget>(window.get(), "Picture1"); }

    // The message index counts from 0 while the title counts from 1. ShowMessage builds the view
    // from the program, so a test has to put its bytes in gbytSoftText before this call.
    void OpenEditor(int message) {
        window = std::make_unique<run_text_form>();
        window->ShowMessage(message);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Cells()->setFocus();
    }
    // Inserts a field through the dialog: `pick` drives the dialog, then OK.
    void InsertThroughDialog(std::function<void(dlgSoftMsgEmbeddedData*)> pick) {
        // Stays false when the dialog never comes up, so an insertion that opens nothing fails at
        // the end.
        bool driven = false;
        // The handler has to be armed before the click on Command4: that click returns only when
        // the modal dialog has closed. For the same reason the captured references are still valid
        // when the handler runs.
        WhenModal("dlgSoftMsgEmbeddedData", [&](QWidget* w) {
            auto* d = static_cast<dlgSoftMsgEmbeddedData*>(w);
            // A failed QVERIFY inside pick returns from pick only. The steps below still run and
            // close the dialog.
            pick(d);
            driven = true;
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
            // A dialog that refuses OK stays open and would block the click on Command4 for good,
            // so it is rejected here and the insertion counts as failed.
            if (d->isVisible()) {
                qWarning("the dialog stayed open: %s", responder->lastText().c_str());
                driven = false;
                d->reject();
            }
        });
        QTest::mouseClick(Button("Command4"), Qt::LeftButton);
        QVERIFY(driven);
    }

private slots:
    void init() {
        // Edition and language are chosen anew for each test, so one that stopped halfway in
        // another edition or language does not influence the next.
        SelectEdition(Edition::Telvik);
        gintLanguageBase = 0;
        gblnRunMode = false;
        ResetProgram();
        NewProgram();
        gintModel = 1;
        // Cleared after the program has been set up, so that a later true value comes from the
        // test's own edit.
        gblnModified = false;
        responder = std::make_unique<TestResponder>();
    }
    void cleanup() {
        // The screen goes while run mode is still on, and the windows go before the responder that
        // answers their messages.
        UnloadDeviceScreen();
        window.reset();
        responder.reset();
        gblnRunMode = false;
    }

    // Typed text has to reach the program through OK, byte for byte, and mark the program as
    // modified.
    void typingThenOkStoresTheMessage() {
        OpenEditor(2);
        QCOMPARE(window->windowTitle(), QString("Soft Text Message 3"));
        QVERIFY(!Button("Command1")->isEnabled());
        // The four characters fill cells 0 to 3, the blank included. The ampersand is there
        // because it marks a shortcut in many Qt captions, and the cell must show it as it is.
        QTest::keyClicks(Cells(), "Hi &");
        QCOMPARE(Cell(0)->text(), QString("H"));
        QCOMPARE(Cell(3)->text(), QString("&"));
        QVERIFY(Button("Command1")->isEnabled());
        // The back quote has code 96, the byte that begins an embedded field in a stored message.
        // Taken as text it would read as the start of a field, so the key leaves cell 4 blank.
        QTest::keyClick(Cells(), Qt::Key_QuoteLeft);  // the field mark is never typed
        QCOMPARE(Cell(4)->text(), QString(" "));
        QTest::mouseClick(Button("Command3"), Qt::LeftButton);
        QCOMPARE(window->result(), int(QDialog::Accepted));
        QCOMPARE(int(gbytSoftText[2][0]), int('H'));
        QCOMPARE(int(gbytSoftText[2][2]), 32);
        QCOMPARE(int(gbytSoftText[2][3]), int('&'));
        QVERIFY(gblnModified);
    }

    // Clear all changes only the editor's working copy. Leaving with Escape must therefore keep
    // the stored 'A' and leave the program unmodified.
    void cancelKeepsTheMessage() {
        gbytSoftText[1][0] = 'A';
        OpenEditor(1);
        QTest::mouseClick(Button("Command1"), Qt::LeftButton);
        QCOMPARE(Cell(0)->text(), QString(" "));
        QTest::keyClick(window.get(), Qt::Key_Escape);
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QCOMPARE(int(gbytSoftText[1][0]), int('A'));
        QVERIFY(!gblnModified);
    }

    // Follows two fields from the dialog to their stored bytes. The dialog offers only numbers the
    // program uses, so counter 5 and timer 3 are first put on rungs.
    void twoFieldsInsertedThroughTheDialog() {
        PutRung(0, kKindInputI, 1, kCoilCount, kKindCounterC, 5);
        PutRung(1, kKindInputI, 1, kCoilTrigger, kKindTimerT, 3);
        // Parameters are indexed by number minus one, so row 2 belongs to T3. The mode decides
        // which options the dialog offers: with this one it shows "SP ON" and a third choice.
        gbytTimerParams[2][2] = 4;  // a two-preset mode
        OpenEditor(0);
        QTest::keyClicks(Cells(), "Count");
        // "Count" ends at cell 4. Return moves the caret to the start of the next line, so the
        // counter field begins at cell 12.
        QTest::keyClick(Cells(), Qt::Key_Return);
        InsertThroughDialog([&](dlgSoftMsgEmbeddedData* d) {
            QVERIFY(!d->frameDataOption->isVisible());
            ClickRadio(d->optCounter);
            Choose(d->cmbCounterNo, "5");
            QVERIFY(d->frameDataOption->isVisible());
            QCOMPARE(d->Option[1]->text(), QString("PV"));
            ClickRadio(d->Option[1]);
        });
        QVERIFY(Overlay(2)->isVisible());
        QCOMPARE(Overlay(2)->text(), QString("C  05 :-   PV"));
        // The field's mark sits in the cell itself and the overlay lies over it.
        QCOMPARE(Cell(12)->text(), QString("`"));
        // Inserting a field does not select it, and Delete embedded data needs a selected overlay.
        QVERIFY(Button("Command5")->isEnabled() == false);
        // A timer's SP ON at the start of the last line.
        QTest::mouseClick(Cell(24), Qt::LeftButton);
        InsertThroughDialog([&](dlgSoftMsgEmbeddedData* d) {
            ClickRadio(d->optTimer);
            Choose(d->cmbTimerNo, "3");
            QCOMPARE(d->Option[0]->text(), QString("SP ON"));
            QVERIFY(d->Option[2]->isVisible());
            ClickRadio(d->Option[0]);
        });
        QVERIFY(Overlay(4)->isVisible());
        QCOMPARE(Overlay(4)->text(), QString("T  03 :-  SP"));
        // The timer field takes five cells, 24 to 28, and the caret follows it, so 'T' lands in
        // cell 29 and '3' in cell 30.
        QTest::keyClicks(Cells(), "T3");
        QVERIFY(Save(window.get(), "editor-two-fields"));
        // A field over another field's tail is refused.
        QTest::mouseClick(Cell(19), Qt::LeftButton);  // the counter's seventh cell: a field cell
        // Cell 20 leaves four cells, 20 to 23, on its line. The dialog still closes normally with
        // OK; the refusal comes from the window when it tries to place the field.
        QTest::mouseClick(Cell(20), Qt::LeftButton);
        // Drops earlier texts, so that lastText below can only come from this insertion.
        responder->clear();
        InsertThroughDialog([&](dlgSoftMsgEmbeddedData* d) { ClickRadio(d->optTime); });
        QCOMPARE(QString::fromStdString(responder->lastText()),
                 QString("String Length  is more than Characters available"));
        QTest::mouseClick(Button("Command3"), Qt::LeftButton);
        // A field is stored as the mark 96, the kind (2 for a counter), the number, the chosen
        // value and blanks up to its length. A counter field is seven cells long. The refused time
        // field must have left these bytes alone.
        const uint8_t counter[] = {96, 2, 5, 1, 32, 32, 32};
        for (int k = 0; k < 7; ++k) QCOMPARE(int(gbytSoftText[0][12 + k]), int(counter[k]));
        // Kind 1 is a timer and its field is five cells long. The fourth byte is not the index of
        // the option button: Option[0], "SP ON", is stored as 2, while Option[1], "PV", was stored
        // as 1 for the counter.
        const uint8_t timer[] = {96, 1, 3, 2, 32};
        for (int k = 0; k < 5; ++k) QCOMPARE(int(gbytSoftText[0][24 + k]), int(timer[k]));
        QCOMPARE(int(gbytSoftText[0][29]), int('T'));
    }

    void selectingAnOverlayAndDeletingItsField() {
        // Mark, kind 4 and number 2 make the field that the overlay shows as "V  02".
        gbytSoftText[3][0] = 96, gbytSoftText[3][1] = 4, gbytSoftText[3][2] = 2;
        OpenEditor(3);
        QCOMPARE(Overlay(0)->text(), QString("V  02"));
        // A click on the overlay selects its field, and this is what enables Delete embedded data.
        QTest::mouseClick(Overlay(0), Qt::LeftButton);
        QVERIFY(Button("Command5")->isEnabled());
        QTest::mouseClick(Button("Command5"), Qt::LeftButton);
        QVERIFY(!Overlay(0)->isVisible());
        QCOMPARE(Cell(0)->text(), QString(""));
        QTest::mouseClick(Button("Command3"), Qt::LeftButton);
        // Deleting removes the whole field, not just its mark: after OK the kind and number bytes
        // are blanks again too.
        for (int c = 0; c < 8; ++c) QCOMPARE(int(gbytSoftText[3][c]), 32);
    }

    void theDialogsRefusalsAndTheMardunRows() {
        {
            dlgSoftMsgEmbeddedData d;
            QVERIFY(d.findChild<QRadioButton*>("optHourMeter"));
            QVERIFY(!d.cmbCounterNo->isEnabled());
            ClickRadio(d.optCounter);
            QVERIFY(d.cmbCounterNo->isEnabled());
            // The program is empty, so no counter is in use and the list has nothing to choose. OK
            // must then ask for a number.
            QCOMPARE(d.cmbCounterNo->count(), 0);
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            QCOMPARE(QString::fromStdString(responder->lastText()), QString("Please select the counter number."));
            // The dialog was never shown here, so the check rests on the result still being 0,
            // that is, OK did not accept.
            QVERIFY(d.isVisible() || d.result() == 0);
            ClickRadio(d.optDate);
            QTest::mouseClick(d.OKButton, Qt::LeftButton);
            // The dialog hands its choice over as text: the mark, the kind digit 7 for the date, a
            // blank where a numbered block has its number, and the digit 0.
            QCOMPARE(QString::fromStdString(d.gstrEmbeddedChar), QString("`7 0"));
        }
        // Edition and model are set before the second dialog is built, because its constructor
        // decides which rows exist. In this edition the hour meter controls are not created at
        // all, rather than hidden.
        SelectEdition(Edition::Mardun);
        gintModel = 0;
        dlgSoftMsgEmbeddedData m;
        QVERIFY(!m.findChild<QRadioButton*>("optHourMeter"));
        QVERIFY(!m.findChild<QComboBox*>("cmbHourMeterNo"));
        QVERIFY(!m.optAnalog->isEnabled());
        QCOMPARE(m.lblRow[4]->text(), QString("&5."));
        SelectEdition(Edition::Telvik);
    }

    // Opening the keyboard makes the window taller. Closing it must restore the window size and
    // the place of OK exactly, or they would drift with each use.
    void theOnScreenKeyboardTypesAndTheWindowGetsItsSizeBack() {
        OpenEditor(0);
        const QSize before = window->size();
        const QRect ok = Button("Command3")->geometry();
        auto* keyboard = Child<VirtualKeyboardControl>(window.get(), "KeyboardControl1");
        QVERIFY(!keyboard->isVisible());
        QTest::mouseClick(Button("chkVirtualKeyboard"), Qt::LeftButton);
        QVERIFY(keyboard->isVisible());
        QVERIFY(window->height() > before.height() + 100);
        QTest::mouseClick(keyboard->KeyFor("q"), Qt::LeftButton);
        QTest::mouseClick(keyboard->shiftKey, Qt::LeftButton);
        // The key is looked up by the character it currently gives, so "W" can be asked for only
        // after Shift.
        QTest::mouseClick(keyboard->KeyFor("W"), Qt::LeftButton);
        QCOMPARE(Cell(0)->text() + Cell(1)->text(), QString("qW"));
        QTest::mouseClick(keyboard->backspaceKey, Qt::LeftButton);
        QCOMPARE(Cell(2)->text(), QString(""));
        QVERIFY(Save(window.get(), "editor-keyboard"));
        QTest::mouseClick(Button("chkVirtualKeyboard"), Qt::LeftButton);
        QCOMPARE(window->size(), before);
        QCOMPARE(Button("Command3")->geometry(), ok);
    }

    // Runs the scan by hand against a fake pump, without the simulation's own windows, so each
    // displayed second is exact. The path is panel input, PcScan, gDeviceScreen, then
    // RefreshDeviceScreen, which paints the labels.
    void theDeviceScreenShowsATimerCounting() {
        // I1 starts T1 (on-delay 00:30 in minutes and seconds) and shows X1: "T1" and its present value.
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 1);
        PutRung(1, kKindInputI, 1, kCoilContactor, kKindTextX, 1);
        PutRung(2, kKindInputI, 2, kCoilContactor, kKindOutputQ, 2);
        gbytTimerParams[0][1] = 1;
        gbytTimerParams[0][5] = 3;
        // Blanks first, so that the cells around the text and the field are empty on the screen.
        for (auto& b : gbytSoftText[0]) b = 32;
        const uint8_t text[] = {'T', '1', ' ', 'P', 'V', ':'};
        std::copy(std::begin(text), std::end(text), gbytSoftText[0]);
        // Timer 1 with its present value, from cell 12. The five cells 12 to 16 have just the room
        // for "00:00".
        const uint8_t field[] = {96, 1, 1, 1, 32};
        std::copy(std::begin(field), std::end(field), &gbytSoftText[0][12]);
        // A fixed time and weekday keep the screen from depending on when the test runs.
        testing::FakeScreenClock clock([] {
            ScreenClockReading r;
            r.hour = 9, r.minute = 7, r.weekdayLetters = "TH";
            return r;
        });
        // Time moves only through Advance, which counts in microseconds.
        FakePump pump;
        UpdateBlockUsedFlags();
        ResetSimulation();
        ConvertTimerPresets();
        QVERIFY(CompileProgram());
        // Must be set before the screen is loaded: the window picks its role, editor or device
        // screen, when it is constructed.
        gblnRunMode = true;
        LoadDeviceScreen(false);
        ShowDeviceScreenWindow(true);
        run_text_form* screen = DeviceScreenWindow();
        QVERIFY(screen && screen->isVisible());
        QCOMPARE(screen->windowTitle(), QString("Device Screen"));
        QVERIFY(!screen->findChild<QGroupBox*>("frameCommandButtons")->isVisible());
        // Nothing active: the default screen with I2 and Q2 on.
        gintPanelInputs[1] = 1;
        QCOMPARE(PcScan(0), kScanDone);
        QCOMPARE(PcScan(0), kScanDone);
        RefreshDeviceScreen();
        auto cell = [&](int c) { return screen->findChild<QLabel*>(QString("Label1_%1").arg(c)); };
        QCOMPARE(screen->findChild<QLabel*>("lblMessageNum")->text(), QString("No message"));
        // On the default screen the inputs are on the first line and the outputs on the last, each
        // in the column of its number: I2 is cell 2 and Q2 is cell 24 + 2 = 26. Red means on.
        QCOMPARE(BackColor(cell(2)), QString("#ff0000"));
        QCOMPARE(BackColor(cell(26)), QString("#ff0000"));
        QVERIFY(Save(screen, "device-screen-default"));
        gintPanelInputs[0] = 1;
        QStringList seen;
        // Each pass scans and reads before it lets a second go by, so pass 0 sees 00:00, pass 1
        // sees 00:01 and pass 11 sees 00:11. A value is noted only when it differs from the
        // previous one.
        for (int s = 0; s < 12; ++s) {
            QCOMPARE(PcScan(0), kScanDone);
            RefreshDeviceScreen();
            QString value;
            for (int c = 12; c < 17; ++c) value += cell(c)->text();
            if (seen.isEmpty() || seen.back() != value) seen << value;
            pump.Advance(1'000'000);
        }
        QCOMPARE(screen->findChild<QLabel*>("lblMessageNum")->text(), QString("Priority Message 1 of 1"));
        QCOMPARE(cell(0)->text() + cell(1)->text(), QString("T1"));
        QVERIFY2(seen.size() >= 10, qPrintable(seen.join(",")));
        QCOMPARE(seen.at(1), QString("00:01"));
        QCOMPARE(seen.back(), QString("00:11"));
        QVERIFY(Save(screen, "device-screen-run"));
        // ALT opens the Z-key panel over the cells; Z1 pressed shows on it and in the image.
        auto* alt = screen->findChild<QPushButton*>("ZKeyButton_5");
        QTest::mouseClick(alt, Qt::LeftButton);
        QVERIFY(screen->findChild<QFrame*>("frameZKeysPics")->isVisible());
        auto* z1 = screen->findChild<QPushButton*>("ZKeyButton_0");
        // Pressed without a release, so that Z1 stays down through the scans below. The operand
        // image changes at once, without waiting for a scan.
        QTest::mousePress(z1, Qt::LeftButton);
        QCOMPARE(int(gintOperandImage[kOperandBaseZ]), 1);
        QCOMPARE(BackColor(screen->findChild<QLabel*>("lblZKeysPic_0")), QString("#ff0000"));
        QVERIFY(Save(screen, "device-screen-zkeys"));
        // Scans that change the screen leave the labels and pictures of unchanged keys alone.
        StyleChanges z2Label(screen->findChild<QLabel*>("lblZKeysPic_1"));
        StyleChanges z1Label(screen->findChild<QLabel*>("lblZKeysPic_0"));
        const uint64_t revision = gDeviceScreen.revision;
        for (int i = 0; i < 5; ++i) {
            pump.Advance(1'000'000);
            QCOMPARE(PcScan(0), kScanDone);
            RefreshDeviceScreen();
        }
        // Proves that the screen did change during the five passes. Without this the two zero
        // counts would also hold if nothing had been repainted.
        QVERIFY(gDeviceScreen.revision != revision);
        QCOMPARE(z2Label.count, 0);
        QCOMPARE(z1Label.count, 0);
        QTest::mouseRelease(z1, Qt::LeftButton);
        QCOMPARE(int(gintOperandImage[kOperandBaseZ]), 0);
        QCOMPARE(PcScan(0), kScanDone);
        RefreshDeviceScreen();
        // After the release, the next scan and refresh give Z1 its resting colour, while the label
        // of Z2 is still untouched.
        QCOMPARE(BackColor(screen->findChild<QLabel*>("lblZKeysPic_0")), QString("#c0ffc0"));
        QCOMPARE(z2Label.count, 0);
        // With no key pressed for this long the Z-key panel closes. The refresh is needed because
        // it is what fires the screen's due timers.
        pump.Advance(10'500'000);
        RefreshDeviceScreen();
        QVERIFY(!screen->findChild<QFrame*>("frameZKeysPics")->isVisible());
        // The key panel folds away and comes back.
        auto* fold = screen->findChild<QPushButton*>("HideKeyWndButton");
        const int wide = screen->width();
        QTest::mouseClick(fold, Qt::LeftButton);
        QCOMPARE(fold->text(), QString(">>"));
        QVERIFY(screen->width() < wide);
        QTest::mouseClick(fold, Qt::LeftButton);
        QCOMPARE(fold->text(), QString("<<"));
        // Unloading takes the screen off the scan.
        UnloadDeviceScreen();
        QVERIFY(!DeviceScreenWindow());
        QVERIFY(gSimulationHooks.evaluateSoftTextScreen.empty());
    }

    void picturesInEachLanguage() {
        PutRung(0, kKindInputI, 1, kCoilTrigger, kKindTimerT, 3);
        gbytTimerParams[2][2] = 4;
        // Counter 12 takes cells 0 to 6 and timer 3 takes cells 7 to 11, so 7 + 5 = 12 cells fill
        // the first line with no gap. The pictures thus show two overlays side by side.
        const uint8_t fields[] = {96, 2, 12, 1, 32, 32, 32, 96, 1, 3, 0, 32};
        std::copy(std::begin(fields), std::end(fields), gbytSoftText[0]);
        for (int base : {0, 900, 1800, 2700}) {
            // Set before the window and the dialog are built, so that both take their captions in
            // that language.
            gintLanguageBase = static_cast<int16_t>(base);
            OpenEditor(0);
            QVERIFY(Save(window.get(), QString("editor-%1").arg(base)));
            window.reset();
            dlgSoftMsgEmbeddedData d;
            d.show();
            ClickRadio(d.optTimer);
            Choose(d.cmbTimerNo, "3");
            QVERIFY(d.Option[2]->isVisible());
            QVERIFY(Save(&d, QString("embedded-data-%1").arg(base)));
        }
        gintLanguageBase = 0;
    }

    // On a screen exactly 768 pixels high the screen factor is 1: the scaling keeps the place
    // the load centred the window on (it moved them to the top-left corner).
    void theEditorAndTheDialogOpenCentredOnA768PixelScreen() {
        // The scale is shared by all windows, so the measured value is kept and put back at the
        // end.
        const std::optional<double> before = gvarScreenScale;
        MeasureScreenScale(768);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        auto centred = [&](QWidget* w) {
            const QPoint expected(screen.x() + (screen.width() - w->width()) / 2,
                                  screen.y() + (screen.height() - w->height()) / 2);
            // Allows two pixels in total over both axes, which covers the rounding of the halved
            // differences.
            return (w->pos() - expected).manhattanLength() <= 2;
        };
        OpenEditor(0);
        QVERIFY2(centred(window.get()), qPrintable(QString("editor at %1,%2").arg(window->x()).arg(window->y())));
        window.reset();
        dlgSoftMsgEmbeddedData d;
        // The dialog is checked without being shown, so its constructor must already have placed
        // it.
        QVERIFY2(centred(&d), qPrintable(QString("dialog at %1,%2").arg(d.x()).arg(d.y())));
        gvarScreenScale = before;
    }

    // Reaches the screen only through the run's hooks and the commands, as the simulation and the
    // main window do, and so checks that registration connected them.
    void theRunsStepsReachTheScreen() {
        RegisterSoftTextWindows();
        QVERIFY(HasBlockDialogOpener(BlockKind::SoftText));
        QVERIFY(HasCommandHandler(Command::ShowDeviceScreen));
        gblnRunMode = true;
        gRunWindows.prepareDeviceScreen(true);
        QVERIFY(DeviceScreenWindow());
        // Preparing loads the window and puts it on the scan but leaves it hidden; showing it is a
        // separate step of the run.
        QVERIFY(!DeviceScreenWindow()->isVisible());
        QVERIFY(!gSimulationHooks.evaluateSoftTextScreen.empty());
        gRunWindows.showDeviceScreen(true);
        QVERIFY(DeviceScreenVisibleSlot().installed());
        // The slot answers for the window's present state, so it has to follow the hide and show
        // commands while the window stays loaded.
        QVERIFY(DeviceScreenVisibleSlot().Get()->DeviceScreenVisible());
        RunCommand(Command::HideDeviceScreen);
        QVERIFY(!DeviceScreenVisibleSlot().Get()->DeviceScreenVisible());
        RunCommand(Command::ShowDeviceScreen);
        QVERIFY(DeviceScreenWindow()->isVisible());
        gRunWindows.unloadRunWindows();
        QVERIFY(!DeviceScreenWindow());
        QVERIFY(gSimulationHooks.evaluateSoftTextScreen.empty());
        gblnRunMode = false;
        // Outside a run, and with false passed, the same step must not create a window.
        gRunWindows.prepareDeviceScreen(false);
        QVERIFY(!DeviceScreenWindow());
    }

    void withDeviceTheKeysComeFromTheDevice() {
        gblnRunMode = true;
        LoadDeviceScreen(true);
        // False brings the screen up with the key panel folded away, which is why its button reads
        // ">>".
        ShowDeviceScreenWindow(false);
        run_text_form* screen = DeviceScreenWindow();
        QVERIFY(!screen->findChild<QPushButton*>("ZKeyButton_5")->isEnabled());
        QCOMPARE(screen->findChild<QPushButton*>("HideKeyWndButton")->text(), QString(">>"));
        // The device reports a held key again at each poll, so the down state arrives several
        // times before the release. After these reports the Z keys must be allowed, and the
        // release must not take that back.
        for (int poll = 0; poll < 3; ++poll) DeviceScreenKey(DeviceKey::ALT, true);
        QVERIFY(gDeviceScreen.gblnAllowZKeys);
        DeviceScreenKey(DeviceKey::ALT, false);
        QVERIFY(gDeviceScreen.gblnAllowZKeys);
    }
};

// The test class is declared in this source file, so its moc output has to be included here as
// well; the slots could not be found without it.
QTEST_MAIN(SoftTextWindowTest)
#include "soft_text_window_qtest.moc"
