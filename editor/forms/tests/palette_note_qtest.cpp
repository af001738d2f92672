// The palette's two notes (analog functions and Z keys) in the running program: shown whole,
// every line of the wrapped text inside the palette, in every language the table has.
#include "shell/forms/tests/shell_fixture.h"

#include "editor/forms/form2.h"
#include "editor/forms/register.h"

#include <QDir>

using namespace lumora;
using namespace lumora::testing;

class PaletteNoteTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterEditorWindows(); }

    void bothNotesAreShownWhole_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("key");
        for (int base : {0, 900, 1800, 2700})
            for (const char* key : {"Analog Functions", "Z Keys"})
                QTest::newRow(qPrintable(QString("%1 %2").arg(base).arg(key))) << base << QString(key);
    }
    void bothNotesAreShownWhole() {
        QFETCH(int, base);
        QFETCH(QString, key);
        ShellRun run;
        run.WriteConfig(1, static_cast<int16_t>(base));
        QCOMPARE(run.Start(), 0);
        run.main->resize(1024, 768);
        QApplication::processEvents();
        auto* palette = qobject_cast<Form2*>(run.main->Form2);
        QVERIFY(palette);
        QAction* button = palette->Button(key);
        QVERIFY(button && button->isEnabled());
        button->trigger();
        QApplication::processEvents();
        auto* note = palette->findChild<QLabel*>("lblNote");
        QVERIFY(note && note->isVisible());
        QVERIFY(!note->text().isEmpty());
        // The note area is an icon and the text beside it.
        auto* icon = palette->findChild<QLabel*>("picNote");
        QVERIFY(icon && icon->isVisible());
        QVERIFY(!icon->pixmap().isNull());
        QVERIFY(!icon->geometry().intersects(note->geometry()));
        QCOMPARE(icon->parentWidget(), note->parentWidget());
        QVERIFY(icon->parentWidget()->rect().contains(icon->geometry()));
        // The label is as tall as its wrapped text needs, and nothing of it is cut away by the
        QVERIFY2(note->height() >= note->heightForWidth(note->width()), qPrintable(note->text()));
        // widgets it lies in, up to the main window's workspace.
        for (QWidget* w = note->parentWidget(); w && w != run.main; w = w->parentWidget()) {
            const QRect area(note->mapTo(w, QPoint(0, 0)), note->size());
            QVERIFY2(w->rect().contains(area), qPrintable(w->objectName() + " " + w->metaObject()->className()));
        }
        // Another category hides the whole note area.
        QAction* inputs = palette->Button("Inputs");
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/editor-screens";
        QDir().mkpath(dir);
        const QString name = QString("/palette_note_%1_%2.png").arg(base).arg(key.left(1));
        QVERIFY(palette->grab().save(dir + name));
        inputs->trigger();
        QApplication::processEvents();
        QVERIFY(!note->isVisible());
        QVERIFY(!icon->isVisible());
    }
};

QTEST_MAIN(PaletteNoteTest)
#include "palette_note_qtest.moc"
