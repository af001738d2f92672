/*
 * Drives the error list window on its own, without a main window, against the global ladder
 * program. The tests write raw cells, run CheckProgram to collect the errors, then call Refresh to
 * bring them into the grid, in that order. Two further tests cover closing and the minimum size.
 */
#include "model/program_model.h"
#include "strings/string_table.h"
#include "simulation/checker.h"
#include "simulation/forms/error_form.h"

#include <QTableWidget>
#include <QtTest>

using namespace lumora;

class ErrorFormTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each test, so cells written by one test don't add errors to the next.
    void init() {
        ResetProgram();
        NewProgram();
        gintModel = 1;
    }

    void showsTheRowsOfTheCheck() {
        error_form form;
        QCOMPARE(form.objectName(), QString("error_form"));
        auto* grid = form.findChild<QTableWidget*>("gd1");
        QVERIFY(grid);
        QCOMPARE(grid->columnCount(), 5);
        QCOMPARE(grid->horizontalHeaderItem(2)->text(), QString::fromStdString(LoadText(4054)));
        QCOMPARE(grid->horizontalHeaderItem(4)->text(), QString::fromStdString(LoadText(4121)));
        QVERIFY(grid->isColumnHidden(0));
        CheckProgram();
        form.Refresh();
        QCOMPARE(grid->rowCount(), 0);
        // Q1 used as a contact on rung 3 without a coil.
        gintLadderCells[CellIndex(2, 0)] = kKindOutputQ;
        gintLadderCells[CellIndex(2, 1)] = 210;
        gintLadderCells[CellIndex(2, 2)] = 129;
        CheckProgram();
        form.Refresh();
        QVERIFY(grid->rowCount() >= 2);
        QCOMPARE(grid->item(0, 1)->text(), QString("Error"));
        // Rungs are shown counted from one with three digits, so cell row 2 reads 003.
        QCOMPARE(grid->item(0, 2)->text(), QString("003"));
    }

    void closingHidesAndKeepsTheRows() {
        error_form form;
        // Static so that the lambda can count without a capture; it is zeroed because it outlives
        // the call.
        static int hidden = 0;
        hidden = 0;
        form.onHidden = [] { ++hidden; };
        gintLadderCells[CellIndex(0, 2)] = 129;
        CheckProgram();
        form.Refresh();
        form.show();
        const int rows = form.gd1->rowCount();
        // With no rows, the comparison after reopening would prove nothing.
        QVERIFY(rows > 0);
        form.close();
        QVERIFY(!form.isVisible());
        QCOMPARE(hidden, 1);
        form.show();
        QCOMPARE(form.gd1->rowCount(), rows);
    }

    void smallSizesSnapBack() {
        error_form form;
        form.show();
        form.resize(10, 10);
        // Lets pending resize events run before the size is measured.
        QCoreApplication::processEvents();
        QVERIFY(form.width() >= 32);
        QVERIFY(form.height() >= 32);
    }
};

QTEST_MAIN(ErrorFormTest)
#include "error_form_qtest.moc"
