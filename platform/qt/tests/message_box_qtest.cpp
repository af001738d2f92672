// The Qt message box: a box with a help topic has a Help button that opens the topic and
// leaves the box up for its real answer.
#include "platform/qt/qt_services.h"

#include "platform/qt/modal_testing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>

#include <memory>

using namespace lumora;

using lumora::testing::WhenMessageBox;
using lumora::testing::WhenReady;

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void helpButtonOpensTheTopicAndTheBoxStays() {
        FakeDesktop desktop;
        DesktopService* previous = SetDesktopService(&desktop);
        SetMessageHelpFile("/opt/lumora/RUROVIZIDER.oru");
        QtMessageService service;
        MessageRequest request{"The firmware is not supported.", MsgButtons::Ok, MsgIcon::Critical, "Lumora", 1, 15};
        // Help first; once the topic was asked for, the same box must be up again for OK. The
        // box lives only inside Show, so the second step looks at the desktop only while it does.
        auto shown = std::make_shared<QPointer<QMessageBox>>();
        WhenMessageBox([&desktop, shown](QMessageBox* box) {
            *shown = box;
            box->button(QMessageBox::Help)->click();
            WhenReady([&desktop, shown] { return !*shown || ((*shown)->isVisible() && !desktop.helpCalls.empty()); },
                      [shown] {
                          if (*shown) (*shown)->button(QMessageBox::Ok)->click();
                      });
        });
        const MsgAnswer answer = service.Show(request);
        SetDesktopService(previous);
        QCOMPARE(answer, MsgAnswer::Ok);
        QCOMPARE(desktop.helpCalls.size(), size_t{1});
        QCOMPARE(desktop.helpCalls[0].topic, 15);
        QCOMPARE(QString::fromStdString(desktop.helpCalls[0].file), QString("/opt/lumora/RUROVIZIDER.oru"));
    }

    void boxWithoutTopicHasNoHelpButton() {
        QtMessageService service;
        bool sawHelp = true;
        WhenMessageBox([&sawHelp](QMessageBox* box) {
            sawHelp = box->button(QMessageBox::Help) != nullptr;
            box->button(QMessageBox::Yes)->click();
        });
        QCOMPARE(service.Show({"Save?", MsgButtons::YesNo, MsgIcon::Question, "Lumora"}), MsgAnswer::Yes);
        QVERIFY(!sawHelp);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_qtest.moc"
