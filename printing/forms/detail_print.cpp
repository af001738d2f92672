/*
 * Prints the ladder program as pictures of the editor window, ten rungs to a sheet.
 * PrintProgramDetail sets up the printer, switches the window to a print layout, lets the user
 * choose sheets and passes them to PrintDetailPages, which scrolls, captures and prints each one.
 * SetPrintLayout makes the switch both ways, keeping the editing state in file-level variables
 * between the two calls. Once the layout has been entered, each way out has to leave it again and
 * put back the top rung.
 */
#include "printing/forms/detail_print.h"

#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "editor/forms/form1.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "printing/forms/print_pages_form.h"
#include "printing/forms/printer_adapter.h"
#include "printing/forms/window_capture.h"
#include "printing/printer_setup.h"
#include "widgets/main_window_host.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>
#include <exception>

namespace lumora {

// A second name for the same variable, not a copy: setting either one changes both.
bool& gblnPrintingDetail = gblnPrintingLadder;

namespace {

// Filled on entering the print layout and read on leaving it. It holds one level only: entering
// twice in a row would store the print layout as the state to return to.
PrintLayoutState gLayout;
// The rung comment boxes' scroll bars while the sheets are captured: none, so that no arrow is
// printed; afterwards the boxes get their own back.
Qt::ScrollBarPolicy gCommentScrollBars[10];
// Set once the policies are stored, so that leaving after an entry that broke off earlier does not
// apply values that were never saved.
bool gCommentScrollBarsSaved = false;

// Gives the MDI frame around a widget, or the widget itself when it has none; null comes back as
// null, so callers test the result.
QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }

// Twips to pixels at 15 twips each, reduced by a screen scale above 1 and rounded to nearest: 500
// gives 33 at scale 1 and 26 at scale 1.28.
int Px(double twips) {
    const double k = ScreenScale() > 1 ? ScreenScale() : 1.0;
    return static_cast<int>(twips / 15.0 / k + 0.5);
}

void SetBackColours(Form1& f, const char* colour) {
    for (QPlainTextEdit* t : f.Text1) t->setStyleSheet(QString("background: %1;").arg(colour));
    for (QLabel* h : f.Command3) {
        QPalette p = h->palette();
        p.setColor(QPalette::Window, QColor(colour));
        h->setPalette(p);
    }
}

void RestoreScroll(int16_t firstRung) { SetTopRung(firstRung); }

}  // namespace

