// Every window of the whole program, in both editions: F1 in it opens its help topic, or says
// that the help has no page for it and shows the contents (F1 never does nothing), and shown on
// a screen of 1024 x 768 or more, and as it grows, its frame stays inside the screen's work area.
#include "apps/register_windows.h"
#include "blocks/forms/analog_form.h"
#include "blocks/forms/compare_form.h"
#include "blocks/forms/counter_form.h"
#include "blocks/forms/frm_analog_scaling.h"
#include "blocks/forms/frm_timeswitch_block.h"
#include "blocks/forms/hour_meter_frm.h"
#include "blocks/forms/run_parameters.h"
#include "blocks/forms/timer_form.h"
#include "cellmenu/forms/frm_all_comments.h"
#include "editions/series.h"
#include "editor/forms/frm_find.h"
#include "link/forms/frm_communication_error_msg.h"
#include "link/forms/frm_password_check.h"
#include "link/forms/ser_setting_form.h"
#include "link/forms/transfer_form.h"
#include "maintenance/forms/frm_clock_settings.h"
#include "maintenance/forms/frm_device_utilities.h"
#include "maintenance/forms/frm_update_firmware.h"
#include "platform/folders.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "printing/forms/print_pages_form.h"
#include "shell/forms/about_form.h"
#include "shell/forms/config_form.h"
#include "shell/forms/frm_select_language.h"
#include "shell/forms/frm_whats_new.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simpanel/forms/frm_dev_simulation.h"
#include "simulation/forms/i_o_form.h"
#include "softtext/forms/dlg_soft_msg_embedded_data.h"
#include "softtext/forms/run_text_form.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <vector>

using namespace lumora;
using namespace lumora::testing;

namespace {

// A window of the program: how it is made, and the topic F1 opens in it (-1: the help has no
// page for it yet).
struct ProgramWindow {
    const char* name;
    int topic;
    bool telvikOnly;
    std::function<QWidget*(QWidget*)> make;
};

template <typename T>
std::function<QWidget*(QWidget*)> Make() {
    return [](QWidget* parent) -> QWidget* { return new T(parent); };
}

const std::vector<ProgramWindow>& ProgramWindows() {
    static const std::vector<ProgramWindow> windows = {
        {"frmFind", 10, false, Make<frmFind>()},
        {"about_form", -1, false, Make<about_form>()},
        {"config_form", 390, false, Make<config_form>()},
        {"frmSelectLanguage", -1, false, Make<frmSelectLanguage>()},
        {"frmWhatsNew", -1, true, Make<frmWhatsNew>()},
        {"print_pages_form", 310, false, Make<print_pages_form>()},
        {"frmAllComments", -1, false, Make<frmAllComments>()},
        {"frmAnalogScaling", 115, true, Make<frmAnalogScaling>()},
        {"run_parameters", 320, false, Make<run_parameters>()},
        {"timer_form", 70, false, Make<timer_form>()},
        {"counter_form", 80, false, Make<counter_form>()},
        {"compare_form", 100, false, Make<compare_form>()},
        {"analog_form", 110, false, Make<analog_form>()},
        {"frmTimeswitchBlock", 90, false, Make<frmTimeswitchBlock>()},
        {"HourMeterFrm", 21, true, Make<HourMeterFrm>()},
        {"ser_setting_form", 290, false, Make<ser_setting_form>()},
        {"transfer_form", 280, false, Make<transfer_form>()},
        {"frmPasswordCheck", 280, false, Make<frmPasswordCheck>()},
        {"frmCommunicationErrorMsg", 280, false, Make<frmCommunicationErrorMsg>()},
        {"frmClockSettings", 280, false, Make<frmClockSettings>()},
        {"frmDeviceUtilities", 370, false, Make<frmDeviceUtilities>()},
        {"frmUpdateFirmware", 15, false, Make<frmUpdateFirmware>()},
        {"run_text_form", 119, false, Make<run_text_form>()},
        {"dlgSoftMsgEmbeddedData", 119, false, Make<dlgSoftMsgEmbeddedData>()},
        {"I_O_form", 250, false, Make<I_O_form>()},
    };
    return windows;
}

// The program with the real help service and the pages of the source tree installed beside it.
class HelpRun : public ShellRun {
public:
    explicit HelpRun(Edition edition) : ShellRun(edition) {
        previousDesktop_ = SetDesktopService(&qtDesktop_);
        savedInstall_ = gstrInstallFolder;
        gstrInstallFolder = LUMORA_SOURCE_DIR;
        WriteConfig(1, 0);
    }
    ~HelpRun() {
        CloseHelp();
        gstrInstallFolder = savedInstall_;
        SetDesktopService(previousDesktop_);
    }
    static void CloseHelp() {
        for (QWidget* w : QApplication::allWidgets())
            if (qobject_cast<frmHelp*>(w)) w->deleteLater();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmHelp::ForgetReportedTopics();
    }

private:
    QtDesktopService qtDesktop_;
    DesktopService* previousDesktop_ = nullptr;
    std::string savedInstall_;
};

// Shows a window as the user meets it: up and active (the window that takes the keys).
bool ShowActive(QWidget* w) {
    w->show();
    if (!QTest::qWaitForWindowExposed(w)) return false;
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// F1 where the user presses it: in the focused control of the widget's window.
void PressF1(QWidget* widget) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == widget->window() ? focus : widget, Qt::Key_F1);
}

