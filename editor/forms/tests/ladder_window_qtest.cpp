// The ladder window and the palette driven by their control names under the offscreen
// platform: placing elements with the mouse, a parallel branch, cutting and pasting a rung
// with undo and redo, Find, and pictures of a small program in the three notations.
#include "editions/series.h"
#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/tests/ladder_fixture.h"
#include "editor/forms/form2.h"
#include "editor/forms/frm_find.h"
#include "editor/forms/register.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/testing/program_builder.h"
#include "model/undo.h"
#include "platform/message_box.h"
#include "shell/edit_commands.h"
#include "widgets/registry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace lumora;
using lumora::testing::Cell;

namespace {
QColor ToQColor(Colour c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
}  // namespace

class LadderWindowTest : public QObject {
    Q_OBJECT

private:
    testing::LadderWindowFixture windows;
    Form1* form1 = nullptr;
    Form2* form2 = nullptr;

    template <typename T>
    T* Find(QWidget* parent, const QString& name) {
        T* w = parent->findChild<T*>(name);
        if (!w) qFatal("no control %s", qPrintable(name));
        return w;
    }

    void ChooseRow(int row) {
        QTest::mouseClick(Find<QWidget>(form2, QString("lblElement_%1").arg(row)), Qt::LeftButton);
    }
    void Category(const QString& key) { form2->Button(key)->trigger(); }
    void PressCell(const QString& name, QPoint at = {}) {
        QWidget* w = Find<QWidget>(form1, name);
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
    }
    QString ScreenFolder() {
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/editor-screens";
        QDir().mkpath(dir);
        return dir;
    }

private slots:
    void initTestCase() {
        QVERIFY(windows.SetUp({Edition::Telvik, false, true}));
        form1 = windows.form1;
        form2 = windows.form2;
    }

    void cleanupTestCase() { windows.TearDown(); }

    void placesI1I2AndQ1WithTheMouse() {
        QCOMPARE(form2->Button("Inputs")->isChecked(), true);
        ChooseRow(0);
        QCOMPARE(gintPaletteRow, int16_t(0));
        QCOMPARE(gintPaletteCode, int16_t(73));
        PressCell("Pict_contact_0");
        QCOMPARE(Cell(0, 0), int16_t(73));
        QCOMPARE(Cell(0, 1), int16_t(210));
        QCOMPARE(gintPaletteRow, int16_t(kNoPaletteRow));
        ChooseRow(1);
        PressCell("Pict_contact_1");
        QCOMPARE(Cell(0, 3), int16_t(73));
        QCOMPARE(Cell(0, 4), int16_t(211));
        QCOMPARE(Cell(0, 2), int16_t(133));
        Category("Relay Outputs");
        ChooseRow(0);
        PressCell("Pict_coil_0");
        QCOMPARE(Cell(0, 10), int16_t(81));
        QCOMPARE(Cell(0, 9), int16_t(148));
        QCOMPARE(Cell(0, 6), int16_t(133));  // the automatic joining link
        QCOMPARE(Cell(0, 8), int16_t(133));
        QCOMPARE(Find<QLabel>(form1, "lblElement_1")->text(), QString("I2"));
        QVERIFY(Find<QLabel>(form1, "lblOPElement_0")->isVisible());
        QCOMPARE(Find<QLabel>(form1, "lblOPElement_0")->text(), QString("Q1"));
        QVERIFY(gblnModified);
        // The coil cell carries the selection colour after the placement.
        QCOMPARE(CellBackColour(kSelCoil, 0), kSelectionColour);
        // The palette's check mark follows the edit.
        QCOMPARE(Find<QLabel>(form2, "CheckMark_0")->property("Checked").toBool(), true);
    }

    // The window stays between 480 twips and its limits: at most 9920 twips high and no wider
    // than its cells, comment column and vertical bar, with no strip between grid and bar.
    void windowKeepsItsLimitsAndHugsItsCells() {
        QWidget* picture4 = Find<QWidget>(form1, "Picture4");
        QWidget* comments = Find<QWidget>(form1, "Text1_0");
        QWidget* vscroll = Find<QWidget>(form1, "VScroll1");
        const int gridRight = comments->mapTo(form1, QPoint(comments->width(), 0)).x();
        QCOMPARE(picture4->x() + picture4->width(), gridRight);
        const struct {
            QSize asked, expected;
        } cases[] = {
            {{2000, 2000}, {gridRight + vscroll->width(), 9920 / 15}},
            {{10, 10}, {480 / 15, 480 / 15}},
            {{600, 400}, {600, 400}},
        };
        for (const auto& c : cases) {
            form1->resize(c.asked);
            QCOMPARE(form1->size(), c.expected);
        }
        form1->resize(2000, 540);
        QCOMPARE(vscroll->x(), gridRight);
        QVERIFY(!Find<QWidget>(form1, "HScroll1")->isVisible());
        form1->resize(1000, 540);
    }

