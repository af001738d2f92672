/*
 * Builds a fixed two-column comparison from the table kRows, and scrolls it inside a window that
 * is lower than its content. The constructor creates the content frame, then the headings, then
 * one label and one mark per row in each column, with texts taken from the string table by number.
 * Positions are written in twips and turned into pixels by Px. The scroll bar also counts in
 * twips, and its value moves the content frame upwards. LayoutScrollBar needs VScroll1 to exist,
 * so the constructor calls it last; resize and show events repeat it.
 */
#include "shell/forms/frm_whats_new.h"

#include "platform/qt/help_window.h"

#include "platform/desktop.h"
#include "platform/qt/window_frames.h"
#include "shell/app_state.h"
#include "widgets/localize.h"
#include "widgets/pictures.h"

#include <QFrame>
#include <QLabel>
#include <QCoreApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QToolButton>

#include <cstdlib>

namespace lumora {
namespace {

constexpr double kTwips = 15.0;
// Twips to whole pixels, with fractions cut off: a height of 255 twips gives 17 pixels.
QRect Px(double left, double top, double width, double height) {
    return QRect(int(left / kTwips), int(top / kTwips), int(width / kTwips), int(height / kTwips));
}

// One line of the comparison: its top in twips inside the column frame, whether it is indented as
// a sub-item, and whether each column shows a tick or a cross.
struct Row {
    int y;
    bool sub;
    bool mardun, telvik;
};
// The size 19 is repeated in the row loop and in the header's arrays, so they must change
// together. Row i shows text 348 + i, so the last row uses 366; a twentieth would take 367, the
// title's text.
constexpr Row kRows[19] = {
    {720, false, true, true},   {1080, false, true, true}, {1440, false, true, true}, {1800, true, false, true},
    {2160, false, true, true},  {2520, false, true, true}, {2880, true, false, true}, {3240, false, true, true},
    {3600, true, false, true},  {3960, true, false, true}, {4320, false, true, true}, {4680, false, true, true},
    {5040, false, false, true}, {5400, false, true, true}, {5760, false, true, true}, {6240, false, false, true},
    {6840, false, true, true},  {7200, false, true, true}, {7560, false, true, true}};

constexpr double kContentHeight = 8415;

// Makes a wrapped label from a numbered text. When the number has no text, LocalText leaves the
// string alone and the label shows the number itself.
QLabel* Text(QWidget* parent, int number, const QRect& geometry) {
    QString text = QString::number(number);
    LocalText(number, text);
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setWordWrap(true);
    // The design sizes fit the design font; a wider font would wrap a row onto a second line
    // that its height cuts off, so such a row gets a slightly smaller font.
    QFont font = label->font();
    // Drops half a point at a time until the wrapped text fits. The limit of 6 points ends the
    // loop for a text that never fits.
    while (label->heightForWidth(geometry.width()) > geometry.height() && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
    return label;
}

}  // namespace

frmWhatsNew::frmWhatsNew(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowCloseButtonHint) {
    setObjectName("frmWhatsNew");
    SetHelpTopic(this, HelpTopic::WhatsNew);
    setWindowTitle("What's New ?");
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The number in the remark holds blue, green, red from high to low byte, hence red FF, green
    // FF, blue C0 here.
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));  // &H00C0FFFF&
    setPalette(pal);
    // 699 by 368 pixels, while the content is 561 pixels high, so the scroll bar is needed at this
    // size.
    resize(int(10485 / kTwips), int(5520 / kTwips));
    SetWindowBorder(this, WindowBorder::FixedToolWindow);
    setFixedSize(size());
    CentreOnScreen(this);

    content = new QFrame(this);
    content->setObjectName("content");
    content->setGeometry(Px(0, 0, 10095, kContentHeight));
    QFont heading("DejaVu Sans", 12, QFont::Bold);

    lblTitle = Text(content, 367, Px(3720, 120, 4000, 360));
    lblTitle->setObjectName("lblTitle");
    lblTitle->setFont(QFont("DejaVu Sans", 13, QFont::Bold));
    lblTitle->setStyleSheet("color: rgb(0, 128, 0);");
    lblTitle->setWordWrap(false);

