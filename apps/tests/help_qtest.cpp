// The help of the whole program: F1 and Help > Contents open the shipped pages in the
// program's own help window, every topic the running program sets has its section, a block
// dialog's F1 opens a help window that takes input over the dialog, and a topic without a page
// is said once.
#include "apps/register_windows.h"
#include "editor/forms/form1.h"
#include "editor/forms/form2.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "platform/folders.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "shell/app_state.h"
#include "shell/forms/tests/shell_fixture.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QAbstractTextDocumentLayout>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolButton>

#include <set>

using namespace lumora;
using namespace lumora::testing;

namespace {

// The program with the real help service and the pages of the source tree installed beside it.
// Where the heading of a topic's section stands in the help window's view: pixels from the top
// of the view to the top of the heading (a large number when the page holds no such heading).
int HeadingTop(frmHelp* help, int topic) {
    QTextDocument* doc = help->browser()->document();
    const QString anchor = QString("topic-%1").arg(topic);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (!it.fragment().charFormat().anchorNames().contains(anchor)) continue;
            const QRectF rect = doc->documentLayout()->blockBoundingRect(block);
            return qRound(rect.top()) - help->browser()->verticalScrollBar()->value();
        }
    }
    return 1 << 20;
}

class HelpRun : public ShellRun {
public:
    explicit HelpRun(Edition edition = Edition::Telvik) : ShellRun(edition) {
        previousDesktop_ = SetDesktopService(&qtDesktop_);
        savedInstall_ = gstrInstallFolder;
        gstrInstallFolder = LUMORA_SOURCE_DIR;
        frmHelp::ForgetReportedTopics();
        WriteConfig(1, 0);
    }
    ~HelpRun() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmHelp") delete w;
        gstrInstallFolder = savedInstall_;
        SetDesktopService(previousDesktop_);
    }
    frmHelp* Help() const { return frmHelp::Current(); }
    // The program started and shown, T1 in the first contact cell; that cell of the ladder
    // window (null when the start failed).
    QWidget* StartWithTimerT1() {
        if (Start() != 0) return nullptr;
        main->show();
        if (!QTest::qWaitForWindowExposed(main)) return nullptr;
        gintLadderCells[CellIndex(0, 0)] = kKindTimerT;
        gintLadderCells[CellIndex(0, 1)] = 210;  // T1
        RefreshLadderView(-1);
        return Form1::Instance()->findChild<QWidget*>("Pict_contact_0");
    }
    QString Shown() const { return Help() ? Help()->browser()->source().toString() : QString(); }

private:
    QtDesktopService qtDesktop_;
    DesktopService* previousDesktop_ = nullptr;
    std::string savedInstall_;
};