    void drawsAParallelBranch() {
        Category("Inputs");
        ChooseRow(2);
        PressCell("Pict_contact_3");  // I3 in the first position of rung 2
        QCOMPARE(Cell(1, 0), int16_t(73));
        QCOMPARE(Cell(1, 1), int16_t(212));
        // A release low in the middle of rung 1's first connection draws the wire down.
        QWidget* wire = Find<QWidget>(form1, "Pict_connect_0");
        QTest::mouseClick(wire, Qt::LeftButton, {}, QPoint(wire->width() / 2, wire->height() * 3 / 4));
        QVERIFY(Cell(0, 2) & kWireDown);
        QVERIFY(Cell(1, 2) & kWireUp);
        // The cursor over the middle band of a connection shows the wire to draw.
        QTest::mouseMove(wire, QPoint(wire->width() / 2, 4));
        QCOMPARE(wire->property("CursorKey").toString(), QString("Vertical Line"));
        // A press in the middle of an empty second position toggles a joining link.
        PressCell("Pict_contact_4", QPoint(Find<QWidget>(form1, "Pict_contact_4")->width() / 2,
                                           Find<QWidget>(form1, "Pict_contact_4")->height() / 2));
        QCOMPARE(Cell(1, 3), int16_t(133));
        PressCell("Pict_contact_4", QPoint(Find<QWidget>(form1, "Pict_contact_4")->width() / 2,
                                           Find<QWidget>(form1, "Pict_contact_4")->height() / 2));
        QCOMPARE(Cell(1, 3), int16_t(128));
    }

    // A joining link placed or removed by a click is drawn at once: the window's picture of the
    // cell shows the line after the first click and no line after the second (the wires of the
    // connections beside it stay, as the removal leaves them).
    void aJoiningLinkClickedAwayIsNoLongerDrawn() {
        QWidget* cell = Find<QWidget>(form1, "Pict_contact_7");
        QWidget* elsewhere = Find<QWidget>(form1, "Pict_contact_27");
        const QPoint middle(cell->width() / 2, cell->height() / 2);
        auto blueAcross = [&] {
            const QImage picture = form1->grab().toImage();
            int blue = 0;
            for (int x = 4; x < cell->width() - 4; ++x) {
                const QPoint at = cell->mapTo(form1, QPoint(x, middle.y()));
                for (int dy = -2; dy <= 2; ++dy)
                    if (picture.pixelColor(at.x(), at.y() + dy) == ToQColor(glngLineColour)) {
                        ++blue;
                        break;
                    }
            }
            return blue;
        };
        QCOMPARE(Cell(2, 3), int16_t(kEmptyCell));
        for (bool selectedAfter : {false, true}) {
            PressCell("Pict_contact_7", middle);
            QCOMPARE(Cell(2, 3), int16_t(kJoiningLink));
            if (!selectedAfter) PressCell("Pict_contact_27", QPoint(3, 3));
            QVERIFY(blueAcross() > cell->width() / 2);
            PressCell("Pict_contact_7", middle);
            QCOMPARE(Cell(2, 3), int16_t(kEmptyCell));
            if (!selectedAfter) QTest::mouseClick(elsewhere, Qt::LeftButton, {}, QPoint(3, 3));
            QCOMPARE(blueAcross(), 0);
        }
        QVERIFY(Cell(2, 2) & kWireRight);
    }

