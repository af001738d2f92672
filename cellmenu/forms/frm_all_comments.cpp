/*
 * Runs the modal dialog that edits element comments, one tab per kind of element. Edits pass
 * through three places: the floating text box, the grid cell under it, and buffers_, which holds
 * the working copy for all tabs. Leaving a cell moves the box into the grid, and changing tab or
 * confirming moves the grid into the buffers. The program's comments are written only from the
 * buffers, by Apply or OK. The filling_ flag silences the handlers while code fills the tabs or
 * the grid.
 */
#include "cellmenu/forms/frm_all_comments.h"

#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/forms/comment_box.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_frames.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/scaling.h"
#include "strings/string_table.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTableWidget>

#include <cmath>

namespace lumora {

// ---- txtComment --------------------------------------------------------------------------------

CommentEditBox::CommentEditBox(QWidget* parent) : QLineEdit(parent) {
    // Typed or pasted: the element comment rule, with the cell's comment as the stored one (a
    // comment that already holds "," or "&" can still be edited and keeps them).
    HoldToElementCommentRule(this, [this] { return cellText_; });
}

void CommentEditBox::setCellText(const QString& text) {
    // Stored before setText, so the comment rule already compares with the new cell's text when
    // the box changes.
    cellText_ = text;
    setText(text);
}

bool CommentEditBox::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // Tab has to be caught here, because QWidget::event uses it to move the focus before
        // keyPressEvent would see it. With a modifier it keeps its usual meaning.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            emit nextRow();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CommentEditBox::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // The key is accepted and not passed on; otherwise it would reach the dialog and press the
        // default button, OK.
        emit nextRow();
        e->accept();
        return;
    }
    const QString text = e->text();
    if (text == "," || text == "&") {
        e->accept();
        return;
    }
    // Reports the keystroke and not a change of text: Backspace in an empty box also enables
    // Apply.
    if (!text.isEmpty() || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) emit typed();
    QLineEdit::keyPressEvent(e);
}

// ---- frmAllComments ----------------------------------------------------------------------------

