#include "simulation/forms/error_form.h"

#include "simulation/checker.h"
#include "simulation/text_helpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableWidget>

namespace lumora {

namespace {
// Design sizes are in twips; the window works in pixels at 15 twips a pixel.
constexpr int TwipsToPixels(int twips) { return twips / 15; }
}  // namespace

error_form::error_form(QWidget* parent) : QWidget(parent, Qt::Tool), gd1(new QTableWidget(this)) {
    setObjectName("error_form");
    setProperty("Tag", 330);
    setProperty("HelpContextID", 460);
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
}

void error_form::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!isVisible()) return;
    const int least = TwipsToPixels(480);
    if (height() < least || width() < least) {
        resize(std::max(width(), least), std::max(height(), least));
        return;
    }
    if (width() > TwipsToPixels(140) && height() > TwipsToPixels(550)) {
        gd1->setGeometry(0, 0, width() - TwipsToPixels(140), height() - TwipsToPixels(550));
        int rest = gd1->width() - 2;
        for (int c = 0; c <= 3; ++c) rest -= gd1->isColumnHidden(c) ? 0 : gd1->columnWidth(c);
        gd1->setColumnWidth(4, std::max(rest, 0));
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
    hide();
    if (onHidden) onHidden();
}

}  // namespace lumora
