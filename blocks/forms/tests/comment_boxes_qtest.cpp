// Every comment box of the program holds to one rule, typed in the real boxes: a rung comment
// box counts a line break two, as the project file does, so a rung comment near its length with
// line breaks is stored and read back whole; the element comment boxes (the palette's rows, the
// Comments window and a block dialog) refuse and limit the same way and store what they show.
#include "blocks/forms/tests/blocks_fixture.h"
#include "editor/forms/comment_box.h"
#include "editor/forms/form2.h"
#include "editor/palette.h"
#include "model/comment_rule.h"
#include "model/project_file.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace lumora;
using namespace lumora::testing;

namespace {

// Types `text` into `box` key by key, as the keyboard does (characters outside Latin-1 too).
void TypeKeys(QWidget* box, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

enum Box { Palette, AllComments, TimerDialog };
const char* const kBoxNames[] = {"palette row", "Comments window", "timer dialog"};

}  // namespace

class CommentBoxesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<BlockWindows> w;
    Form2* palette = nullptr;

    QPlainTextEdit* RungBox() { return Child<QPlainTextEdit>(w->form1, "Text1_0"); }
    static QString Shown(QPlainTextEdit* box) { return StoredCommentText(box->toPlainText()); }

    // Types `keys` at the end of the comment of timer T1 in the given box, stores it as that box
    // stores, and gives what the box showed after the typing.
    QString TypeIntoTimerComment(int which, const QString& keys) {
        QString shown;
        if (which == Palette) {
            ShowPaletteCategory(PaletteCategoryOfKey("Timers"));
            auto* box = Child<QLineEdit>(palette, "Text1_0");
            box->end(false);
            TypeKeys(box, keys);
            shown = box->text();
        } else if (which == AllComments) {
            bool seen = false;
            WhenModal(
                "frmAllComments",
                [&](QWidget* d) {
                    auto* tabs = Child<QTabBar>(d, "tabComments");
                    for (int i = 0; i < tabs->count(); ++i)
                        if (tabs->tabData(i).toString() == "Timers") tabs->setCurrentIndex(i);
                    Child<QTableWidget>(d, "grdComment")->setCurrentCell(1, 1);
                    auto* box = Child<QLineEdit>(d, "txtComment");
                    QVERIFY(box->isVisible());
                    box->end(false);
                    TypeKeys(box, keys);
                    shown = box->text();
                    Child<QPushButton>(d, "OKButton")->click();
                },
                &seen);
            w->main->mnuViewComments->trigger();
            if (!seen) QTest::qFail("the Comments window was not shown", __FILE__, __LINE__);
        } else {
            bool seen = false;
            WhenModal(
                "timer_form",
                [&](QWidget* d) {
                    auto* box = Child<QLineEdit>(d, "Text2");
                    box->end(false);
                    TypeKeys(box, keys);
                    shown = box->text();
                    Child<QPushButton>(d, "Command3")->click();
                },
                &seen);
            w->DoubleClick("Pict_contact_0");
            if (!seen) QTest::qFail("the timer dialog was not shown", __FILE__, __LINE__);
        }
        return shown;
    }

private slots:
    void initTestCase() {
        w = std::make_unique<BlockWindows>();
        palette = new Form2;
        palette->Load();
        palette->show();
        QVERIFY(QTest::qWaitForWindowExposed(palette));
    }
    void cleanupTestCase() {
        delete palette;
        w.reset();
    }
    void init() {
        w->Fresh();
        PutContact(0, 0, kKindTimerT, 1);
        w->Redraw();
    }

    // Five lines typed with Enter and a sixth up to the length: the box takes what the file
    // keeps (each line break two characters) and refuses the key past it, at the end or in the
    // middle; saved and read again, the comment comes back whole.
    void aRungCommentNearItsLengthWithLineBreaksIsReadBackWhole() {
        QPlainTextEdit* box = RungBox();
        box->setFocus();
        QString expected;
        for (int line = 0; line < 5; ++line) {
            QTest::keyClicks(box, QString(98, 'w'));
            QTest::keyClick(box, Qt::Key_Return);
            expected += QString(98, 'w') + "\r\n";
        }
        QTest::keyClicks(box, QString(99, 'z'));
        expected += QString(99, 'z');
        QCOMPARE(CommentCharacters(expected.toStdString()), kRungCommentLength - 1);
        QTest::keyClick(box, Qt::Key_Return);  // a line break would make it one too long
        QTest::keyClicks(box, "zy");           // the z fills it, the y is refused
        expected += "z";
        QCOMPARE(QString::fromStdString(gstrRungComments[0]), expected);
        QCOMPARE(Shown(box), expected);
        // A key typed at the start is refused too: the end of the comment stays.
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(box, "A");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QString::fromStdString(gstrRungComments[0]), expected);
        QCOMPARE(Shown(box), expected);
        // Backspace still takes a character away, and the one it freed can be typed again.
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, "q");
        expected.back() = 'q';
        QCOMPARE(QString::fromStdString(gstrRungComments[0]), expected);
        w->form1->setFocus();

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const std::string path = QDir(folder.path()).filePath("long.lx4").toStdString();
        QVERIFY(WriteProgramFile(path));
        NewProgram();
        QCOMPARE(QString::fromStdString(gstrRungComments[0]), QString());
        w->boxes.clear();
        QVERIFY(ReadProgramFile(path));
        QCOMPARE(QString::fromStdString(w->boxes.lastText()), QString());  // nothing was cut
        QCOMPARE(QString::fromStdString(gstrRungComments[0]), expected);
        w->Redraw();
        QCOMPARE(Shown(RungBox()), expected);
    }

    void everyElementCommentBoxHoldsToTheSameRule_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        const QString length(kElementCommentLength, 'x');
        const struct {
            const char* name;
            QString stored, keys, result;
        } rows[] = {
            {"refused keys", "", "a,b&c", "abc"},
            {"length", "", length + "yyy", length},
            {"refused characters of the stored comment stay", "Hand, Auto & Test", " 2", "Hand, Auto & Test 2"},
            {"a character a project file cannot hold", "", QString("Pompa ") + QChar(0x0142) + "x", "Pompa x"},
        };
        for (int box : {Palette, AllComments, TimerDialog})
            for (const auto& r : rows)
                QTest::addRow("%s: %s", kBoxNames[box], r.name) << box << r.stored << r.keys << r.result;
    }
    void everyElementCommentBoxHoldsToTheSameRule() {
        QFETCH(int, box);
        QFETCH(QString, stored);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        gstrTimerComments[0] = stored.toStdString();
        const QString shown = TypeIntoTimerComment(box, keys);
        QCOMPARE(shown, result);
        QCOMPARE(QString::fromStdString(gstrTimerComments[0]), result);
        QVERIFY(gblnModified);
    }
};

QTEST_MAIN(CommentBoxesTest)
#include "comment_boxes_qtest.moc"
