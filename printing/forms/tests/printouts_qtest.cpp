// The four printouts of a full program in the running program, each written to a PDF file
// through the print dialog's PDF choice: the texts on the pages (pdftotext) and the pages as
// pictures (pdftoppm, in <build>/printing-pages/). Both editions.
#include "shell/forms/tests/shell_fixture.h"

#include "cellmenu/forms/cell_menu_window.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/forms/register.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "printing/forms/print_pages_form.h"
#include "printing/forms/printer_adapter.h"
#include "printing/forms/register.h"
#include "printing/forms/tests/print_fixture.h"
#include "printing/glyphs.h"
#include "simulation/forms/register.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

using namespace lumora;
using namespace lumora::testing;

// Prints a filled 250-rung program with each of the four print commands, in both editions, and
// reads the resulting PDF files back as text and pictures. Start brings up the program and fills
// the global model; a ScriptedPrintDialog then supplies the output path, which must be set before
// each command is triggered. Texts are compared with all blanks removed on both sides, because the
// spacing pdftotext reports depends on glyph positions. The detail printout borrows the ladder
// window, so its test also checks that the editing layout comes back.
class PrintoutsTest : public QObject {
    Q_OBJECT

    QString Pdf(ShellRun& run, const char* name) { return Q(run.Path(name)); }

    // The order matters: the program is started first and the model filled afterwards, then the
    // view is refreshed because the cells were written straight into the global arrays.
    void Start(ShellRun& run, bool mardun) {
        run.WriteConfig(1, 0);
        QCOMPARE(run.Start(), 0);
        run.main->resize(1280, 900);
        run.main->ArrangeChildWindows();
        FillFullProgram(mardun);
        // A long file name in a folder with a blank gives the "File Name :" part of the footer a
        // demanding text to print.
        gstrProgramPath = run.Path("water plant/plant-main-program-with-a-rather-long-file-name.lx4");
        RefreshLadderView(-1);
        // The glyph file is put into this run's own folder before any printing begins.
        QVERIFY(WriteGlyphFile(run.Path("pascii2.txt")));
    }

private slots:
    void initTestCase() {
        RegisterEditorWindows();
        RegisterCellMenuWindows();
        RegisterSimulationWindows();
        RegisterPrintingWindows();
        // Set once for all tests; every printout here needs the printing module from this folder.
        SetPrintModuleFolder(LUMORA_PRINT_MODULE_DIR);
    }

    // Qt Test does not run a slot ending in _data as a test. The two _data slots below call this
    // one, so each printout test runs once per edition.
    void editions_data() {
        QTest::addColumn<bool>("mardun");
        QTest::newRow("Telvik") << false;
        QTest::newRow("Mardun") << true;
    }

    void textPrintoutsOfAFullProgram_data() { editions_data(); }
    void textPrintoutsOfAFullProgram() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        Start(run, mardun);
        const QString edition = mardun ? "mardun" : "telvik";

        // The dialog object stays in place for all three printouts; later ones only change its
        // script's path.
        ScriptedPrintDialog dialog(Pdf(run, "parameters.pdf"));
        run.Trigger("mnuPrintParameters");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QVERIFY(PdfPages(Pdf(run, "parameters.pdf"), edition + "-parameters") >= 1);
        QString text = Squeezed(PdfText(Pdf(run, "parameters.pdf")));
        // Some texts show how stored values are formatted: the timer digits 0125 appear as 012.5,
        // and the time switch values 17 and 30 as OFF - 17 : 30.
        for (const char* t : {"Timer Switch Block Parameters", "Timer Block Parameters", "Counter Block Parameters",
                              "Soft Text Message Block Parameters", "RTC1", "MO - FR", "ON - 08 : 00", "OFF - 17 : 30",
                              "SP ON", "Type - A", "012.5", "TANK LEVEL", "Page : 1", "Project : Water plant",
                              "Approved by : Q. Manager", "Version : 3.1", "Date : 26/12/2026", "File Name :"})
            QVERIFY2(text.contains(Squeezed(t)), t);
        // FillFullProgram sets up an hour meter only for Telvik, so the heading must be present
        // there and absent for Mardun.
        QCOMPARE(text.contains(Squeezed("Hour Meter Block Parameters")), !mardun);

        dialog.script.pdfPath = Pdf(run, "comments.pdf");
        run.Trigger("toolbarMain_Print_Comments");  // the toolbar's Print menu gives the same command
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        text = Squeezed(PdfText(Pdf(run, "comments.pdf")));
        for (const char* t : {"Inputs Comments", "I1 - Input I1", "Q2 - Output Q2", "M4 - Motor latch",
                              "T16 - Timer T16", "C3 - Counter C3", "RTC1 - Working days", "X1 - Level message",
                              "Program Lines Comments", "Line - 1 : Rung 1 comment", "Line - 250 : Rung 250 comment",
                              "Page : 2", "Page : 5", "Project : Water plant"})
            QVERIFY2(text.contains(Squeezed(t)), t);
        QCOMPARE(text.contains(Squeezed("H1 - Pump running hours")), !mardun);
        // The picture count gives the true number of pages, which is then looked up as a page
        // number in the text; a last page without its footer would fail.
        const int pages = PdfPages(Pdf(run, "comments.pdf"), edition + "-comments");
        QVERIFY(pages >= 5);
        QVERIFY2(text.contains(QString("Page:%1").arg(pages)), "the last page has its footer");