// What F1 did, against what it should: empty when the help shows the topic (with no box) or,
// for a window without a page, the box that says so over the contents.
QString F1Fault(const HelpRun& run, int topic) {
    frmHelp* help = frmHelp::Current();
    const QString shown = help && help->isVisible() ? help->browser()->source().toString() : QString();
    if (shown.isEmpty()) return "F1 did nothing";
    if (topic > 0) {
        if (!shown.endsWith(QString("#topic-%1").arg(topic))) return "F1 showed " + shown;
        if (!run.responder.shown().empty()) return "a box: " + QString::fromStdString(run.responder.lastText());
        return {};
    }
    if (!shown.endsWith("/index.html")) return "F1 showed " + shown;
    if (!run.responder.anyContains("The help has no page for this window")) return "no box says there is no page";
    return {};
}

// The frame of a shown window inside its screen's work area, or what lies outside.
QString OffScreen(const QWidget* w) {
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    if (area.contains(frame)) return {};
    return QString("%1: frame %2,%3 %4 x %5 outside %6 x %7")
        .arg(w->objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.width())
        .arg(area.height());
}

}  // namespace

class EveryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        RegisterSubsystemWindows();
        frmDevSimulation::SetLibraryFolder(QFileInfo(SIMKEL_LIBRARY_PATH).absolutePath());
        frmDevSimulation::gintSettleMs = 0;
    }

    void editions_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }

    void f1InEveryWindowOpensItsTopic_data() { editions_data(); }
    void f1InEveryWindowOpensItsTopic() {
        QFETCH(bool, mardun);
        HelpRun run(mardun ? Edition::Mardun : Edition::Telvik);
        QCOMPARE(run.Start(), 0);
        QVERIFY(ShowActive(run.main));
        QStringList faults, withoutPage;
        auto check = [&](const QString& name, int topic, QWidget* window) {
            HelpRun::CloseHelp();
            run.responder.clear();
            if (!ShowActive(window)) {
                faults << name + ": not active";
                return;
            }
            PressF1(window);
            if (const QString fault = F1Fault(run, topic); !fault.isEmpty()) faults << name + ": " + fault;
            if (topic < 0) withoutPage << name;
        };
        for (const ProgramWindow& w : ProgramWindows()) {
            if (w.telvikOnly && mardun) continue;
            std::unique_ptr<QWidget> window(w.make(run.main));
            QCOMPARE(window->objectName(), QString(w.name));
            if (!ShowActive(window.get())) {
                faults << QString(w.name) + ": not shown";
                continue;
            }
            check(w.name, w.topic, window.get());
            window->close();
        }
        // The main window's own F1, and the error list below the ladder window.
        QVERIFY(ShowActive(run.main));
        check("frmMain", mardun ? 360 : 10, run.main);  // the topic of the empty cell selected
        if (QWidget* list = run.main->error_form->findChild<QWidget*>("gd1")) {
            list->setFocus();
            check("error_form", 460, list);
        } else {
            faults << "error_form: no list";
        }
        // The device simulator, as its command opens it.
        run.Trigger("mnuOptionDevSim");
        if (frmDevSimulation* sim = frmDevSimulation::Instance(); sim && ShowActive(sim)) {
            check("frmDevSimulation", 270, sim);
            sim->close();
        } else {
            faults << "frmDevSimulation: not opened " + QString::fromStdString(run.responder.lastText());
        }
        // A box and a file dialog of the toolkit stand for the window that showed them.
        transfer_form transfer(run.main);
        QVERIFY(ShowActive(&transfer));
        QtMessageService boxes;
        MessageService* responder = SetMessageService(&boxes);
        WhenMessageBox([&](QMessageBox* box) {
            SetMessageService(responder);
            check("a box over transfer_form", 280, box);
            box->button(QMessageBox::Ok)->click();
        });
        MsgBox("A box", MsgButtons::Ok);
        SetMessageService(responder);
        QVERIFY(ShowActive(&transfer));
        QtFileDialogService files;
        bool fileDialogSeen = false;
        WhenReady([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
                  [&] {
                      fileDialogSeen = true;
                      QWidget* d = QApplication::activeModalWidget();
                      check("a file dialog over transfer_form", 280, d);
                      d->close();
                  });
        files.Show(FileDialogRequest{});
        QVERIFY(fileDialogSeen);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
        qInfo("Windows whose help has no page yet: %s", qPrintable(withoutPage.join(", ")));
        // The help window's own F1 shows the contents.
        run.Trigger("mnuHelpContents");
        frmHelp* help = frmHelp::Current();
        QVERIFY(help && ShowActive(help));
        help->Open(help->pages().UrlOf(280));
        PressF1(help);
        QVERIFY2(help->browser()->source().toString().endsWith("/index.html"),
                 qPrintable(help->browser()->source().toString()));
    }

    // Shown on a screen of 1024 x 768 or more, every window lies inside the work area, and so
    // does Update Firmware once Help has grown it to show its instructions.
    void everyWindowStaysInsideTheWorkArea_data() { editions_data(); }
    void everyWindowStaysInsideTheWorkArea() {
        QFETCH(bool, mardun);
        const QSize screen = QApplication::primaryScreen()->size();
        if (screen.width() < 1024 || screen.height() < 768) QSKIP("a screen below 1024 x 768");
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        QVERIFY(ShowActive(run.main));
        QStringList faults;
        if (const QString f = OffScreen(run.main); !f.isEmpty()) faults << f;
        for (const ProgramWindow& w : ProgramWindows()) {
            if (w.telvikOnly && mardun) continue;
            std::unique_ptr<QWidget> window(w.make(run.main));
            if (!ShowActive(window.get())) {
                faults << QString(w.name) + ": not shown";
                continue;
            }
            if (const QString f = OffScreen(window.get()); !f.isEmpty()) faults << f;
            if (auto* firmware = qobject_cast<frmUpdateFirmware*>(window.get())) {
                const int shrunk = firmware->height();
                firmware->Check1->click();
                QApplication::processEvents();
                if (firmware->height() <= shrunk) faults << "Update Firmware: Help did not show the instructions";
                if (const QString f = OffScreen(firmware); !f.isEmpty()) faults << "with Help: " + f;
                const QRect box(firmware->RichTextBox1->mapTo(firmware, QPoint(0, 0)), firmware->RichTextBox1->size());
                if (!firmware->rect().contains(box)) faults << "Update Firmware: the instructions are cut off";
            }
            window->close();
        }
        run.Trigger("mnuOptionDevSim");
        if (frmDevSimulation* sim = frmDevSimulation::Instance()) {
            QApplication::processEvents();
            if (const QString f = OffScreen(sim); !f.isEmpty()) faults << f;
            sim->close();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

LUMORA_QTEST_MAIN(EveryWindowTest)
#include "every_window_qtest.moc"
