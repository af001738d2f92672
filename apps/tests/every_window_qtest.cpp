// Every window of the whole program (the registry of openable windows), in both editions: F1 in
// it opens its own help topic with no box, and shown on a screen of 1024 x 768 or more, and as it
// grows, its frame stays inside the screen's work area. No window of the program opens during the
// walk that the registry does not hold.
#include "apps/register_windows.h"
#include "apps/window_registry.h"
#include "editions/series.h"
#include "link/forms/transfer_form.h"
#include "maintenance/forms/frm_update_firmware.h"
#include "platform/folders.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "shell/forms/tests/shell_fixture.h"
#include "simpanel/forms/frm_dev_simulation.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>

#include <optional>
#include <set>

using namespace lumora;
using namespace lumora::testing;

namespace {

// The topics that no window of its own opens: the palette's categories and the ladder's cells,
// menu items and message boxes. Every other topic of the table is a window's, in the registry.
const std::set<HelpTopic> kTopicsOfNoWindow = {
    HelpTopic::Palette,         HelpTopic::Inputs, HelpTopic::Outputs,
    HelpTopic::AuxiliaryRelays, HelpTopic::ZKeys,  HelpTopic::SimulateWithDevice,
};

// The window of a row in an edition's program: its topic, or none when the edition lacks it.
std::optional<HelpTopic> TopicIn(const WindowRow& row, bool mardun) {
    return mardun ? row.mardunTopic : std::optional<HelpTopic>(row.telvikTopic);
}

// Records every window of the program's own that is shown, by name.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow() && QByteArray(w->metaObject()->className()).startsWith("lumora::"))
                names.insert(w->objectName());
        }
        return false;
    }
    std::set<QString> names;
};

// The windows shown that the registry does not hold (the help window is no window of the walk).
QStringList Unregistered(const ShownWindows& shown) {
    std::set<QString> known = {"frmHelp"};
    for (const WindowRow& row : OpenableWindows()) known.insert(row.name);
    QStringList out;
    for (const QString& name : shown.names)
        if (!known.count(name)) out << name + ": opened, but not in the registry of windows";
    return out;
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

// What F1 did, against what it should: empty when the help shows the topic's section with no
// box.
QString F1Fault(const HelpRun& run, HelpTopic topic) {
    frmHelp* help = frmHelp::Current();
    const QString shown = help && help->isVisible() ? help->browser()->source().toString() : QString();
    if (shown.isEmpty()) return "F1 did nothing";
    if (!shown.endsWith(QString("#topic-%1").arg(TopicNumber(topic)))) return "F1 showed " + shown;
    if (!run.responder.shown().empty()) return "a box: " + QString::fromStdString(run.responder.lastText());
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

    // Every topic of the table is the topic of a window of the registry, or one of the few that
    // no window of its own opens; the registry names each window once.
    void theRegistryHoldsTheWindowOfEveryTopic() {
        std::set<HelpTopic> ofWindows;
        std::set<QString> names;
        for (const WindowRow& row : OpenableWindows()) {
            QVERIFY2(names.insert(row.name).second, row.name);
            ofWindows.insert(row.telvikTopic);
            if (row.mardunTopic) ofWindows.insert(*row.mardunTopic);
        }
        QStringList faults;
        for (const HelpTopicRow& t : kHelpTopics) {
            const bool window = ofWindows.count(t.topic) > 0, none = kTopicsOfNoWindow.count(t.topic) > 0;
            if (window == none)
                faults << QString("topic %1 (%2): %3")
                              .arg(TopicNumber(t.topic))
                              .arg(QString::fromUtf8(t.name.data(), qsizetype(t.name.size())))
                              .arg(window ? "a window's, and listed as no window's" : "no window of the registry");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }

    void f1InEveryWindowOpensItsTopic_data() { editions_data(); }
    void f1InEveryWindowOpensItsTopic() {
        QFETCH(bool, mardun);
        HelpRun run(mardun ? Edition::Mardun : Edition::Telvik);
        ShownWindows shown;
        QCOMPARE(run.Start(), 0);
        QVERIFY(ShowActive(run.main));
        QStringList faults;
        auto check = [&](const QString& name, HelpTopic topic, QWidget* window, QWidget* keys = nullptr) {
            HelpRun::CloseHelp();
            run.responder.clear();
            if (!ShowActive(window)) {
                faults << name + ": not active";
                return;
            }
            if (keys) {
                keys->setFocus();
                QTest::keyClick(keys, Qt::Key_F1);
            } else {
                PressF1(window);
            }
            if (const QString fault = F1Fault(run, topic); !fault.isEmpty()) faults << name + ": " + fault;
        };
        for (const WindowRow& row : OpenableWindows()) {
            const std::optional<HelpTopic> topic = TopicIn(row, mardun);
            if (!topic) continue;
            OpenedWindow opened = row.open(run.main);
            if (!opened.window) {
                faults << QString(row.name) + ": not opened " + QString::fromStdString(run.responder.lastText());
                continue;
            }
            if (opened.window != run.main) QCOMPARE(opened.window->objectName(), QString(row.name));
            check(row.name, *topic, opened.window, opened.keys);
            opened.close();
        }
        // A box and a file dialog of the toolkit stand for the window that showed them.
        transfer_form transfer(run.main);
        QVERIFY(ShowActive(&transfer));
        QtMessageService boxes;
        MessageService* responder = SetMessageService(&boxes);
        WhenMessageBox([&](QMessageBox* box) {
            SetMessageService(responder);
            check("a box over transfer_form", HelpTopic::Transfer, box);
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
                      check("a file dialog over transfer_form", HelpTopic::Transfer, d);
                      d->close();
                  });
        files.Show(FileDialogRequest{});
        QVERIFY(fileDialogSeen);
        faults << Unregistered(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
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
        for (const WindowRow& row : OpenableWindows()) {
            if (!TopicIn(row, mardun)) continue;
            OpenedWindow opened = row.open(run.main);
            if (!opened.window || !ShowActive(opened.window)) {
                faults << QString(row.name) + ": not shown";
                if (opened.close) opened.close();
                continue;
            }
            QApplication::processEvents();
            if (const QString f = OffScreen(opened.window); !f.isEmpty()) faults << f;
            if (auto* firmware = qobject_cast<frmUpdateFirmware*>(opened.window.data())) {
                const int shrunk = firmware->height();
                firmware->Check1->click();
                QApplication::processEvents();
                if (firmware->height() <= shrunk) faults << "Update Firmware: Help did not show the instructions";
                if (const QString f = OffScreen(firmware); !f.isEmpty()) faults << "with Help: " + f;
                const QRect box(firmware->RichTextBox1->mapTo(firmware, QPoint(0, 0)), firmware->RichTextBox1->size());
                if (!firmware->rect().contains(box)) faults << "Update Firmware: the instructions are cut off";
            }
            opened.close();
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
    }
};

LUMORA_QTEST_MAIN(EveryWindowTest)
#include "every_window_qtest.moc"