    auto* left = new QFrame(content);
    left->setGeometry(Px(120, 480, 4815, 8055));
    auto* right = new QFrame(content);
    right->setGeometry(Px(5160, 480, 4935, 8055));
    lblMardunHeading = Text(left, 368, Px(1200, 120, 3000, 360));
    lblMardunHeading->setObjectName("lblMardunHeading");
    lblTelvikHeading = Text(right, 369, Px(1320, 120, 3000, 360));
    lblTelvikHeading->setObjectName("lblTelvikHeading");
    for (QLabel* h : {lblMardunHeading, lblTelvikHeading}) {
        h->setFont(heading);
        h->setStyleSheet("color: rgb(128, 0, 0);");
        h->setWordWrap(false);
    }
    auto* line = new QFrame(content);
    line->setFrameShape(QFrame::VLine);
    line->setGeometry(Px(5040 - 15, 480, 30, 8400 - 480));

    for (int i = 0; i < 19; ++i) {
        const Row& r = kRows[i];
        // Row 15 gets a taller label, with 600 twips to the next row instead of the usual 360,
        // which leaves room for a second line.
        const double height = i == 15 ? 495 : 255;
        // The indent is taken off the width as well, so the label's right edge stays at 3995 twips
        // with or without it, short of the mark at 4080.
        Label1[i] = Text(left, 348 + i, Px(r.sub ? 150 : 0, r.y, 4095 - (r.sub ? 150 : 0) - 100, height + 60));
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
        Label2[i] = Text(right, 348 + i, Px(r.sub ? 285 : 120, r.y, 4095 - (r.sub ? 285 : 120) + 120, height + 60));
        Label2[i]->setObjectName(QString("Label2_%1").arg(i));
        // Adds the tick or cross button of one row to a column. The click handler captures only
        // this, because the loop's locals are gone by the time a user clicks.
        auto mark = [&](QWidget* column, double x, bool present, const QString& name) {
            auto* b = new QToolButton(column);
            b->setObjectName(name);
            b->setAutoRaise(true);
            b->setIcon(QIcon(present ? TickMark() : CrossMark()));
            b->setIconSize(present ? QSize(20, 17) : QSize(20, 12));
            b->setGeometry(Px(x, r.y, 375, 255));
            b->setProperty("Tick", present);
            // A tick opens the help of the window, as F1 does.
            if (present)
                connect(b, &QToolButton::clicked, this,
                        [this] { Desktop().ShowHelp(gstrHelpFile, HelpTopicOf(this)); });
            return b;
        };
        markLeft[i] = mark(left, 4080, r.mardun, QString("markLeft_%1").arg(i));
        markRight[i] = mark(right, 4440, r.telvik, QString("markRight_%1").arg(i));
    }

    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    // The bar's value is in twips and is divided by 15 here: the value 2895 moves the content up
    // by 193 pixels.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int value) { content->move(0, -int(value / kTwips)); });
    LayoutScrollBar();
}

void frmWhatsNew::LayoutScrollBar() {
    const double clientHeight = height() * kTwips;
    const double clientWidth = width() * kTwips;
    // Content that fits needs no bar, and the old range is left as it was.
    if (clientHeight > kContentHeight) {
        VScroll1->hide();
        return;
    }
    const int barWidth = VScroll1->sizeHint().width();
    VScroll1->setGeometry(int(clientWidth / kTwips) - barWidth, 0, barWidth, height());
    // The hidden part of the content in twips. At 368 pixels the client height is 5520, so the
    // range ends at 8415 - 5520 = 2895, with steps of 290 and pages of 1448. The added 1 keeps
    // both steps above zero when the range is tiny.
    const int max = int(kContentHeight - clientHeight);
    VScroll1->setRange(0, max);
    VScroll1->setSingleStep(std::abs(max / 10) + 1);
    VScroll1->setPageStep(std::abs(max / 2) + 1);
    VScroll1->show();
    // The bar and the content frame are siblings, so the bar is raised to keep the content from
    // covering it.
    VScroll1->raise();
}

void frmWhatsNew::wheelEvent(QWheelEvent* event) {
    // The wheel over any part of the window turns its scroll bar.
    if (VScroll1->isVisible()) {
        QCoreApplication::sendEvent(VScroll1, event);
        // Accepted here so the wheel event does not go on to the parent window.
        event->accept();
        return;
    }
    QDialog::wheelEvent(event);
}

void frmWhatsNew::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutScrollBar();
}

void frmWhatsNew::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    LayoutScrollBar();
}

}  // namespace lumora
