#include "simulation/forms/error_form.h"

#include "platform/qt/help_window.h"
#include "widgets/main_window_host.h"
#include "simulation/checker.h"
#include "simulation/text_helpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <QResizeEvent>
#include <QTableWidget>

namespace lumora {

namespace {
// Design sizes are in twips; the window works in pixels at 15 twips a pixel.
constexpr int TwipsToPixels(int twips) { return twips / 15; }

// The frame a child window of the main window's MDI area stands in (the window itself when it
// has none): sizes and places of the rules below are those of the frames.
QWidget* FrameOf(QWidget* w) { return w && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w; }
}  // namespace

error_form::error_form(QWidget* parent) : QWidget(parent, Qt::Tool), gd1(new QTableWidget(this)) {
    setObjectName("error_form");
    setProperty("Tag", 330);
    SetHelpTopic(this, HelpTopic::ErrorList);
    gd1->setObjectName("gd1");
    resize(TwipsToPixels(11025), TwipsToPixels(1170));
    Form_Load();
}

void error_form::Form_Load() {
    setWindowTitle(QString::fromStdString(TableText(330, "Program Errors")));
    gd1->setColumnCount(5);
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    gd1->verticalHeader()->setVisible(false);
    QStringList headers;
    headers << QString();
    for (const auto& h : ErrorListHeaders()) headers << QString::fromStdString(h);
    gd1->setHorizontalHeaderLabels(headers);
    gd1->setColumnWidth(0, 0);
    gd1->setColumnHidden(0, true);
    const QFontMetrics metrics(gd1->font());
    gd1->setColumnWidth(1, metrics.horizontalAdvance(QString("Error No.") + QString(8, ' ')));
    gd1->setColumnWidth(2, metrics.horizontalAdvance(QString("Line No") + QString(12, ' ')));
    gd1->setColumnWidth(3, metrics.horizontalAdvance(QString("Location") + QString(29, ' ')));
    gd1->setGeometry(0, TwipsToPixels(-30), TwipsToPixels(10755), TwipsToPixels(1395));
}

void error_form::Refresh() {
    gd1->setRowCount(static_cast<int>(gErrorRows.size()));
    for (int r = 0; r < static_cast<int>(gErrorRows.size()); ++r) {
        const ErrorRow& row = gErrorRows[static_cast<size_t>(r)];
        const std::string* cells[] = {&row.severity, &row.line, &row.location, &row.description};
        gd1->setItem(r, 0, new QTableWidgetItem());
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(*cells[c]));
            item->setTextAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
            gd1->setItem(r, c + 1, item);
        }
    }
    // More rows may bring the vertical bar, which takes its width from column 4.
    FitLastColumn();
}

void error_form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void error_form::FitLastColumn() {
    // Column 4 takes the rest of the grid's inside width, so that no horizontal bar shows.
    int inside = gd1->width() - 2 * gd1->frameWidth();
    const int rowsHeight = gd1->verticalHeader()->length();
    const int rowsRoom = gd1->height() - 2 * gd1->frameWidth() - gd1->horizontalHeader()->height();
    if (rowsHeight > rowsRoom) inside -= gd1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, gd1);
    int rest = inside;
    for (int c = 0; c <= 3; ++c) rest -= gd1->isColumnHidden(c) ? 0 : gd1->columnWidth(c);
    gd1->setColumnWidth(4, std::max(rest, 0));
}

void error_form::Form_Resize() {
    if (!isVisible()) return;
    QWidget* window = FrameOf(this);
    MainWindowHost* main = MainWindow();
    QWidget* ladder = main && main->LadderWindow() ? FrameOf(main->LadderWindow()) : nullptr;
    try {
        const int least = TwipsToPixels(480);
        if (window->height() < least || window->width() < least) {
            window->resize(std::max(window->width(), least), std::max(window->height(), least));
            return;
        }
        if (window->width() > TwipsToPixels(140) && window->height() > TwipsToPixels(550)) {
            // The frame's border and title take the difference; the grid never leaves the
            // window's inside.
            gd1->setGeometry(0, 0, std::min(window->width() - TwipsToPixels(140), width()),
                             std::min(window->height() - TwipsToPixels(550), height()));
            FitLastColumn();
        }
        if (!resizing_) {
            resizing_ = true;
            if (gblnDockedLayout && ladder && ladder->isVisible())
                ladder->setGeometry(ladder->x(), 0, window->width(), window->y());
            resizing_ = false;
        }
        // While the palette is shown, the list and the ladder window end where it begins.
        QWidget* palette = main && main->Palette() ? FrameOf(main->Palette()) : nullptr;
        if (palette && palette->isVisible() && window->width() > palette->x()) {
            window->resize(palette->x(), window->height());
            if (ladder) ladder->resize(palette->x(), ladder->height());
        }
        if (ladder) ladder->resize(window->width(), ladder->height());
    } catch (...) {
        resizing_ = false;
        if (ladder) ladder->resize(window->width(), ladder->height());
    }
}

void error_form::closeEvent(QCloseEvent* event) {
    // Closing the list by the user or by the program only hides it; its rows stay. When the
    // application closes, the window goes.
    if (unloading || QCoreApplication::closingDown()) {
        event->accept();
        if (onHidden) onHidden();
        return;
    }
    event->ignore();
    QWidget* window = FrameOf(this);
    const int listHeight = window->height();
    const bool wasVisible = window->isVisible();
    hide();
    if (onHidden) onHidden();
    // Docked, the ladder window takes the place the list leaves.
    MainWindowHost* main = MainWindow();
    if (wasVisible && gblnDockedLayout && main && main->LadderWindow()) {
        QWidget* ladder = FrameOf(main->LadderWindow());
        ladder->resize(ladder->width(), ladder->height() + listHeight);
    }
}

}  // namespace lumora