    void cutsAndPastesARungWithUndoAndRedo() {
        const std::vector<int16_t> rung1(gintLadderCells, gintLadderCells + 12);
        QTest::mouseClick(Find<QPushButton>(form1, "Command2_0"), Qt::LeftButton);
        QCOMPARE(intMarkedRung, int16_t(0));
        QVERIFY(Find<QPushButton>(form1, "Command2_0")->isChecked());
        for (int c = 0; c < 3; ++c) QCOMPARE(CellBackColour(kSelContact, c), kSelectionColour);
        QVERIFY(RunCommand(Command::mnuEditCut));
        QCOMPARE(Cell(0, 0), int16_t(73));
        QCOMPARE(Cell(0, 1), int16_t(212));  // rung 2 moved up
        QCOMPARE(Cell(0, 10), int16_t(128));
        QTest::mouseClick(Find<QPushButton>(form1, "Command2_2"), Qt::LeftButton);
        QCOMPARE(intMarkedRung, int16_t(2));
        QVERIFY(RunCommand(Command::mnuEditPaste));
        for (int c = 0; c < 12; ++c) QCOMPARE(Cell(2, c), rung1[c]);
        QVERIFY(!Find<QPushButton>(form1, "Command2_2")->isChecked());  // released after the paste
        PerformUndo();
        QCOMPARE(Cell(2, 10), int16_t(128));
        QCOMPARE(Cell(0, 1), int16_t(212));
        PerformRedo();
        QCOMPARE(Cell(2, 10), int16_t(81));
        QCOMPARE(Cell(2, 0), int16_t(73));
        QVERIFY(windows.boxes->shown().empty());
    }

    void findsAnElement() {
        frmFind* find = frmFind::ShowFind(nullptr);
        QVERIFY(find);
        auto* category = Find<QComboBox>(find, "cmbFind");
        category->setCurrentText("Q");
        Find<QLineEdit>(find, "txtFindVal")->setText("1");
        auto* button = Find<QPushButton>(find, "btnFind");
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(gintCurrentCell[0], int16_t(2 * 12 + 10));
        QCOMPARE(gintSelectedColumn, int16_t(kSelCoil));
        QCOMPARE(button->property("Tag").toString(), QString("4129"));
        QTest::mouseClick(button, Qt::LeftButton);  // the only occurrence: back at the first
        QVERIFY(windows.boxes->anyContains("searched the whole document"));
        QCOMPARE(button->property("Tag").toString(), QString("4128"));
        QTest::keyClick(find, Qt::Key_Escape);  // Esc unloads the window like Cancel
        QTRY_VERIFY(!frmFind::Instance());
        QCOMPARE(gintSelectedColumn, int16_t(kSelCoil));  // the found cell keeps the selection
    }

    void wheelAndKeysScroll() {
        QWheelEvent down(QPointF(50, 50), form1->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form1, &down);
        QCOMPARE(gintTopRung, int16_t(1));
        QCOMPARE(Find<QScrollBar>(form1, "VScroll1")->value(), 1);
        QCOMPARE(Find<QPushButton>(form1, "Command2_0")->text(), QString("02"));
        QTest::keyClick(Find<QWidget>(form1, "Pict_coil_0"), Qt::Key_PageDown);
        QCOMPARE(gintTopRung, int16_t(11));
        Find<QScrollBar>(form1, "VScroll1")->setValue(0);
        QCOMPARE(gintTopRung, int16_t(0));
    }

    void rungCommentBoxStoresWhatIsTyped() {
        auto* box = Find<QWidget>(form1, "Text1_3");
        box->setFocus();
        QTest::keyClicks(box, "Pump, 2");
        QCOMPARE(QString::fromStdString(gstrRungComments[3]), QString("Pump 2"));
        form1->setFocus();
    }

