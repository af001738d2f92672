// The standard buttons of a real message box in the language of Config.ini: Qt's own
// catalogue of that language is installed at start-up.
#include "shell/forms/tests/shell_fixture.h"

#include "platform/qt/qt_services.h"
#include "shell/forms/qt_translations.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>

using namespace lumora;
using namespace lumora::testing;

// Each row pairs a language base with the captions expected for it. The test writes the base to
// Config.ini, starts the shell, and then shows a box through its own QtMessageService instead of
// the fixture's responder. A hook registered beforehand collects the button texts, saves a picture
// and clicks No, which lets Show return. The captions are judged only after the run has ended and
// the translations are back at base 0.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void standardButtonsInTheChosenLanguage_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("English") << 0 << "&Yes"
                                 << "&No"
                                 << "Cancel";
        QTest::newRow("Portuguese") << 900 << "&Sim"
                                    << "&N\u00e3o"
                                    << "Cancelar";
        QTest::newRow("Polish") << 1800 << "&Tak"
                                << "&Nie"
                                << "Anuluj";
        // Spanish shares "&No" with English and "Cancelar" with Portuguese, so its yes caption is
        // the one that tells it apart from both.
        QTest::newRow("Spanish") << 2700 << "&S\u00ed"
                                 << "&No"
                                 << "Cancelar";
    }
    void standardButtonsInTheChosenLanguage() {
        QFETCH(int, base);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, cancel);
        // Lives outside the block because the hook fills it by reference and the checks read it
        // after the run is gone.
        QStringList shown;
        {
            ShellRun run;
            run.WriteConfig(1, static_cast<int16_t>(base));
            QCOMPARE(run.Start(), 0);
            QCOMPARE(gintLanguageBase, int16_t(base));
            // A real box, through the program's message service, answered No.
            QtMessageService real;
            const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/shell-screens";
            QDir().mkpath(dir);
            // Must be registered before Show, which gives its answer only once a button has been
            // clicked.
            WhenMessageBox([&](QMessageBox* box) {
                for (QAbstractButton* b : box->buttons()) shown << b->text();
                box->grab().save(dir + QString("/message_box_%1.png").arg(base));
                if (QAbstractButton* b = box->button(QMessageBox::No)) b->click();
            });
            MessageRequest request;
            request.text = "Do you want to save the changes you made?";
            request.title = "Lumora";
            request.buttons = MsgButtons::YesNoCancel;
            QCOMPARE(real.Show(request), MsgAnswer::No);
        }
        // Comes before the caption checks because a failing QVERIFY2 returns from the function at
        // once and would leave this row's language loaded for the next one.
        LoadQtTranslations(0);
        // QStringList::contains compares whole entries, mnemonic ampersand included, and ignores
        // the order of the buttons in the box.
        QVERIFY2(shown.contains(yes), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains(no), qPrintable(shown.join('|')));
        QVERIFY2(shown.contains(cancel), qPrintable(shown.join('|')));
    }
};

LUMORA_QTEST_MAIN(QtTranslationsTest)
#include "qt_translations_qtest.moc"
