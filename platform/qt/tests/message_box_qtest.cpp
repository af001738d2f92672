// The Qt message box: a box with a help topic has a Help button that opens the topic and
// leaves the box up for its real answer.
#include "platform/qt/qt_services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using namespace lumora;

namespace {

// Presses the given standard button of the message box that is open when the timer fires.
void PressLater(QMessageBox::StandardButton which, int delayMs) {
    QTimer::singleShot(delayMs, [which] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                if (QAbstractButton* b = box->button(which)) b->click();
    });
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void helpButtonOpensTheTopicAndTheBoxStays() {
        FakeDesktop desktop;
        DesktopService* previous = SetDesktopService(&desktop);
        SetMessageHelpFile("/opt/lumora/RUROVIZIDER.oru");
        QtMessageService service;
        MessageRequest request{"The firmware is not supported.", MsgButtons::Ok, MsgIcon::Critical, "Lumora", 1, 15};
        PressLater(QMessageBox::Help, 50);
        PressLater(QMessageBox::Ok, 150);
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
        QTimer::singleShot(50, [&sawHelp] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    sawHelp = box->button(QMessageBox::Help) != nullptr;
                    box->button(QMessageBox::Yes)->click();
                }
        });
        QCOMPARE(service.Show({"Save?", MsgButtons::YesNo, MsgIcon::Question, "Lumora"}), MsgAnswer::Yes);
        QVERIFY(!sawHelp);
    }
};

QTEST_MAIN(MessageBoxTest)
#include "message_box_qtest.moc"