    // PELION coils: the mode picture and the element name side by side in the middle of the
    // cell, the name starting where the picture ends, and the wire hidden under the picture
    // (it runs only in the cell's colour there), selected or not.
    void pelionCoilShowsItsModePictureBesideTheName() {
        ResetProgram();
        gintLadderCells[9] = kCoilContactor;
        gintLadderCells[10] = kKindOutputQ;
        gintLadderCells[11] = 210;
        gintLadderCells[21] = kCoilLevel;
        gintLadderCells[22] = kKindRelayM;
        gintLadderCells[23] = 225;
        gintDrawingNotation = kNotationPelion;
        RefreshLadderView(0);
        DeselectPresentCell();
        SelectCell(kSelCoil, 1);
        QApplication::processEvents();
        for (int slot = 0; slot < 2; ++slot) {
            QWidget* cell = form1->findChild<QWidget*>(QString("Pict_coil_%1").arg(slot));
            QLabel* mode = form1->findChild<QLabel*>(QString("Pict_coil1_%1").arg(slot));
            QLabel* name = form1->findChild<QLabel*>(QString("lblOPElement_%1").arg(slot));
            QVERIFY(mode->isVisible() && name->isVisible());
            QCOMPARE(name->text(), QString(slot == 0 ? "Q1" : "M16"));
            QCOMPARE(name->x(), mode->x() + mode->width());
            QCOMPARE(mode->x(), (cell->width() - (name->width() + mode->width())) / 2);
            const QImage image = cell->grab().toImage();
            const QColor wire = ToQColor(glngLineColour);
            const QColor back = ToQColor(CellBackColour(kSelCoil, slot));
            const int y = cell->height() / 2;
            QCOMPARE(image.pixelColor(2, y), wire);                  // the wire left of the symbol
            QCOMPARE(image.pixelColor(cell->width() - 3, y), wire);  // and right of it
            for (int x = mode->x() + 2; x < mode->x() + mode->width() - 2; ++x)
                QVERIFY2(image.pixelColor(x, y) != wire, qPrintable(QString("wire at x=%1").arg(x)));
            QCOMPARE(image.pixelColor(mode->x() + 1, mode->y() + 2), back);
            // The whole name fits its label and the wire stays out of it.
            const int textLeft = name->x() + name->indent();
            const int textWidth = name->fontMetrics().horizontalAdvance(name->text());
            QVERIFY(name->indent() + textWidth <= name->width());
            for (int x = mode->x() + mode->width(); x < textLeft + textWidth; ++x)
                QVERIFY2(image.pixelColor(x, y) != wire, qPrintable(QString("wire in the name at x=%1").arg(x)));
            QVERIFY(image.save(ScreenFolder() + QString("/coil_pelion_%1.png").arg(slot)));
        }
        gintDrawingNotation = kNotationElectrical;
    }

    void writesPicturesOfTheThreeNotations() {
        // A small program: a parallel branch, a timer, a counter coil and a comment.
        ResetProgram();
        gintLadderCells[0] = 73;
        gintLadderCells[1] = 210;
        gintLadderCells[2] = 128 + 1 + 4 + 8;
        gintLadderCells[3] = 99;
        gintLadderCells[4] = 211;
        gintLadderCells[5] = 133;
        gintLadderCells[6] = 84;
        gintLadderCells[7] = 210;
        gintLadderCells[8] = 133;
        gintLadderCells[9] = 148;
        gintLadderCells[10] = 81;
        gintLadderCells[11] = 210;
        gintLadderCells[12] = 77;
        gintLadderCells[13] = 211;
        gintLadderCells[14] = 128 + 1 + 2;
        gintLadderCells[24] = 156;
        gintLadderCells[25] = 212;
        gintLadderCells[26] = 133;
        gintLadderCells[27] = 133;
        gintLadderCells[28] = 133;
        gintLadderCells[29] = 133;
        gintLadderCells[30] = 133;
        gintLadderCells[31] = 133;
        gintLadderCells[32] = 133;
        gintLadderCells[33] = 67;
        gintLadderCells[34] = 67;
        gintLadderCells[35] = 210;
        gstrInputComments[0] = "Start";
        gstrOutputComments[0] = "Motor";
        gstrRungComments[0] = "Motor start with hold";
        const char* names[3] = {"pelion", "plc", "electrical"};
        for (int16_t n = 0; n < 3; ++n) {
            gintDrawingNotation = n;
            RefreshLadderView(0);
            QApplication::processEvents();
            const QString file = ScreenFolder() + QString("/ladder_%1.png").arg(names[n]);
            QVERIFY(form1->grab().save(file));
        }
        gintDrawingNotation = kNotationElectrical;
        RefreshLadderView(0);
        DeselectPresentCell();
        SelectCell(kSelContact, 1);
        QApplication::processEvents();
        QCOMPARE(CellBackColour(kSelContact, 1), kSelectionColour);
        QVERIFY(form1->grab().save(ScreenFolder() + "/ladder_selected.png"));
        ShowPaletteCategory(0);
        QVERIFY(form2->grab().save(ScreenFolder() + "/palette_inputs.png"));
    }
};

QTEST_MAIN(LadderWindowTest)
#include "ladder_window_qtest.moc"
