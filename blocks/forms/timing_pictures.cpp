/*
 * Draws the timing picture of a timer mode from a table of level changes, so no image files are
 * needed. setPictureKey stores a key and requests a repaint; paintEvent looks the key up and
 * passes the entry to Paint, which scales the three signal lines and the marked time spans to the
 * widget's size. Times run from 0 to 100 across the drawing area. A new picture therefore needs
 * only a table entry whose key equals the one the mode supplies.
 */
#include "blocks/forms/timing_pictures.h"

#include <QPainter>

#include <initializer_list>
#include <vector>

namespace lumora {

namespace {

// A line of a picture: the times (0 .. 100) at which it changes level, starting low.
using Edges = std::vector<int>;

// A stretch of time on the same 0 to 100 scale as the edges, drawn as a double arrow with its
// label below.
struct Span {
    int from, to;
    const char* label;
};

// An empty edge list is valid and gives a flat low line, as for RESET in several pictures.
struct Picture {
    TimingPicture kind;
    const char* key;
    Edges trigger, reset, output;
    std::vector<Span> spans;  // marked on the output line
};

// Built on the first call and kept until the program ends, so the pointers PictureOfKey returns
// stay valid.
const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> pictures = {
        {TimingPicture::OnDelay, "OnDelayTimer", {10, 60, 70, 84}, {88, 94}, {30, 60}, {{10, 30, "t"}}},
        {TimingPicture::OffDelay,
         "OffDelayTimer",
         {10, 30, 58, 66},
         {},
         {10, 50, 58, 86},
         {{30, 50, "t"}, {66, 86, "t"}}},
        {TimingPicture::SinglePulse, "SinglePulseTimer", {10, 18, 56, 92}, {}, {10, 36, 56, 82}, {{10, 36, "t"}}},
        {TimingPicture::OnOff1,
         "AsyncTimer",
         {10, 22},
         {86, 92},
         {10, 25, 40, 55, 70, 85},
         {{10, 25, "ton"}, {25, 40, "toff"}}},
        {TimingPicture::OffOn1,
         "Async Off OnTimer",
         {10, 22},
         {86, 92},
         {25, 40, 55, 70},
         {{10, 25, "toff"}, {25, 40, "ton"}}},
        {TimingPicture::OnOff2,
         "Cyclic On-Off Timer",
         {10, 76},
         {},
         {10, 25, 40, 55, 70, 76},
         {{10, 25, "ton"}, {25, 40, "toff"}}},
        {TimingPicture::OffOn2,
         "Cyclic Off-On Timer",
         {10, 76},
         {},
         {25, 40, 55, 70},
         {{10, 25, "toff"}, {25, 40, "ton"}}},
        {TimingPicture::DelayedImpulse,
         "Delayed Impulse",
         {10, 20, 60, 68},
         {},
         {35, 55, 85, 100},
         {{10, 35, "toff"}, {35, 55, "ton"}}},
        {TimingPicture::LeadingEdge1, "Leading Edge1", {10, 20, 56, 64}, {}, {10, 40, 56, 86}, {{10, 40, "t"}}},
        {TimingPicture::LeadingEdge2, "Leading Edge2", {10, 46, 56, 66}, {}, {10, 40, 56, 66}, {{10, 40, "t"}}},
        {TimingPicture::TrailingEdge1, "Trailing Edge1", {10, 20, 56, 64}, {}, {20, 50, 64, 94}, {{20, 50, "t"}}},
        {TimingPicture::TrailingEdge2,
         "Trailing Edge2",
         {10, 20, 60, 70, 80, 88},
         {},
         {20, 50, 70, 80, 88, 100},
         {{20, 50, "t"}}},
        {TimingPicture::SignalOffOn, "Signal Off On", {10, 60}, {}, {30, 80}, {{10, 30, "t"}, {60, 80, "t"}}},
        {TimingPicture::ImpulseOnOff, "Impulse On Off", {10, 50}, {}, {10, 30, 50, 70}, {{10, 30, "t"}, {50, 70, "t"}}},
    };
    return pictures;
}

// The match is exact, including case and spaces: "Async Off OnTimer" has no space before "Timer".
// An unknown key gives null.
const Picture* PictureOfKey(const QString& key) {
    for (const Picture& p : Pictures())
        if (key == QLatin1String(p.key)) return &p;
    return nullptr;
}

// Each edge adds two points at the same x, the old level and the new one, which makes the vertical
// step. {10, 60} is low up to 10, high up to 60 and low again; an odd number of edges would end
// high. Times must ascend, or the line would run backwards.
void DrawLine(QPainter& p, const Edges& edges, double left, double width, double base, double high) {
    auto x = [&](int t) { return left + width * t / 100.0; };
    QPolygonF line;
    bool level = false;
    line << QPointF(left, base);
    for (int t : edges) {
        const double y0 = level ? base - high : base;
        level = !level;
        const double y1 = level ? base - high : base;
        line << QPointF(x(t), y0) << QPointF(x(t), y1);
    }
    line << QPointF(left + width, level ? base - high : base);
    p.drawPolyline(line);
}

void Paint(QPainter& p, const Picture& pic, QSize size) {
    const double w = size.width(), h = size.height();
    p.fillRect(QRectF(0, 0, w, h), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = p.font();
    font.setPixelSize(qMax(9, static_cast<int>(h / 14)));
    p.setFont(font);
    const double labelWidth = w * 0.22;
    // The names take the left 22 percent, and 8 pixels stay free at the right edge.
    const double left = labelWidth, width = w - labelWidth - 8;
    // Three rows share 3.6 row heights, which leaves 0.6 of a row for the arrows and labels. At a
    // height of 180, row is 50, the baselines lie at 50, 100 and 150, and a high level rises 22.5
    // above them.
    const double row = h / 3.6, high = row * 0.45;
    const char* names[3] = {"TRIGGER", "RESET", "OUTPUT"};
    const Edges* lines[3] = {&pic.trigger, &pic.reset, &pic.output};
    for (int i = 0; i < 3; ++i) {
        const double base = row * (i + 1);
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(2, base - high, labelWidth - 6, high), Qt::AlignRight | Qt::AlignVCenter, names[i]);
        p.setPen(QPen(QColor(0, 0, 192), 1.6));
        DrawLine(p, *lines[i], left, width, base, high);
    }
    // The preset spans, with arrows, under the output line.
    const double y = row * 3 + row * 0.28;
    p.setPen(QPen(QColor(192, 0, 0), 1.0));
    // The arrow heads have a fixed size in pixels, while the span's ends follow the width of the
    // widget.
    for (const Span& s : pic.spans) {
        const double x0 = left + width * s.from / 100.0, x1 = left + width * s.to / 100.0;
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
        p.drawLine(QPointF(x0, y), QPointF(x0 + 4, y - 3));
        p.drawLine(QPointF(x0, y), QPointF(x0 + 4, y + 3));
        p.drawLine(QPointF(x1, y), QPointF(x1 - 4, y - 3));
        p.drawLine(QPointF(x1, y), QPointF(x1 - 4, y + 3));
        p.drawText(QRectF(x0, y, x1 - x0, row * 0.5), Qt::AlignHCenter | Qt::AlignTop, s.label);
    }
    // Dotted guides at the edges of the spans.
    p.setPen(QPen(QColor(160, 160, 160), 1.0, Qt::DotLine));
    for (const Span& s : pic.spans)
        for (int t : {s.from, s.to}) {
            const double x = left + width * t / 100.0;
            // Runs from the high level of the trigger line down to the arrows, so a span can be
            // compared with the edges on all three lines.
            p.drawLine(QPointF(x, row - high), QPointF(x, y));
        }
}

}  // namespace

TimingDiagramView::TimingDiagramView(QWidget* parent) : QWidget(parent) {}

void TimingDiagramView::setPictureKey(const QString& key) {
    // show_function_dia may set the same key repeatedly; only a real change costs a repaint.
    if (key_ == key) return;
    key_ = key;
    update();
}

void TimingDiagramView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Picture* pic = PictureOfKey(key_);
    // With no matching picture the area is cleared to white, so nothing of an earlier one remains.
    if (!pic) {
        p.fillRect(rect(), Qt::white);
        return;
    }
    Paint(p, *pic, size());
}

}  // namespace lumora