        dialog.script.pdfPath = Pdf(run, "short.pdf");
        run.Trigger("mnuFilePrintShort");
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        text = Squeezed(PdfText(Pdf(run, "short.pdf")));
        for (const char* t : {"Page : 1", "Project : Water plant", "Author : R. Engineer", "Approved by: Q. Manager",
                              "Version : 3.1", "Date : 26/12/2026", "File Name : "})
            QVERIFY2(text.contains(Squeezed(t)), t);
        // The short printout must fit on a single page; its picture is made at 150 dots per inch
        // instead of the default 60.
        QCOMPARE(PdfPages(Pdf(run, "short.pdf"), edition + "-short", 150), 1);
    }

    void detailPrintoutOfAFullProgram_data() { editions_data(); }
    void detailPrintoutOfAFullProgram() {
        QFETCH(bool, mardun);
        ShellRun run(mardun ? Edition::Mardun : Edition::Telvik);
        Start(run, mardun);
        auto* ladder = qobject_cast<Form1*>(run.main->Form1);
        // A top rung other than the first makes the later check meaningful, since a view simply
        // reset to the start would not pass.
        SetTopRung(37);
        const QRect frameBefore = ladder->parentWidget()->geometry();
        ScriptedPrintDialog dialog(Pdf(run, "detail.pdf"));
        // The checks in the callback count only if it runs; this flag proves that the page dialog
        // really opened.
        bool sawDialog = false;
        // Set up before the command is triggered, because the trigger does not return while the
        // modal dialog is open.
        WhenModal("print_pages_form", [&](QWidget* d) {
            sawDialog = true;
            auto* form = qobject_cast<print_pages_form*>(d);
            // Index 24 is the twenty-fifth page. The 250 rungs fill 25 sheets of ten, so the last
            // box must be available and already ticked.
            QVERIFY(form->Check1[24]->isEnabled() && form->Check1[24]->isChecked());
            QVERIFY(!form->Command1->isEnabled());
            form->Command3->click();
        });
        run.Trigger("mnuFilePrintDetail");
        QVERIFY(sawDialog);
        QVERIFY2(run.responder.shown().empty(), run.responder.lastText().c_str());
        QCOMPARE(PdfPages(Pdf(run, "detail.pdf"), QString(mardun ? "mardun" : "telvik") + "-detail"), 25);
        const QString text = Squeezed(PdfText(Pdf(run, "detail.pdf")));
        for (const char* t : {"Model:", "Date:", "Contact-1", "Coil", "Rung 1 comment", "Rung 250 comment",
                              "Project :", "Water plant", "Approved by :", "Q. Manager", "1 of 25", "25 of 25"})
            QVERIFY2(text.contains(Squeezed(t)), t);
        // The editing layout is back: first rung, frame, scroll bar, no footer panel, colours.
        QCOMPARE(gintTopRung, int16_t(37));
        // The scroll bar must agree with gintTopRung, or the two would show different positions
        // after printing.
        QCOMPARE(ladder->VScroll1->value(), 37);
        QVERIFY(ladder->VScroll1->isVisible());
        QVERIFY(ladder->Picture1->isHidden());
        QVERIFY(ladder->Picture4->isEnabled());
        // With this attribute left on, the ladder area would ignore the mouse even though it is
        // enabled, so both are checked.
        QVERIFY(!ladder->Picture4->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(ladder->parentWidget()->geometry(), frameBefore);
        QCOMPARE(glngLineColour, Rgb(0, 0, 255));
        QVERIFY(!gblnPrintingLadder);
        // The page box keeps the text of the last sheet, and so does project text 5.
        QCOMPARE(gstrProjectInfo[5], std::string("25 of 25"));
        // Landscape sheets; the next printout asks for portrait again.
        QVERIFY(PdfLandscape(Pdf(run, "detail.pdf")));
        dialog.script.pdfPath = Pdf(run, "after-detail.pdf");
        run.Trigger("mnuPrintParameters");
        // PdfLandscape also returns false when it cannot read a file, so the file's existence is
        // checked first; otherwise a missing printout would pass as portrait.
        QVERIFY(QFileInfo::exists(Pdf(run, "after-detail.pdf")));
        QVERIFY(!PdfLandscape(Pdf(run, "after-detail.pdf")));
    }
};

LUMORA_QTEST_MAIN(PrintoutsTest)
#include "printouts_qtest.moc"
