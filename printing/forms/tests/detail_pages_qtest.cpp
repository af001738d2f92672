// Program In Detail's page selection and its failures in the running program: the Print Pages
// dialog's boxes and buttons by the last used rung, a single chosen page, nothing chosen, Cancel,
// and a PDF file that cannot be written, no printer or nothing to print: the ladder window's
// editing layout is the same afterwards every time.
#include "shell/forms/tests/shell_fixture.h"

#include "cellmenu/forms/cell_menu_window.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "platform/durable_file.h"
#include "printing/forms/print_pages_form.h"
#include "printing/forms/printer_adapter.h"
#include "printing/forms/register.h"
#include "printing/forms/tests/print_fixture.h"
#include "simulation/forms/register.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPicture>
#include <QPlainTextEdit>
#include <QScreen>
#include <cerrno>
#include <cstring>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QToolBar>

using namespace lumora;
using namespace lumora::testing;

namespace {
// Inside the main window a child form sits in a QMdiSubWindow, which is what moves and hides; a
// form without one, or nullptr, is returned as it is.
QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }
}  // namespace

class DetailPagesTest : public QObject {
    Q_OBJECT

    Form1* ladder = nullptr;
    // The ladder's place before the command, which the command has to give back.
    QRect frame;

    // Starts the program with rungs 1 to lastRung in use, which makes lastRung / 10 pages, rounded
    // up. False when the start fails or there is no ladder window.
    bool Start(ShellRun& run, int lastRung) {
        run.WriteConfig(1, 0);
        if (run.Start() != 0) return false;
        run.main->resize(1280, 900);
        run.main->ArrangeChildWindows();
        for (int r = 0; r < lastRung; ++r) {
            // The two cells make the rung count as used, and the comment carries the rung's
            // number, so the text of a PDF tells which rungs were printed.
            gintLadderCells[CellIndex(r, 0)] = kKindInputI;
            gintLadderCells[CellIndex(r, 1)] = kNumberBase;
            gstrRungComments[r] = "Rung " + std::to_string(r + 1) + " comment";
        }
        RefreshLadderView(-1);
        ladder = qobject_cast<Form1*>(run.main->Form1);
        // Any rung but the first will do: a layout that came back scrolled to the top would then
        // be noticed.
        SetTopRung(5);
        frame = FrameOf(ladder)->geometry();
        return ladder != nullptr;
    }

