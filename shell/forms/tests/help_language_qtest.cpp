// The box that says the help pages are missing follows Options > Language like every other
// message: the language chosen while the program runs is the language of the next box.
#include "platform/qt/qt_services.h"
#include "shell/app_state.h"
#include "shell/forms/tests/shell_fixture.h"

using namespace lumora;
using namespace lumora::testing;

class HelpLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void theMissingHelpBoxFollowsTheLanguageMenu() {
        ShellRun run;
        run.WriteConfig(1, 0);
        run.Start();
        // The platform's own desktop, with no help pages beside the help file.
        QtDesktopService desktop;
        DesktopService* previous = SetDesktopService(&desktop);
        gstrHelpFile = run.Path("RUROVIZIDER.oru");
        struct Case {
            const char* item;
            const char* text;
        } cases[] = {
            {"mnuSpanish", "Las páginas de ayuda no están instaladas en este equipo.\r\n("},
            {"mnuPortugese", "As páginas de ajuda não estão instaladas neste computador.\r\n("},
            {"mnuPolish", "The help pages are not installed on this computer.\r\n("},
            {"mnuEnglish", "The help pages are not installed on this computer.\r\n("},
        };
        for (const Case& c : cases) {
            run.Trigger(c.item);
            run.responder.clear();
            run.Trigger("mnuHelpContents");
            QCOMPARE(run.responder.shown().size(), size_t(1));
            QVERIFY2(run.responder.lastText().rfind(c.text, 0) == 0, run.responder.lastText().c_str());
        }
        SetDesktopService(previous);
    }
};

LUMORA_QTEST_MAIN(HelpLanguageTest)
#include "help_language_qtest.moc"