// Enters or leaves the print layout. An exception on the way is shown to the user and turned into
// false, with the steps done so far left in place, so the caller must undo a failed entry by a
// call with false.
bool SetPrintLayout(bool enter) {
    try {
        MainWindowHost* m = MainWindow();
        Form1* f = Form1::Instance();
        if (!m || !f) throw std::runtime_error("The ladder window is not open.");
        QWidget* palette = FrameOf(m->Palette());
        QWidget* list = FrameOf(m->ErrorList());
        if (enter) {
            m->Window()->showMaximized();
            Diselect_NumberBar();
            DeselectPresentCell();
            // The colours are globals, so they are set ahead of the refresh for the redraw to pick
            // them up.
            glngLineColour = Rgb(0x40, 0x00, 0x40);
            glngConnectionBackColour = kWhite;
            RefreshLadderView(0);
            // Visibility and positions are read before anything is hidden or moved; the toolbar
            // and the frame change just below, the palette and error list later in
            // PrintProgramDetail.
            gLayout.paletteVisible = palette && palette->isVisible();
            gLayout.errorsVisible = list && list->isVisible();
            gLayout.toolbarVisible = m->Toolbar()->isVisible();
            gLayout.gridTop = static_cast<int16_t>(f->Picture4->y());
            gLayout.gridLeft = static_cast<int16_t>(f->Picture4->x());
            gLayout.footerTop = static_cast<int16_t>(f->Picture1->y());
            gLayout.footerLeft = static_cast<int16_t>(f->Picture1->x());
            gLayout.ladderFrame = FrameOf(f)->geometry();
            m->Toolbar()->hide();
            FrameOf(f)->move(0, 0);
            f->ShowControls(false);
            f->Command4->hide();
            gLayout.firstRung = gintTopRung;
            SetBackColours(*f, "#FFFFFF");
            for (size_t r = 0; r < std::size(f->Text1) && r < std::size(gCommentScrollBars); ++r) {
                gCommentScrollBars[r] = f->Text1[r]->verticalScrollBarPolicy();
                f->Text1[r]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            }
            gCommentScrollBarsSaved = true;
            // No click reaches the cells; the grid keeps its look (a disabled panel would grey it).
            f->Picture4->setAttribute(Qt::WA_TransparentForMouseEvents, true);
            f->Picture4->setFocusPolicy(Qt::NoFocus);
            if (QWidget* focus = f->focusWidget()) focus->clearFocus();
        } else {
            m->Window()->showMaximized();
            f->Picture4->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            glngLineColour = Rgb(0, 0, 255);
            glngConnectionBackColour = kConnectionBackColour;
            f->lblPLCModel->hide();
            if (palette) palette->setVisible(gLayout.paletteVisible);
            // In Qt a widget that was itself hidden stays hidden when its frame is shown, so the
            // inner widget is shown as well as the frame.
            if (m->Palette() && gLayout.paletteVisible) m->Palette()->show();
            if (list) list->setVisible(gLayout.errorsVisible);
            if (m->ErrorList() && gLayout.errorsVisible) m->ErrorList()->show();
            m->Toolbar()->setVisible(gLayout.toolbarVisible);
            f->Picture4->move(gLayout.gridLeft, gLayout.gridTop);
            f->Picture1->move(gLayout.footerLeft, gLayout.footerTop);
            f->ShowControls(true);
            // A rectangle that was never filled in is not valid and must not be applied as a size.
            if (gLayout.ladderFrame.isValid()) FrameOf(f)->setGeometry(gLayout.ladderFrame);
            f->setFocus();
            if (gLayout.errorsVisible) SetCommandChecked(Command::mnuViewErrors, true);
            if (gLayout.paletteVisible) SetCommandChecked(Command::mnuViewFuncSelector, true);
            for (int slot = 0; slot < kContactSlots; ++slot)
                DrawConnectionCell(slot, kConnectionBackColour, DrawingScale());
            SetBackColours(*f, "#E0E0E0");
            for (size_t r = 0; gCommentScrollBarsSaved && r < std::size(f->Text1) && r < std::size(gCommentScrollBars);
                 ++r)
                f->Text1[r]->setVerticalScrollBarPolicy(gCommentScrollBars[r]);
            gCommentScrollBarsSaved = false;
            // The top rung goes back before the refresh, so that the redraw shows the rungs the
            // user was editing.
            SetTopRung(gLayout.firstRung);
            RefreshLadderView(0);
        }
        return true;
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    }
    return false;
}

// Captures the ticked sheets and ends the document. The flag stays true just for the loop and is
// cleared on failure too, because the catch falls through to the lines after it.
void PrintDetailPages(QtPrinterObject& printer, print_pages_form& pages) {
    Form1* f = Form1::Instance();
    gblnPrintingDetail = true;
    try {
        for (int k = 0; k < gintPrintPageCount; ++k) {
            if (!pages.Check1[k]->isChecked()) continue;
            // Sheet k starts at top rung 10 * k: the third sheet has k = 2 and starts at 20.
            // Unticked sheets are skipped but keep their number, so the label may go from "1 of 5"
            // to "3 of 5".
            SetTopRung(10 * k);
            f->Text2[5]->setText(QString("%1 of %2").arg(k + 1).arg(gintPrintPageCount));
            // The order matters: rungs and sheet label change first, then comes the wait, and the
            // capture takes what the window shows by then.
            WaitPrintTimer(5);
            PrintWindowPicture(f->picPrint, f, printer);
            printer.NewPage();
        }
    } catch (...) {
        // The pages printed so far still go to the printer.
    }
    gblnPrintingDetail = false;
    try {
        printer.EndDoc();
    } catch (const std::exception& e) {
        // The document could not be written: say so, the layout comes back all the same.
        ShowUnexpectedError(e);
    }
}