    // The editing layout as it was before the command.
    void VerifyEditingLayout(ShellRun& run) {
        // A failed check here leaves only this helper: the test is marked as failed, but its
        // caller goes on.
        QCOMPARE(gintTopRung, int16_t(5));
        // These two belong to the print layout and must be gone again, while the scroll bar, the
        // toolbar and the second window must be back.
        QVERIFY(ladder->Picture1->isHidden());
        QVERIFY(ladder->lblPLCModel->isHidden());
        QVERIFY(ladder->VScroll1->isVisible());
        QVERIFY(!ladder->Picture4->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(FrameOf(ladder)->geometry(), frame);
        QVERIFY(run.main->toolbarMain->isVisible());
        QVERIFY(FrameOf(run.main->Form2)->isVisible());
        QCOMPARE(glngConnectionBackColour, kConnectionBackColour);
        QVERIFY(!gblnPrintingLadder);
    }

private slots:
    void initTestCase() {
        RegisterEditorWindows();
        RegisterCellMenuWindows();
        RegisterSimulationWindows();
        RegisterPrintingWindows();
        // Has to come before the first print, because the module is loaded once and then kept.
        SetPrintModuleFolder(LUMORA_PRINT_MODULE_DIR);
    }

    void theDialogOffersThePagesOfTheUsedRungsAndPrintsTheChosenOne() {
        ShellRun run;
        // 31 used rungs need four pages, the last of them with a single rung.
        QVERIFY(Start(run, 31));
        const QString pdf = Q(run.Path("page3.pdf"));
        // Must live until the command has returned, since its destructor brings back the real
        // print dialog.
        ScriptedPrintDialog dialog(pdf);
        bool seen = false;
        // Set up before the command is triggered, because the dialog runs inside the command; seen
        // later proves that it really came up.
        WhenModal("print_pages_form", [&](QWidget* d) {
            seen = true;
            auto* form = qobject_cast<print_pages_form*>(d);
            QCOMPARE(gintPrintPageCount, int16_t(4));
            for (int k = 0; k < 25; ++k) {
                QCOMPARE(form->Check1[k]->isEnabled(), k < 4);
                QCOMPARE(form->Check1[k]->isChecked(), k < 4);
            }
            QCOMPARE(form->Check1[0]->text(), QString("Page -1  (Lines 1 to 10)"));
            QCOMPARE(form->Check1[4]->text(), QString("Page -5 (Lines 41 to 50)"));
            QCOMPARE(form->Check1[24]->text(), QString("Page -25  (Lines 241 to 250)"));
            QCOMPARE(form->windowTitle(), QString("Print Pages"));
            // All four pages start checked, so there is nothing left to select.
            QVERIFY(!form->Command1->isEnabled());
            QVERIFY(form->Command4->isEnabled());
            const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/printing-pages";
            QDir().mkpath(dir);
            form->grab().save(dir + "/print_pages_form.png");
            form->Command4->click();  // Deselect all
            QVERIFY(!form->Command4->isEnabled());
            QVERIFY(form->Command1->isEnabled());
            // Deselecting takes the check away but leaves the page available.
            QVERIFY(form->Check1[3]->isEnabled() && !form->Check1[3]->isChecked());
            // Index 2 is page 3, rungs 21 to 30. With one page of four checked, both selection
            // buttons are usable.
            form->Check1[2]->setChecked(true);
            QVERIFY(form->Command1->isEnabled() && form->Command4->isEnabled());
            form->Command3->click();
        });
        run.Trigger("mnuFilePrintDetail");
        QVERIFY(seen);
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QCOMPARE(PdfPages(pdf, "detail-page3"), 1);
        const QString text = Squeezed(PdfText(pdf));
        QVERIFY(text.contains(Squeezed("Rung 21 comment")));
        QVERIFY(text.contains(Squeezed("Rung 30 comment")));
        // Rung 31 is alone on page 4, which was not chosen.
        QVERIFY(!text.contains(Squeezed("Rung 31 comment")));
        // The sheet keeps its number within the program although it is the only one printed.
        QVERIFY(text.contains(Squeezed("3 of 4")));
        QCOMPARE(gstrProjectInfo[5], std::string("3 of 4"));
        VerifyEditingLayout(run);
    }

    void theSheetHasNoScrollArrowsTheDialogIsCentredAndTheBoxesShowTheirStart() {
        ShellRun run;
        // Twelve rungs make two pages, the second with two rungs.
        QVERIFY(Start(run, 12));
        for (int r = 0; r < 12; ++r)
            gstrRungComments[r] =
                "A comment long enough to need more lines than its box shows, " + std::to_string(r + 1);
        RefreshLadderView(-1);
        const std::string approved = "Wilhelmina Oberkirchner-Hasselbach, Plant";  // 41 of its 44
        gstrProjectInfo[3] = approved;
        const QString pdf = Q(run.Path("sheets.pdf"));
        ScriptedPrintDialog dialog(pdf);
        bool seen = false;
        QRect placed, screen;
        // The start values lie outside what the checks accept, so they cannot pass if the dialog's
        // handler never ran.
        int scrollBarsShown = -1, approvedCursor = -1;
        QString approvedText;
        WhenModal("print_pages_form", [&](QWidget* d) {
            seen = true;
            placed = d->frameGeometry();
            screen = d->screen()->geometry();
            // The staged sheet behind the dialog.
            scrollBarsShown = 0;
            // Each visible scroll bar adds 1, so 0 means that none of the boxes shows one.
            for (QPlainTextEdit* t : ladder->Text1) scrollBarsShown += t->verticalScrollBar()->isVisible();
            approvedText = ladder->Text2[3]->text();
            approvedCursor = ladder->Text2[3]->cursorPosition();
            // OK without touching the boxes prints every page, as they all start checked.
            qobject_cast<print_pages_form*>(d)->Command3->click();
        });
        run.Trigger("mnuFilePrintDetail");
        QVERIFY(seen);
        // Centred on the screen, not at its top-left corner over the staged ladder.
        QVERIFY2((placed.center() - screen.center()).manhattanLength() <= 4,
                 qPrintable(QString("dialog at %1,%2").arg(placed.x()).arg(placed.y())));
        // The comment boxes print without scroll bars, the footer boxes from their start.
        QCOMPARE(scrollBarsShown, 0);
        QCOMPARE(approvedText, Q(approved));
        // A line edit scrolls to keep its cursor in view, so position 0 shows the beginning of a
        // text that is too long for the box.
        QCOMPARE(approvedCursor, 0);
        QCOMPARE(PdfPages(pdf, "detail-sheets"), 2);
        // The last sheet as it was printed, for a look.
        const QPicture sheet = ladder->picPrint->picture();
        QImage image(sheet.boundingRect().size(), QImage::Format_RGB32);
        // A new QImage has undefined contents, and the recorded drawing need not cover all of it.
        image.fill(Qt::white);
        QPainter painter(&image);
        // Moved by its own top-left corner, so that the drawing starts at the image's origin
        // wherever it was recorded.
        painter.drawPicture(-sheet.boundingRect().topLeft(), sheet);
        // Ended before the image is saved, so that the painting is complete.
        painter.end();
        const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/printing-pages";
        QDir().mkpath(dir);
        QVERIFY(image.save(dir + "/detail-sheet.png"));
        // Back in the editing layout the boxes scroll again.
        for (QPlainTextEdit* t : ladder->Text1) QVERIFY(t->verticalScrollBar()->isVisible());
        VerifyEditingLayout(run);
    }

    void nothingChosenOrCancelPrintsNothingAndRestoresTheLayout_data() {
        // Both rows must end alike, with no file, no message and the editing layout back; only the
        // stored answer differs.
        QTest::addColumn<bool>("cancel");
        QTest::newRow("Deselect all, OK") << false;
        QTest::newRow("Cancel") << true;
    }
    void nothingChosenOrCancelPrintsNothingAndRestoresTheLayout() {
        QFETCH(bool, cancel);
        ShellRun run;
        QVERIFY(Start(run, 12));
        const QString pdf = Q(run.Path("none.pdf"));
        ScriptedPrintDialog dialog(pdf);
        bool seen = false;
        WhenModal("print_pages_form", [&](QWidget* d) {
            seen = true;
            auto* form = qobject_cast<print_pages_form*>(d);
            // The print layout is on behind the dialog.
            QVERIFY(ladder->Picture1->isVisible());
            QVERIFY(!ladder->VScroll1->isVisible());
            // Clicked in both rows, so that OK is pressed with no page chosen.
            form->Command4->click();
            (cancel ? form->Command2 : form->Command3)->click();
        });
        run.Trigger("mnuFilePrintDetail");
        QVERIFY(seen);
        QCOMPARE(gbytPrintPagesResult, uint8_t(cancel ? 1 : 0));
        // The file is written only at the end of a document that has begun, and here none may
        // begin.
        QVERIFY(!QFileInfo::exists(pdf));
        QVERIFY(run.responder.shown().empty());
        VerifyEditingLayout(run);
    }

    void theSystemPrintDialogCancelledEndsTheCommandSilently() {
        ShellRun run;
        QVERIFY(Start(run, 12));
        // Installed without a script, so the command opens the real print dialog.
        InstallQtPrinterPlatform();
        bool seen = false;
        WhenModal("QPrintDialog", [&](QWidget* d) {
            seen = true;
            const QString dir = qEnvironmentVariable("LUMORA_BUILD_DIR", QDir::tempPath()) + "/printing-pages";
            QDir().mkpath(dir);
            d->grab().save(dir + "/print_dialog.png");
            qobject_cast<QDialog*>(d)->reject();
        });
        run.Trigger("mnuFilePrintDetail");
        QVERIFY(seen);
        // Cancelling is a choice and not an error, so no message may appear.
        QVERIFY(run.responder.shown().empty());
        VerifyEditingLayout(run);
    }

    void failuresBeforeTheLayoutChangeLeaveEverythingAsItWas() {
        ShellRun run;
        QVERIFY(Start(run, 12));
        // A PDF file in a folder that does not exist.
        const QString pdf = Q(run.Path("missing-folder/out.pdf"));
        ScriptedPrintDialog dialog(pdf);
        for (const char* command :
             {"mnuFilePrintDetail", "mnuPrintParameters", "mnuPrintComments", "mnuFilePrintShort"}) {
            // Cleared for each command, so that the count of one below belongs to this command
            // alone.
            run.responder.clear();
            run.Trigger(command);
            QCOMPARE(run.responder.shown().size(), size_t(1));
            QVERIFY2(run.responder.lastText().find("cannot be written") != std::string::npos,
                     run.responder.lastText().c_str());
            QCOMPARE(run.responder.shown()[0].icon, MsgIcon::Critical);
            QVERIFY(!QFileInfo::exists(pdf));
            VerifyEditingLayout(run);
        }
        // No printer at all.
        dialog.script.printers = 0;
        run.responder.clear();
        run.Trigger("mnuFilePrintDetail");
        QCOMPARE(run.responder.lastText(),
                 std::string("No printer is available for printing. Add one from Control Panel."));
        // A cancelled print dialog: nothing, silently.
        dialog.script.printers = 1;
        dialog.script.answer = SetupAnswer::Cancelled;
        run.responder.clear();
        run.Trigger("mnuFilePrintDetail");
        QVERIFY(run.responder.shown().empty());
        VerifyEditingLayout(run);
        // A PDF file that cannot be written at the end (a full disk): the message, the old file.
        dialog.script.answer = SetupAnswer::Accepted;
        const QString old = Q(run.Path("old.pdf"));
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier printout");
        }
        dialog.script.pdfPath = old;
        // Fails only the write step, as a full disk would; the 0 lets the other steps go ahead.
        SetDurableFaultInjector([](DurableStep step) { return step == DurableStep::Write ? ENOSPC : 0; });
        for (const char* command : {"mnuPrintComments", "mnuFilePrintDetail"}) {
            run.responder.clear();
            // Only Program In Detail opens the pages dialog; the comment list would leave this
            // handler waiting for one that never comes.
            if (QString(command) == "mnuFilePrintDetail")
                WhenModal("print_pages_form", [](QWidget* d) { d->findChild<QPushButton*>("Command3")->click(); });
            run.Trigger(command);
            QCOMPARE(run.responder.shown().size(), size_t(1));
            QCOMPARE(QString::fromStdString(run.responder.lastText()),
                     QString::fromStdString(std::string(std::strerror(ENOSPC)) + "\r\n\r\nThe file " +
                                            run.Path("old.pdf") + " was not written."));
            // The earlier file must survive whole, because the new document reaches the disk only
            // through the replacing write that failed.
            QCOMPARE(QString::fromStdString(ReadAll(old)), QString("earlier printout"));
            VerifyEditingLayout(run);
        }
        // Taken out again, or later writes in this process would fail too.
        SetDurableFaultInjector(nullptr);
        // An empty ladder: nothing to print, no dialog.
        for (int16_t& cell : gintLadderCells) cell = kEmptyCell;
        // Compared afterwards to prove that an empty ladder ends the command before the print
        // dialog is asked for.
        const int shown = dialog.script.shown;
        run.Trigger("mnuFilePrintDetail");
        QCOMPARE(run.responder.lastText(), std::string("Nothing to Print! "));
        QCOMPARE(dialog.script.shown, shown);
    }
};

LUMORA_QTEST_MAIN(DetailPagesTest)
#include "detail_pages_qtest.moc"