frmAllComments::frmAllComments(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAllComments");
    SetHelpTopic(this, HelpTopic::Comments);
    SetTag(this, 4040);
    SetWindowBorder(this, WindowBorder::FixedDialog);
    setModal(true);
    setFixedSize(qRound(7905 / kTwipsPerPixel), qRound(6330 / kTwipsPerPixel));

    tabComments = new QTabBar(this);
    tabComments->setObjectName("tabComments");
    tabComments->setExpanding(false);
    tabComments->setUsesScrollButtons(true);
    PlaceTwips(tabComments, 90, 120, 7695, 360);

    grdComment = new QTableWidget(this);
    grdComment->setObjectName("grdComment");
    grdComment->setColumnCount(2);
    grdComment->horizontalHeader()->hide();
    grdComment->verticalHeader()->hide();
    grdComment->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdComment->setSelectionMode(QAbstractItemView::SingleSelection);
    // Keeps Tab from walking through the grid's cells; moving to the next row is the text box's
    // job.
    grdComment->setTabKeyNavigation(false);
    // The enter-cell step scrolls the rows itself (see grdComment_EnterCell).
    grdComment->setAutoScroll(false);
    PlaceTwips(grdComment, 240, 480, 7485, 4845);
    const QFontMetrics metrics(grdComment->font());
    grdComment->setColumnWidth(0, metrics.averageCharWidth() * 30);
    grdComment->setColumnWidth(1, metrics.averageCharWidth() * 110);

    // A child of the viewport and not of the grid, so that the rectangle from visualItemRect can
    // be used as its geometry unchanged.
    txtComment = new CommentEditBox(grdComment->viewport());
    txtComment->setObjectName("txtComment");
    txtComment->hide();

    auto button = [this](const char* name, int tag, double left) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        SetTag(b, tag);
        b->setAutoDefault(false);
        PlaceTwips(b, left, 5640, 1215, 495);
        return b;
    };
    OKButton = button("OKButton", 4084, 3900);
    ApplyButton = button("ApplyButton", 4124, 5235);
    CancelButton = button("CancelButton", 4085, 6570);
    OKButton->setDefault(true);
    // The enabled state of this button doubles as the "unsaved edits" flag that OKButton_Click
    // reads.
    ApplyButton->setEnabled(false);

    // Adding and removing tabs also changes the current one, and during loading the grid isn't
    // ready for that.
    connect(tabComments, &QTabBar::currentChanged, this, [this] {
        if (!filling_) tabComments_Click();
    });
    connect(grdComment, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int previousColumn) {
        if (filling_) return;
        // Leave must come before enter: it saves the box's text into the previous cell, and enter
        // then overwrites the box.
        grdComment_LeaveCell(previousRow, previousColumn);
        grdComment_EnterCell();
    });
    // Clicking the cell that is already current raises no currentCellChanged, so this brings back
    // a box that scrolling has hidden.
    connect(grdComment, &QTableWidget::cellClicked, this, [this] { grdComment_EnterCell(); });
    connect(grdComment->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { grdComment_Scroll(); });
    connect(grdComment->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { grdComment_Scroll(); });
    connect(txtComment, &QLineEdit::textChanged, this, [this] { txtComment_Change(); });
    connect(txtComment, &CommentEditBox::typed, this, [this] { EnableApply(true); });
    connect(txtComment, &CommentEditBox::nextRow, this, [this] { txtComment_NextRow(); });
    connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButton_Click(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAllComments::ShowModal(QWidget* owner) {
    frmAllComments window(owner);
    window.Load();
    window.exec();
}

void frmAllComments::Load() {
    try {
        LocalizeForm(this);
        filling_ = true;
        for (int i = 0; i < CommentTabCount(); ++i) {
            const CommentTab& tab = CommentTabAt(i);
            const int at = tabComments->addTab(ToQ(TryLoadText(tab.textId).value_or(tab.key)));
            // The key travels with the tab, because positions shift once tabs are removed and can
            // no longer serve as an index into the tab list.
            tabComments->setTabData(at, QString(tab.key));
        }
        grdComment->setRowCount(1);
        grdComment->setItem(0, 0, new QTableWidgetItem(ToQ(TryLoadText(4027).value_or("Element"))));
        grdComment->setItem(0, 1, new QTableWidgetItem(ToQ(TryLoadText(4040).value_or("Comments"))));
        // The tabs of absent modules and, without analog inputs, the analog functions go.
        for (int i = tabComments->count() - 1; i >= 0; --i) {
            // The loop runs from the last tab to the first, so a removal doesn't move the ones
            // still to be checked.
            const CommentTab* tab = CommentTabOfKey(tabComments->tabData(i).toString().toStdString());
            if (tab && !CommentTabPresent(*tab)) tabComments->removeTab(i);
        }
        tabComments->setCurrentIndex(0);
        filling_ = false;
        // Must precede ShowComment, which fills the grid from these buffers.
        buffers_.CopyCommentsToBuffers();
        ScaleFormToScreen(this);
        ScaleFormToDpi(this);
        CentreOnScreen(this);
        intSelectedTab = static_cast<int16_t>(tabComments->currentIndex() + 1);
        ShowComment(intSelectedTab);
        intShownTab = intSelectedTab;
    } catch (const std::exception&) {
        // The dialog still opens with what was loaded. If the flag stayed set, the tab, cell and
        // scroll handlers would ignore the user from then on.
        filling_ = false;
    }
}

// Tab numbers are 1-based, as in intSelectedTab, while QTabBar counts from 0. A number outside the
// range gives an empty key.
QString frmAllComments::TabKey(int index) const {
    if (index < 1 || index > tabComments->count()) return {};
    return tabComments->tabData(index - 1).toString();
}

void frmAllComments::ShowComment(int index) {
    txtComment->hide();
    const CommentTab* tab = CommentTabOfKey(TabKey(index).toStdString());
    if (!tab) return;
    {
        filling_ = true;
        // The blocker silences the grid's own signals; filling_ is needed as well, because the
        // scroll bars are separate objects and still report.
        const QSignalBlocker block(grdComment);
        // Shrinking to the heading row first discards the previous tab's items, so none of them
        // remain in the new rows.
        grdComment->setRowCount(1);
        grdComment->setRowCount(tab->elements + 1);
        const std::vector<std::string>& copy = buffers_.Of(*tab);
        for (int r = 1; r <= tab->elements; ++r) {
            auto* label = new QTableWidgetItem(ToQ(CommentRowLabel(*tab, r)));
            label->setTextAlignment(Qt::AlignCenter);
            label->setFlags(Qt::ItemIsEnabled);
            grdComment->setItem(r, 0, label);
            // Grid row r shows buffer entry r - 1, since row 0 is the heading. SaveGridComments
            // uses the same offset on the way back.
            auto* comment = new QTableWidgetItem(ToQ(copy[r - 1]));
            comment->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            comment->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grdComment->setItem(r, 1, comment);
        }
        for (int c = 0; c < 2; ++c) grdComment->item(0, c)->setFlags(Qt::ItemIsEnabled);
        grdComment->setCurrentCell(1, 1);
        grdComment->scrollToTop();
        filling_ = false;
    }
    // Called by hand because the change of current cell above was silenced.
    grdComment_EnterCell();
}

void frmAllComments::grdComment_EnterCell() {
    // The comment column takes the room beside the labels, by the screen factor.
    const double scale = ScreenScale();
    if (IsTelvik() || scale >= 1) {
        const int width = grdComment->viewport()->width() - grdComment->columnWidth(0);
        // With 600 pixels of room, a factor of 1.25 gives a column of 480 and, in the Telvik
        // build, 0.8 gives 750. The Mardun build leaves the width alone below a factor of 1.
        if (scale > 0 && width > 0) grdComment->setColumnWidth(1, static_cast<int>(std::lround(width / scale)));
    }
    txtComment->hide();
    const int row = grdComment->currentRow();
    const int column = grdComment->currentColumn();
    QTableWidgetItem* cell = grdComment->item(row, column);
    // On the heading, in the label column or without a cell the box just stays hidden.
    if (column != 1 || row < 1 || !cell) return;
    // Only the rows follow the current cell: the comment column can be wider than the room
    // beside the labels, and scrolling it into view would push the labels out of sight.
    const int across = grdComment->horizontalScrollBar()->value();
    grdComment->scrollToItem(cell);
    grdComment->horizontalScrollBar()->setValue(across);
    // Read after scrolling, because the rectangle depends on the scroll position. The scroll
    // handler may have hidden the box meanwhile, which the show below undoes.
    txtComment->setGeometry(grdComment->visualItemRect(cell));
    {
        // Loading the cell's text isn't an edit and must not enable Apply.
        const QSignalBlocker block(txtComment);
        txtComment->setCellText(cell->text());
    }
    txtComment->show();
    txtComment->setFocus();
    txtComment->selectAll();
}

void frmAllComments::grdComment_LeaveCell(int row, int column) {
    // The box belongs to comment cells only, so leaving the heading or a label writes nothing.
    if (column != 1 || row < 1) return;
    if (QTableWidgetItem* cell = grdComment->item(row, column)) cell->setText(txtComment->text());
}

void frmAllComments::grdComment_Scroll() {
    // The typed text stays in the box and reaches its cell at the next leave-cell step.
    if (!filling_) txtComment->hide();
}

void frmAllComments::txtComment_Change() {
    const QTableWidgetItem* cell = grdComment->currentItem();
    if (!cell || txtComment->text() != cell->text()) EnableApply(true);
}

void frmAllComments::txtComment_NextRow() {
    const int last = grdComment->rowCount() - 1;
    if (last < 1) return;
    const int row = grdComment->currentRow();
    // Wraps around: with 10 elements the rows are 1..10, so row 3 leads to 4 and row 10 back to 1,
    // never to the heading.
    grdComment->setCurrentCell(row >= last ? 1 : row + 1, 1);
}

void frmAllComments::tabComments_Click() {
    intSelectedTab = static_cast<int16_t>(tabComments->currentIndex() + 1);
    if (intSelectedTab == intShownTab) return;
    // The old tab is saved under its own number before ShowComment replaces the rows. In the other
    // order its edits would be lost.
    SaveGridComments(intShownTab);
    ShowComment(intSelectedTab);
    intShownTab = intSelectedTab;
}

void frmAllComments::SaveGridComments(int index) {
    // Brings the text still in the box into its cell first, since the loop below reads only cells.
    // The index must name the tab whose rows the grid holds at this moment.
    grdComment_LeaveCell(grdComment->currentRow(), grdComment->currentColumn());
    const CommentTab* tab = CommentTabOfKey(TabKey(index).toStdString());
    if (!tab) return;
    std::vector<std::string>& copy = buffers_.Of(*tab);
    for (int r = 1; r < grdComment->rowCount() && r <= tab->elements; ++r)
        if (const QTableWidgetItem* cell = grdComment->item(r, 1)) copy[r - 1] = FromQ(cell->text());
}

void frmAllComments::EnableApply(bool flag) { ApplyButton->setEnabled(flag); }

void frmAllComments::ApplyButton_Click() {
    // Only the tab on display needs saving; the others went into the buffers when the user left
    // them.
    SaveGridComments(intSelectedTab);
    ApplyAllComments(buffers_);
    EnableApply(false);
}

void frmAllComments::OKButton_Click() {
    // After an Apply with no further edit the button is disabled, so OK just closes and writes
    // nothing a second time.
    if (ApplyButton->isEnabled()) {
        SaveGridComments(intSelectedTab);
        AcceptAllComments(buffers_);
    }
    accept();
}

}  // namespace lumora