// The words of the section that a topic's anchor opens, as the help window shows it.
QString SectionText(frmHelp* help, int topic) {
    const QUrl url = help->pages().UrlOf(topic);
    if (url.isEmpty()) return {};
    QFile f(url.toLocalFile());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString html = QString::fromUtf8(f.readAll());
    const int at = html.indexOf(QString("id=\"topic-%1\"").arg(topic));
    return at < 0 ? QString() : html.mid(at, 4000);
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterSubsystemWindows(); }

    void f1AndContentsOpenTheHelpWindow_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }
    void f1AndContentsOpenTheHelpWindow() {
        QFETCH(bool, mardun);
        HelpRun run(mardun ? Edition::Mardun : Edition::Telvik);
        QCOMPARE(run.Start(), 0);
        run.main->show();
        QVERIFY(QTest::qWaitForWindowExposed(run.main));
        run.main->setFocus();
        QTest::keyClick(run.main, Qt::Key_F1);
        QVERIFY(run.Help());
        QVERIFY(run.Help()->isVisible());
        QVERIFY2(run.Shown().endsWith("#topic-10"), qPrintable(run.Shown()));
        QVERIFY(run.responder.shown().empty());
        run.Trigger("mnuHelpContents");
        QVERIFY2(run.Shown().endsWith("/index.html"), qPrintable(run.Shown()));
        // Back and forward walk the pages shown.
        auto* back = run.Help()->findChild<QToolButton*>("cmdBack");
        auto* forward = run.Help()->findChild<QToolButton*>("cmdForward");
        QVERIFY(back->isEnabled());
        back->click();
        QVERIFY(run.Shown().endsWith("#topic-10"));
        QVERIFY(forward->isEnabled());
        forward->click();
        QVERIFY(run.Shown().endsWith("/index.html"));
    }

    // The page list marks the page shown: a click on a page, Back and Forward, a topic.
    void thePageListFollowsThePageShown() {
        HelpRun run;
        QCOMPARE(run.Start(), 0);
        run.Trigger("mnuHelpContents");
        frmHelp* help = run.Help();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* list = help->findChild<QListWidget*>("lstPages");
        auto rowOf = [&](const QString& file) {
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->data(Qt::UserRole).toString() == file) return row;
            return -1;
        };
        auto marked = [&] {
            QListWidgetItem* item = list->currentItem();
            return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
        };
        QCOMPARE(marked(), QString("index.html"));
        const int timers = rowOf("timers.html");
        QVERIFY(timers > 0);
        list->scrollToItem(list->item(timers));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(timers)).center());
        QVERIFY2(run.Shown().endsWith("/timers.html"), qPrintable(run.Shown()));
        QCOMPARE(marked(), QString("timers.html"));
        auto* back = help->findChild<QToolButton*>("cmdBack");
        auto* forward = help->findChild<QToolButton*>("cmdForward");
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY2(run.Shown().endsWith("/index.html"), qPrintable(run.Shown()));
        QCOMPARE(marked(), QString("index.html"));
        QTest::mouseClick(forward, Qt::LeftButton);
        QCOMPARE(marked(), QString("timers.html"));
        frmHelp::ShowTopic(gstrHelpFile, 290);
        QVERIFY2(run.Shown().endsWith("#topic-290"), qPrintable(run.Shown()));
        QCOMPARE(marked(), QString("commport.html"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(marked(), QString("timers.html"));
    }

    // Help > USB Cable Drivers Installation Video opens the cable's page, which the build puts
    // beside the programs.
    void theUsbCableCommandOpensThePageBesideThePrograms() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        const std::string savedFolder = gstrProgramFolder;
        gstrProgramFolder = LUMORA_PROGRAMS_DIR;
        run.Trigger("mnuOptionUSBDrvVideo");
        gstrProgramFolder = savedFolder;
        const QString page = QString(LUMORA_PROGRAMS_DIR) + "/Pelion.htm";
        QCOMPARE(run.desktop.opened.size(), size_t(1));
        QCOMPARE(Q(run.desktop.opened[0]), page);
        QCOMPARE(run.desktop.beeps, 1);
        QVERIFY2(QFileInfo(page).isFile(), qPrintable(page));
        const std::string text = ReadAll(page);
        for (const char* says : {"/dev/ttyUSB0", "dialout", "sudo usermod -aG dialout $USER", "ls -l /dev/ttyUSB*",
                                 "journalctl -k", "Device is connected to USB Port"})
            QVERIFY2(text.find(says) != std::string::npos, says);
        // Its link into the help leads to a page beside it.
        QVERIFY(QFileInfo(QString(LUMORA_PROGRAMS_DIR) + "/help/commport.html").isFile());
    }

    // A desktop that cannot show the page says so instead of doing nothing.
    void theUsbCablePageThatCannotBeOpenedIsSaid() {
        ShellRun run;
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        run.desktop.openResult = false;
        run.responder.clear();
        run.Trigger("mnuOptionUSBDrvVideo");
        QCOMPARE(run.desktop.opened.size(), size_t(1));
        QCOMPARE(run.desktop.beeps, 0);
        QVERIFY2(run.responder.anyContains("Pelion.htm could not be opened"), run.responder.lastText().c_str());
    }

    // Every topic that the running program gives its windows, menu items, palette categories
    // and ladder cells, in both editions, opens a section that says something.
    void everyTopicOfTheRunningProgramHasItsSection() {
        std::set<int> topics;
        for (bool mardun : {false, true}) {
            HelpRun run(mardun ? Edition::Mardun : Edition::Telvik);
            QCOMPARE(run.Start(), 0);
            for (QObject* o : run.main->findChildren<QObject*>())
                if (o->property("HelpContextID").isValid()) topics.insert(o->property("HelpContextID").toInt());
            topics.insert(run.main->property("HelpContextID").toInt());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->property("HelpContextID").isValid()) topics.insert(w->property("HelpContextID").toInt());
            QVERIFY(Form2::Instance());
            for (const char* key : {"Inputs", "Relay Outputs", "Auxilury Relay", "Counters", "Timers",
                                    "Real Time Clock", "Analog Functions", "Text Display", "Z Keys"}) {
                if (!Form2::Instance()->Button(key)) continue;
                Form2::Instance()->ButtonClick(key);
                topics.insert(Form2::Instance()->property("HelpContextID").toInt());
            }
            for (int code = 0; code < 256; ++code)
                topics.insert(TopicNumber(HelpTopicOfCode(static_cast<int16_t>(code))));
            run.Trigger("mnuHelpContents");
            QVERIFY(run.Help());
            for (int topic : topics) {
                if (topic <= 0) continue;
                const QString text = SectionText(run.Help(), topic);
                QVERIFY2(!text.isEmpty(), qPrintable(QString("topic %1 has no section").arg(topic)));
                QVERIFY2(text.count(' ') > 20, qPrintable(QString("topic %1 says too little").arg(topic)));
            }
        }
        QVERIFY2(topics.size() >= 15, "the walk found too few topics");
    }

    void aBlockDialogsF1OpensHelpThatTakesInputOverTheDialog() {
        HelpRun run;
        QWidget* cell = run.StartWithTimerT1();
        QVERIFY(cell);
        bool seen = false;
        QPointer<frmHelp> help;
        WhenModal("timer_form", [&](QWidget* d) {
            seen = true;
            QTest::keyClick(d, Qt::Key_F1);
            help = frmHelp::Current();
            QVERIFY(help);
            QVERIFY(help->isVisible());
            QCOMPARE(help->parentWidget(), d);  // not blocked by the modal dialog
            QVERIFY2(help->browser()->source().toString().endsWith("#topic-70"),
                     qPrintable(help->browser()->source().toString()));
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_F1);
            QCOMPARE(frmHelp::Current(), help.data());  // F1 again: the same window
            QCOMPARE(d->findChildren<frmHelp*>(QString(), Qt::FindDirectChildrenOnly).size(), qsizetype(1));
            d->close();
        });
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QTest::keyClick(cell, Qt::Key_F4);
        QVERIFY(seen);
        QVERIFY(!help);  // it went with its dialog
    }

    // F1 follows the selected element in the ladder window, and every other window's F1 opens
    // that window's topic, a modal dialog's over the dialog.
    void f1FollowsTheFocusedWindow() {
        HelpRun run;
        QWidget* cell = run.StartWithTimerT1();
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY2(run.Shown().endsWith("#topic-70"), qPrintable(run.Shown()));
        bool seen = false;
        WhenModal("ser_setting_form", [&](QWidget* d) {
            seen = true;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == d ? focus : d, Qt::Key_F1);
            frmHelp* help = frmHelp::Current();
            QVERIFY(help);
            QCOMPARE(help->parentWidget(), d);
            QVERIFY2(help->browser()->source().toString().endsWith("#topic-290"),
                     qPrintable(help->browser()->source().toString()));
            d->close();
        });
        run.Trigger("mnuOptionCommPort");
        QVERIFY(seen);
        QVERIFY(run.responder.shown().empty());
    }

    // F1 in an open menu of the main window opens the topic of the highlighted item, else the
    // main window's, through the same one F1 as every window.
    void f1InAnOpenMenuOpensTheItemsTopic() {
        HelpRun run;
        QCOMPARE(run.Start(), 0);
        run.main->show();
        QVERIFY(QTest::qWaitForWindowActive(run.main));
        QMenu* menu = run.Menu("mnuSimulation");
        QVERIFY(menu);
        const struct {
            const char* item;
            const char* shown;
        } cases[] = {{"mnuSimulateWithPC", "#topic-250"}, {"mnuSimulateWithPLC", "#topic-260"}, {nullptr, "#topic-10"}};
        for (const auto& c : cases) {
            menu->popup(run.main->mapToGlobal(QPoint(20, 20)));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            menu->setActiveAction(c.item ? run.Action(c.item) : nullptr);
            QTest::keyClick(menu, Qt::Key_F1);
            QVERIFY2(run.Shown().endsWith(c.shown), qPrintable(QString(c.item) + ": " + run.Shown()));
            menu->hide();
        }
        QVERIFY(run.responder.shown().empty());
    }

    void aTopicWithoutASectionIsSaidOnceAndTheContentsAreShown() {
        HelpRun run;
        QCOMPARE(run.Start(), 0);
        frmHelp::ShowTopic(gstrHelpFile, 9999);
        QCOMPARE(run.responder.shown().size(), size_t(1));
        QVERIFY(run.responder.lastText().find("topic 9999") != std::string::npos);
        QVERIFY(run.Shown().endsWith("/index.html"));
        frmHelp::ShowTopic(gstrHelpFile, 9999);
        QCOMPARE(run.responder.shown().size(), size_t(1));
    }

    // A topic near the end of its page (the error list, the outputs) as well as one at its top
    // shows its heading at the top of the view, as F1 opens it in a window just shown and in the
    // window already open.
    void aTopicsHeadingComesToTheTopOfTheView_data() {
        QTest::addColumn<int>("topic");
        for (int topic : {460, 50, 130, 10, 15, 280})
            QTest::newRow(qPrintable(QString("topic %1").arg(topic))) << topic;
    }
    void aTopicsHeadingComesToTheTopOfTheView() {
        QFETCH(int, topic);
        HelpRun run;
        QCOMPARE(run.Start(), 0);
        for (bool again : {false, true}) {
            if (again) frmHelp::ShowTopic(gstrHelpFile, 0);
            frmHelp::ShowTopic(gstrHelpFile, topic);
            frmHelp* help = run.Help();
            QVERIFY(help);
            QVERIFY(QTest::qWaitForWindowExposed(help));
            QVERIFY2(run.Shown().endsWith(QString("#topic-%1").arg(topic)), qPrintable(run.Shown()));
            const int line = help->browser()->fontMetrics().height();
            QTRY_VERIFY2(std::abs(HeadingTop(help, topic)) <= 2 * line,
                         qPrintable(QString("the heading stands %1 pixels below the top of the view (again: %2)")
                                        .arg(HeadingTop(help, topic))
                                        .arg(again)));
        }
    }

    // The page list holds the pages in the order of the contents page, and every title reads
    // whole in it.
    void thePageListFollowsTheContentsAndShowsWholeTitles() {
        HelpRun run;
        QCOMPARE(run.Start(), 0);
        run.Trigger("mnuHelpContents");
        frmHelp* help = run.Help();
        QVERIFY(help);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* list = help->findChild<QListWidget*>("lstPages");
        const std::string contents = ReadAll(QString(LUMORA_SOURCE_DIR) + "/help/index.html");
        const size_t lists = contents.find("<ul>");
        QVERIFY(lists != std::string::npos);
        // Where the contents first name a page in their lists (a page they do not name: after all).
        auto named = [&](const QString& file) {
            const size_t at = contents.find("href=\"" + file.toStdString(), lists);
            return at == std::string::npos ? contents.size() : at;
        };
        QVERIFY(list->count() > 5);
        QCOMPARE(list->item(0)->data(Qt::UserRole).toString(), QString("index.html"));
        QStringList order;
        for (int row = 1; row < list->count(); ++row) {
            const QString file = list->item(row)->data(Qt::UserRole).toString();
            order << file;
            if (row > 1) {
                const QString before = list->item(row - 1)->data(Qt::UserRole).toString();
                QVERIFY2(named(before) < named(file) || (named(before) == contents.size() && before < file),
                         qPrintable(order.join(", ")));
            }
        }
        for (int row = 0; row < list->count(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            QVERIFY2(list->sizeHintForIndex(index).width() <= list->viewport()->width(),
                     qPrintable(QString("\"%1\" needs %2 pixels, the list shows %3")
                                    .arg(list->item(row)->text())
                                    .arg(list->sizeHintForIndex(index).width())
                                    .arg(list->viewport()->width())));
        }
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    void theSearchListsThePagesThatHoldEveryWord() {
        HelpRun run;
        QCOMPARE(run.Start(), 0);
        run.Trigger("mnuHelpContents");
        frmHelp* help = run.Help();
        QVERIFY(help);
        auto* search = help->findChild<QLineEdit*>("txtSearch");
        auto* list = help->findChild<QListWidget*>("lstPages");
        const int all = list->count();
        QVERIFY(all > 5);
        search->setText("dialout baud");
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(list->count() >= 1 && list->count() < all);
        for (int i = 0; i < list->count(); ++i) {
            const auto found = help->pages().Search("dialout baud");
            QCOMPARE(list->item(i)->text(), found[i].title);
        }
        emit list->itemActivated(list->item(0));
        QVERIFY(help->browser()->toPlainText().contains("dialout"));
        search->setText("qqqzzzword");
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QString("Nothing found"));
        search->clear();
        QCOMPARE(list->count(), all);
    }
};

QTEST_MAIN(HelpTest)
#include "help_qtest.moc"