void PrintProgramDetail() {
    Form1* f = Form1::Instance();
    MainWindowHost* m = MainWindow();
    if (!f || !m) return;
    // Kept apart from the rung saved in the layout state, so it can be restored even when entering
    // the layout failed before saving one.
    const int16_t firstRung = static_cast<int16_t>(f->VScroll1->value());
    const int used = CountUsedRungs();
    // Rounds up to whole sheets of ten rungs: 41 rungs give 5 sheets, 250 give 25 and none gives
    // 0.
    gintPrintPageCount = static_cast<int16_t>((used + 9) / 10);
    if (gintPrintPageCount == 0) {
        ShowNothingToPrint();
        return;
    }
    PrintTarget* target = nullptr;
    // Comes before any change to the window, so giving up here needs no restoring.
    if (!SetUpPrinter(target, kLandscape)) return;
    auto* printer = dynamic_cast<QtPrinterObject*>(target);
    if (!printer) return;
    if (!SetPrintLayout(true)) {
        // The entry may have failed halfway, so what it did change is taken back.
        SetPrintLayout(false);
        RestoreScroll(firstRung);
        return;
    }
    try {
        // Hidden only now, after SetPrintLayout has noted whether they were visible.
        if (QWidget* palette = FrameOf(m->Palette())) palette->hide();
        if (QWidget* list = FrameOf(m->ErrorList())) list->hide();
        // The heading above the ladder: model and date.
        QLabel* heading = f->lblPLCModel;
        heading->setText("Model: " + m->StatusText() +
                         "          Date: " + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + "    ");
        heading->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The label has to fit its text and font first, because its height places the grid below,
        // and the grid in turn places the footer.
        heading->adjustSize();
        heading->setGeometry(f->Picture4->x(), Px(500), m->Window()->width(), heading->height());
        f->Picture4->move(f->Picture4->x(), heading->y() + heading->height());
        f->Picture1->move(f->Picture1->x(), f->Picture4->y() + f->Picture4->height());
        f->Label1->setText("Lumora  -  " + QString::fromStdString(gstrProgramPath));
        // The window holds the heading, the ladder and the footer panel.
        QWidget* frame = FrameOf(f);
        const int width = std::max(f->Picture4->x() + f->Picture4->width(), f->Picture1->x() + f->Picture1->width()) +
                          f->VScroll1->width();
        const int height = f->Picture1->y() + f->Picture1->height();
        // The frame is larger than the form by its border and title bar, so that difference is
        // added: a frame of 816 around a form of 800 gets 16 extra.
        frame->resize(width + frame->width() - f->width(), height + frame->height() - f->height());
        print_pages_form pages(m->Window());
        pages.exec();
        // Any result but 0 ends the command without a sheet: the layout comes back first, then the
        // printer document is closed.
        if (gbytPrintPagesResult != 0) {
            SetPrintLayout(false);
            RestoreScroll(firstRung);
            printer->EndDoc();
            return;
        }
        WaitPrintTimer(500);
        heading->show();
        // Raised so that no sibling widget covers the heading in the capture.
        heading->raise();
        PrintDetailPages(*printer, pages);
        SetPrintLayout(false);
        RestoreScroll(firstRung);
    } catch (const std::exception& e) {
        SetPrintLayout(false);
        RestoreScroll(firstRung);
        // A second failure while closing is swallowed, so that the user sees the error that
        // stopped the printing.
        try {
            printer->EndDoc();
        } catch (...) {}
        ShowUnexpectedError(e);
    }
}

}  // namespace lumora
