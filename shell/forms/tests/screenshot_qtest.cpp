// Pictures of the windows for a person to look at: the main window with its File menu in each
// of the four languages, and the splash, About, model and What's New windows, written as PNG
// files into <build>/screenshots/.
#include "shell/forms/tests/shell_fixture.h"

#include "shell/forms/about_form.h"
#include "shell/forms/config_form.h"
#include "shell/forms/opening_form.h"
#include "shell/forms/frm_whats_new.h"

#include <QDir>
#include <QMenuBar>
#include <QPixmap>

using namespace lumora;
using namespace lumora::testing;

namespace {
// Renders widgets to PNG files, failing when a picture is empty or cannot be written. The language
// test starts a whole shell for each row, checks the File caption, and then pictures the window
// and two of its menus. The smaller windows are built directly, without a ShellRun, so that test
// sets the edition and language globals itself. Pictures go below LUMORA_BUILD_DIR, or below the
// current directory when that is unset, and the folder is made on demand.
QString Folder() {
    const QByteArray build = qgetenv("LUMORA_BUILD_DIR");
    const QString folder = (build.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(build)) + "/screenshots";
    QDir().mkpath(folder);
    return folder;
}

// A failing QVERIFY returns from this helper only: the test is marked as failed, but the caller
// goes on to its next picture.
void Save(QWidget* w, const QString& name) {
    const QPixmap picture = w->grab();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.save(Folder() + "/" + name + ".png"));
}
}  // namespace

class ScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void mainWindowInEachLanguage_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("english") << 0 << "english"
                                 << "&File";
        QTest::newRow("portuguese") << 900 << "portuguese"
                                    << "&Arquivo";
        QTest::newRow("polish") << 1800 << "polish"
                                << "Plik";
        QTest::newRow("spanish") << 2700 << "spanish"
                                 << "&Archivo";
    }

    void mainWindowInEachLanguage() {
        QFETCH(int, base);
        QFETCH(QString, name);
        QFETCH(QString, file);
        ShellRun run;
        run.WriteConfig(1, static_cast<int16_t>(base));
        QCOMPARE(run.Start(), 0);
        run.main->resize(1024, 700);
        // Checked before the first picture, so a row that came up in the wrong language stops here
        // and writes no file under that language's name.
        QCOMPARE(run.Menu("mnuFile")->title(), file);
        // Lets the pending resize and paint events run before the window is grabbed.
        QTest::qWait(50);
        Save(run.main, "main-" + name);
        // The File and Options menus open below the menu bar, pictured on their own.
        for (const char* menuName : {"mnuFile", "mnuOptionS"}) {
            QMenu* menu = run.Menu(menuName);
            // popup returns at once, where exec would block until the menu closed. The point is
            // the lower left corner of the menu bar, turned into screen coordinates.
            menu->popup(run.main->mapToGlobal(QPoint(0, run.main->menuBar()->height())));
            QTest::qWait(30);
            Save(menu, QString("menu-") + menuName + "-" + name);
            menu->hide();
        }
    }

    void smallerWindows() {
        SelectEdition(Edition::Telvik);
        // ShellRun resets the language when it is constructed, not when it is destroyed, so
        // without this line the windows could come up in the Spanish of the last row.
        gintLanguageBase = 0;
        // Declared before the splash that receives it, so it is destroyed after the splash.
        QWidget main;
        opening_form splash(&main);
        splash.show();
        Save(&splash, "splash");
        splash.CloseSplash();
        about_form about;
        about.show();
        Save(&about, "about");
        config_form model;
        model.show();
        Save(&model, "config_form");
        frmWhatsNew whatsNew;
        whatsNew.show();
        Save(&whatsNew, "whats_new");
    }
};

LUMORA_QTEST_MAIN(ScreenshotTest)
#include "screenshot_qtest.moc"
