/*
 * Shows ten rungs of the ladder program at a time as a grid of cell widgets with rung numbers and
 * comment boxes, and turns Qt's mouse, key, wheel and drop events into calls to the editor's
 * functions. Drawing comes back the other way: Load registers hooks through which the editor asks
 * for cells, headers, captions and focus. Row r of the grid stands for rung gintTopRung + r, so
 * scrolling changes what the fixed widgets show and creates none. Build runs in the constructor,
 * and Load has to follow before the hooks reach the window. Changes the code itself makes to a
 * comment box are bracketed by gintSuppressTextChange, so that they aren't taken for typing.
 */
#include "editor/forms/form1.h"

#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "editions/series.h"
#include "editor/captions.h"
#include "editor/cell_drawing.h"
#include "editor/comments.h"
#include "editor/drop.h"
#include "editor/editor_state.h"
#include "editor/forms/comment_box.h"
#include "editor/forms/mode_pictures.h"
#include "widgets/localize.h"
#include "editor/ladder_ops.h"
#include "editor/mouse_edit.h"
#include "editor/selection.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "model/run_state.h"

#include <algorithm>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace lumora {

namespace {

// The window constructed last, handed out by Instance; null before the first one and after its
// destruction.
Form1* gForm1 = nullptr;

// Red lies in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives 255, 128, 0.
QColor ToQColor(Colour c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Twips of the design to pixels of this screen.
int Px(double twips) {
    // A scale of 1 or less counts as 1. At scale 1 the row step of 720 twips is 48 pixels and a
    // cell's 735 are 49, so neighbouring cells overlap by one pixel and share their border.
    const double k = ScreenScale() > 1 ? ScreenScale() : 1.0;
    return static_cast<int>(twips / 15.0 / k + 0.5);
}

MouseButton ButtonOf(Qt::MouseButton b) {
    return b == Qt::LeftButton ? MouseButton::Left : b == Qt::RightButton ? MouseButton::Right : MouseButton::Other;
}

Qt::CursorShape ShapeOf(CursorKind kind) {
    switch (kind) {
        case CursorKind::ArrowContact:
        case CursorKind::ArrowCoil:
            return Qt::PointingHandCursor;
        case CursorKind::ArrowNotAllowed:
            return Qt::ForbiddenCursor;
        case CursorKind::HorizontalLine:
            return Qt::SizeHorCursor;
        case CursorKind::VerticalLine:
            return Qt::SizeVerCursor;
        case CursorKind::Properties:
            return Qt::WhatsThisCursor;
        case CursorKind::Arrow:
            break;
    }
    return Qt::ArrowCursor;
}

// The property keeps the exact cursor kind, which the shape alone loses: ArrowContact and
// ArrowCoil both show the pointing hand.
void ShowCursor(QWidget* w, CursorKind kind) {
    w->setCursor(ShapeOf(kind));
    w->setProperty("CursorKey", QString::fromStdString(CursorKey(kind)));
}

// The background goes first, then the wires, then the circle, whose fill covers any wire running
// beneath it.
void PaintPicture(QPainter& p, const CellPicture& pic) {
    p.fillRect(QRectF(0, 0, pic.width, pic.height), ToQColor(pic.back));
    for (const auto& l : pic.lines) {
        QPen pen(ToQColor(l.colour), l.dotted ? 1 : kSolidPenWidth, l.dotted ? Qt::DotLine : Qt::SolidLine);
        // A flat cap ends a line at its end points; Qt's default square cap would lengthen it by
        // half the pen width at both ends.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    if (pic.circle) {
        p.setPen(QPen(ToQColor(pic.circle->colour), kSolidPenWidth));
        p.setBrush(ToQColor(pic.circle->fill));
        p.drawEllipse(QPointF(pic.circle->cx, pic.circle->cy), pic.circle->radius, pic.circle->radius);
        p.setBrush(Qt::NoBrush);
    }
}

// Design width of a coil's name label (lblOPElement), 408 twips.
int CoilLabelDesignWidth() { return Px(408); }

// An element name label keeps its design width unless its text needs more (a wide substitute
// font, three-character names such as M16): then it grows to the text, and the cell places the
// label, the mode picture and the gap in the wire again from the wider label. True when the
// width changed.
bool FitLabel(QLabel* label, const QString& text, int designWidth) {
    // A coil name has an indent of 2, so a text 30 pixels wide needs 33, more than the design
    // width of 27 at scale 1. A contact name keeps QLabel's default indent of -1, which cancels
    // the added 1. A later, shorter name brings the label back to its design width.
    const int need = label->fontMetrics().horizontalAdvance(text) + label->indent() + 1;
    const int width = std::max(designWidth, need);
    if (width == label->width()) return false;
    label->resize(width, label->height());
    return true;
}

// Starts from the current metrics and replaces sizes with those the widgets really have. A null
// label or mode keeps the current values. The label's size goes into both the contact and the coil
// fields, since a cell has just one of the two.
CellMetrics MetricsOf(const QWidget* cell, const QWidget* label, const QWidget* mode) {
    CellMetrics m = CurrentCellMetrics();
    m.cellWidth = static_cast<float>(cell->width());
    m.cellHeight = static_cast<float>(cell->height());
    if (label) {
        m.contactLabelWidth = m.coilLabelWidth = static_cast<float>(label->width());
        m.contactLabelHeight = m.coilLabelHeight = static_cast<float>(label->height());
    }
    if (mode) {
        m.modePictureWidth = static_cast<float>(mode->width());
        m.modePictureHeight = static_cast<float>(mode->height());
    }
    return m;
}

}  // namespace

// Keys without an entry give 0, which the key handlers take as "not ours" and pass on to QWidget.
int SystemKeyCode(int qtKey) {
    switch (qtKey) {
        case Qt::Key_PageUp:
            return kKeyPageUp;
        case Qt::Key_PageDown:
            return kKeyPageDown;
        case Qt::Key_End:
            return kKeyEnd;
        case Qt::Key_Home:
            return kKeyHome;
        case Qt::Key_Left:
            return kKeyLeft;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Right:
            return kKeyRight;
        case Qt::Key_Down:
            return kKeyDown;
        case Qt::Key_Insert:
            return kKeyInsert;
        case Qt::Key_Delete:
            return kKeyDelete;
        case Qt::Key_F4:
            return kKeyF4;
        default:
            return 0;
    }
}

// The masks are combined, so Ctrl+Shift gives kCtrlMask and kShiftMask together.
int SystemShiftState(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? kShiftMask : 0) | (m & Qt::ControlModifier ? kCtrlMask : 0) |
           (m & Qt::AltModifier ? kAltMask : 0);
}

// ---- Cell pictures ------------------------------------------------------------------------

LadderCellPicture::LadderCellPicture(Form1* form, int kind, int slot, QWidget* parent)
    : QWidget(parent), form_(form), kind_(kind), slot_(slot) {
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is held, and the cursor would not
    // follow the zones of a cell.
    setMouseTracking(true);
    // Qt no longer erases the background before painting, so paintEvent has to cover the cell
    // itself; PaintPicture does it with its opening fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor LadderCellPicture::backColour() const { return ToQColor(CellBackColour(kind_, slot_)); }

// Brings the labels lying over the cell up to date and asks for a repaint. The wires are drawn
// later by paintEvent, which computes the view again from the label sizes left here.
void LadderCellPicture::Redraw() {
    if (kind_ == kSelContact) {
        QLabel* label = form_->lblElement[slot_];
        ContactCellView v =
            ComputeContactCell(slot_, CellBackColour(kind_, slot_), DrawingScale(), MetricsOf(this, label, nullptr));
        // The first view depends on the label's old width. If the new name changes that width, say
        // from 31 to 36 pixels, the view is computed a second time so that the label's place and
        // the gap in the wire agree.
        if (v.label.visible && FitLabel(label, ToQ(v.label.text), Px(468)))
            v = ComputeContactCell(slot_, CellBackColour(kind_, slot_), DrawingScale(),
                                   MetricsOf(this, label, nullptr));
        label->setVisible(v.label.visible);
        if (v.label.visible) {
            label->setText(ToQ(v.label.text));
            label->move(static_cast<int>(v.label.left), static_cast<int>(v.label.top));
        }
    } else if (kind_ == kSelCoil) {
        QLabel* label = form_->lblOPElement[slot_];
        QLabel* mode = form_->Pict_coil1[slot_];
        CoilCellView v =
            ComputeCoilCell(slot_, CellBackColour(kind_, slot_), DrawingScale(), MetricsOf(this, label, mode));
        if (v.label.visible && FitLabel(label, ToQ(v.label.text), CoilLabelDesignWidth()))
            v = ComputeCoilCell(slot_, CellBackColour(kind_, slot_), DrawingScale(), MetricsOf(this, label, mode));
        label->setVisible(v.label.visible);
        mode->setVisible(v.modePictureVisible);
        // The view may ask for an empty caption; a new caption text comes only through
        // PaintCaptions.
        if (v.clearCaption) form_->Lab_coil[slot_]->clear();
        if (v.label.visible) {
            label->setText(ToQ(v.label.text));
            label->move(static_cast<int>(v.label.left), static_cast<int>(v.label.top));
            // In the PELION notation the name lies in the gap of the wire and, like the mode
            // picture, covers the wire under it in the cell's colour; over a coil circle it is
            // transparent.
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window, ToQColor(CellBackColour(kind_, slot_)));
            label->setPalette(palette);
            label->setAutoFillBackground(gintDrawingNotation == kNotationPelion);
        }
        if (v.modePictureVisible) {
            // The mode picture is a control lying over the cell: it covers the wire under it
            // with the cell's colour, so the picture and the element name sit side by side.
            QPalette palette = mode->palette();
            palette.setColor(QPalette::Window, ToQColor(CellBackColour(kind_, slot_)));
            mode->setPalette(palette);
            mode->setAutoFillBackground(true);
            mode->setProperty("PictureKey", ToQ(v.modePictureKey));
            mode->setPixmap(NONCImage(ToQ(v.modePictureKey), mode->width(), mode->height()));
            mode->move(static_cast<int>(v.modeLeft), static_cast<int>(v.modeTop));
        }
    }
    // Only schedules a repaint. For a connection cell, which has no labels, this is the whole of
    // Redraw.
    update();
}

// Computes the view afresh from the present editor state and stores nothing. It must use the same
// metrics as Redraw, or the gap in the wire would not lie under the label.
void LadderCellPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const Colour back = CellBackColour(kind_, slot_);
    const float s = DrawingScale();
    if (kind_ == kSelContact) {
        const ContactCellView v =
            ComputeContactCell(slot_, back, s, MetricsOf(this, form_->lblElement[slot_], nullptr));
        PaintPicture(p, v.picture);
    } else if (kind_ == kSelConnection) {
        PaintPicture(p, ComputeConnectionCell(slot_, back, s, MetricsOf(this, nullptr, nullptr)));
    } else {
        const CoilCellView v =
            ComputeCoilCell(slot_, back, s, MetricsOf(this, form_->lblOPElement[slot_], form_->Pict_coil1[slot_]));
        PaintPicture(p, v.picture);
    }
}

// Contacts and coils act on the press already, and on a left release as a click too; a connection
// waits for the release. The focus moves to the cell after the editor has handled the press.
void LadderCellPicture::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (kind_ == kSelContact)
        ContactMouseDown(slot_, ButtonOf(e->button()), pos.x(), pos.y(), width(), height());
    else if (kind_ == kSelCoil)
        CoilMouseDown(slot_, ButtonOf(e->button()));
    setFocus(Qt::MouseFocusReason);
}

void LadderCellPicture::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (kind_ == kSelConnection) {
        // The release goes to the cell where the press began, even when the pointer has left it,
        // so the position passed on may lie outside width() and height(). For contacts and coils
        // the rect() test below drops such a release.
        ConnectionMouseUp(slot_, ButtonOf(e->button()), pos.x(), pos.y(), width(), height());
    } else if (e->button() == Qt::LeftButton && rect().contains(pos.toPoint())) {
        if (kind_ == kSelContact)
            ContactPictureClick(slot_);
        else
            CoilPictureClick(slot_);
    }
}

// A double click on a contact or coil cell opens the properties of its element, as one on
// its caption does.
void LadderCellPicture::mouseDoubleClickEvent(QMouseEvent* e) {
    if (kind_ != kSelConnection && e->button() == Qt::LeftButton)
        CaptionDoubleClick();
    else
        QWidget::mouseDoubleClickEvent(e);
}

void LadderCellPicture::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    if (kind_ == kSelContact)
        ShowCursor(this, ContactCursor(slot_, pos.x(), pos.y(), width(), height()));
    else if (kind_ == kSelConnection)
        ShowCursor(this, ConnectionCursor(pos.x(), pos.y(), width(), height()));
    else
        ShowCursor(this, CoilCursor());
}

void LadderCellPicture::keyPressEvent(QKeyEvent* e) {
    // A key handled here leaves the event accepted, so it does not travel on to
    // Form1::keyPressEvent, which would call LadderWindowKeyDown a second time. An unknown key
    // goes to the base class and can travel on.
    const int key = SystemKeyCode(e->key()), shift = SystemShiftState(e->modifiers());
    if (key == 0) return QWidget::keyPressEvent(e);
    // The window sees every key first (its key preview).
    if (LadderWindowKeyDown(key, shift)) return;
    if (kind_ == kSelConnection)
        ConnectionKeyDown(key, shift);
    else
        CellKeyDown(key, shift);
}

void LadderCellPicture::keyReleaseEvent(QKeyEvent* e) {
    // A held key produces repeated releases marked as auto-repeat; only the real release at the
    // end reaches CellKeyUp.
    if (kind_ == kSelConnection || e->isAutoRepeat()) return QWidget::keyReleaseEvent(e);
    CellKeyUp(kind_ == kSelCoil);
}

// An ignored wheel event climbs through the parent widgets to Form1::wheelEvent, which scrolls the
// ladder.
void LadderCellPicture::wheelEvent(QWheelEvent* e) { e->ignore(); }

// ---- Labels and number buttons ------------------------------------------------------------

void ClickLabel::mousePressEvent(QMouseEvent* e) { emit pressed(e->button()); }
// These handlers don't call QLabel's, so the event stays accepted and the cell under the label
// does not get the same press or release again.
void ClickLabel::mouseReleaseEvent(QMouseEvent* e) { emit released(e->button()); }
void ClickLabel::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }
// Fires without a pressed button only on labels with mouse tracking, which Build switches on for
// the captions.
void ClickLabel::mouseMoveEvent(QMouseEvent*) { emit hovered(); }

// Only the left button reaches QPushButton, so a right click never presses the button or changes
// its check mark by itself.
void NumberButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) QPushButton::mousePressEvent(e);
}
void NumberButton::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        QPushButton::mouseReleaseEvent(e);
        // Checked even if the pointer was released outside the button, and before the signal
        // below, whose receiver in Build reads isChecked().
        setChecked(true);
    }
    emit releasedWith(e->button());
}

// ---- The window ------------------------------------------------------------------------------

Form1::Form1(QWidget* parent) : QWidget(parent) {
    gForm1 = this;
    setObjectName("Form1");
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    Build();
}

Form1::~Form1() {
    // A window constructed later may have taken the pointer over; then it is left alone.
    if (gForm1 == this) gForm1 = nullptr;
    // The window's hook listeners go with it (hooks_).
}

Form1* Form1::Instance() { return gForm1; }

void Form1::SetNumberBarEnabled(bool enabled) {
    for (NumberButton* b : Command2)
        if (b) b->setEnabled(enabled);
}

// Creates the widgets of the window once, with positions in twips of the design. The scroll bars
// exist before the layout at the end, and Picture4 gets its final width before ContentWidth is
// used.
void Form1::Build() {
    const QFont labelFont("Times New Roman", 10, QFont::Bold);
    Picture4 = new QWidget(this);
    Picture4->setObjectName("Picture4");
    Picture4->setGeometry(0, Px(25), Px(13815), Px(7575));
    picRungNum = new QWidget(Picture4);
    picRungNum->setObjectName("picRungNum");
    picRungNum->setGeometry(0, 0, Px(495), Px(7485));
    picRungNum->setAutoFillBackground(true);
    QPalette rp = picRungNum->palette();
    rp.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x80));
    picRungNum->setPalette(rp);
    Command1 = new QLabel(picRungNum);
    Command1->setObjectName("Command1");
    Command1->setGeometry(Px(30), 0, Px(465), Px(285));
    for (int r = 0; r < 10; ++r) {
        auto* b = new NumberButton(picRungNum);
        b->setObjectName(QString("Command2_%1").arg(r));
        b->setCheckable(true);
        // Buttons under one parent release each other, so at most one rung number is down.
        // PaintHeaders has to suspend this to release the last one.
        b->setAutoExclusive(true);
        // A mouse click does not move the focus here; the Tab key does, and eventFilter then
        // treats it as a left click.
        b->setFocusPolicy(Qt::TabFocus);
        b->setGeometry(r == 0 ? Px(30) : 0, Px(285 + 720 * r), r == 0 ? Px(465) : Px(495), Px(720));
        connect(b, &NumberButton::releasedWith, this,
                [r, b](Qt::MouseButton button) { NumberButtonMouseUp(r, button == Qt::RightButton, b->isChecked()); });
        b->installEventFilter(this);
        Command2[r] = b;
    }
    picHScroll = new QWidget(Picture4);
    picHScroll->setObjectName("picHScroll");
    picHScroll->setGeometry(Px(450), 0, Px(13245), Px(7485));
    // Each row holds the tag, the left edge and the width in twips. Columns step by 1440 but are
    // 1455 wide, so neighbouring frames share one pixel at scale 1.
    const int heads[8][3] = {{4033, 0, 1455},    {4036, 1440, 1455}, {4034, 2880, 1455}, {4037, 4320, 1455},
                             {4035, 5760, 1455}, {4038, 7200, 1455}, {4039, 8640, 1455}, {4040, 10080, 3015}};
    const char* headTexts[8] = {"Contact-1", "Connection-1", "Contact-2", "Connection-2",
                                "Contact-3", "Connection-3", "Coil",      "Comments"};
    for (int i = 0; i < 8; ++i) {
        auto* h = new QLabel(headTexts[i], picHScroll);
        h->setObjectName(QString("Command3_%1").arg(i));
        h->setProperty("Tag", QString::number(heads[i][0]));
        h->setAlignment(Qt::AlignCenter);
        h->setFrameShape(QFrame::Box);
        h->setAutoFillBackground(true);
        QPalette hp = h->palette();
        hp.setColor(QPalette::Window, QColor(224, 224, 224));
        h->setPalette(hp);
        h->setGeometry(Px(heads[i][1]), 0, Px(heads[i][2]), Px(285));
        Command3[i] = h;
    }
    const int contactX[3] = {0, 2880, 5760}, connectX[3] = {1440, 4320, 7200};
    for (int p = 0; p < 30; ++p) {
        // Slots run along the rows: p / 3 is the row and p % 3 the column. Slot 7 is row 2, column
        // 1, at 270 + 1440 = 1710 twips down and, as a contact, 2880 across.
        const int y = Px(270 + 720 * (p / 3));
        auto* c = new LadderCellPicture(this, kSelContact, p, picHScroll);
        c->setObjectName(QString("Pict_contact_%1").arg(p));
        c->setGeometry(Px(contactX[p % 3]), y, Px(1455), Px(735));
        Pict_contact[p] = c;
        auto* n = new LadderCellPicture(this, kSelConnection, p, picHScroll);
        n->setObjectName(QString("Pict_connect_%1").arg(p));
        n->setGeometry(Px(connectX[p % 3]), y, Px(1455), Px(735));
        Pict_connect[p] = n;
        auto* l = new ClickLabel(c);
        l->setObjectName(QString("lblElement_%1").arg(p));
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet("color: #C04000; background: transparent;");
        l->setGeometry(Px(420), Px(240), Px(468), Px(372));
        l->hide();
        connect(l, &ClickLabel::pressed, this, [p](Qt::MouseButton b) { ContactLabelMouseDown(p, ButtonOf(b)); });
        connect(l, &ClickLabel::doubleClicked, this, [] { CaptionDoubleClick(); });
        lblElement[p] = l;
        // Created after the name label, so the caption lies above it where they overlap, between
        // 480 and 612 twips.
        auto* cap = new ClickLabel(c);
        cap->setObjectName(QString("Lab_contact_%1").arg(p));
        cap->setGeometry(0, Px(480), Px(1455), Px(255));
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cap->setStyleSheet("background: transparent; color: black; font-size: 8pt;");
        cap->setMouseTracking(true);
        connect(cap, &ClickLabel::pressed, this, [p](Qt::MouseButton b) { ContactCaptionMouseDown(p, ButtonOf(b)); });
        connect(cap, &ClickLabel::doubleClicked, this, [] { CaptionDoubleClick(); });
        connect(cap, &ClickLabel::hovered, this, [cap, p] { ShowCursor(cap, CaptionCursor(false, p)); });
        Lab_contact[p] = cap;
    }
    for (int r = 0; r < 10; ++r) {
        const int y = Px(270 + 720 * r);
        auto* c = new LadderCellPicture(this, kSelCoil, r, picHScroll);
        c->setObjectName(QString("Pict_coil_%1").arg(r));
        c->setGeometry(Px(8640), y, Px(1455), Px(735));
        Pict_coil[r] = c;
        auto* m = new ClickLabel(c);
        m->setObjectName(QString("Pict_coil1_%1").arg(r));
        m->setGeometry(Px(525), Px(260), Px(165), Px(255));
        m->hide();
        // The picture hides part of the coil cell from the mouse, so it does the cell's work: it
        // clears the rung selection, passes the click on and moves the focus to the cell.
        connect(m, &ClickLabel::pressed, this, [this, r](Qt::MouseButton b) {
            SelectRung(-1);
            CoilClick(r, ButtonOf(b));
            FocusCell(kSelCoil, r);
        });
        Pict_coil1[r] = m;
        auto* l = new ClickLabel(c);
        l->setObjectName(QString("lblOPElement_%1").arg(r));
        l->setFont(labelFont);
        l->setIndent(2);  // a little room between the mode picture and the name
        l->setStyleSheet("color: black;");
        l->setGeometry(Px(684), Px(240), Px(408), Px(348));
        l->hide();
        connect(l, &ClickLabel::pressed, this, [r](Qt::MouseButton b) { CoilLabelMouseDown(r, ButtonOf(b)); });
        connect(l, &ClickLabel::doubleClicked, this, [] { CaptionDoubleClick(); });
        lblOPElement[r] = l;
        auto* cap = new ClickLabel(c);
        cap->setObjectName(QString("Lab_coil_%1").arg(r));
        cap->setGeometry(0, Px(480), Px(1455), Px(255));
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cap->setStyleSheet("background: transparent; color: black; font-size: 8pt;");
        cap->setMouseTracking(true);
        connect(cap, &ClickLabel::pressed, this, [r](Qt::MouseButton b) {
            SelectRung(-1);
            CoilClick(r, ButtonOf(b));
        });
        connect(cap, &ClickLabel::doubleClicked, this, [] { CaptionDoubleClick(); });
        connect(cap, &ClickLabel::hovered, this, [cap, r] { ShowCursor(cap, CaptionCursor(true, r)); });
        Lab_coil[r] = cap;

        auto* t = new QPlainTextEdit(picHScroll);
        t->setObjectName(QString("Text1_%1").arg(r));
        t->setGeometry(Px(10080), y, Px(3015), Px(735));
        t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        t->setContextMenuPolicy(Qt::NoContextMenu);
        t->setAcceptDrops(false);  // a dropped file reaches the window
        t->setStyleSheet("background: #E0E0E0;");
        // The filter sees keys and wheel turns before the box does and can refuse them.
        t->installEventFilter(this);
        connect(t, &QPlainTextEdit::textChanged, this, [this, r] { Text1_Change(r); });
        Text1[r] = t;
        // The stored comment is looked up at each check with the gintTopRung of that moment, so
        // the rule follows the rung now shown after scrolling. QPlainTextEdit takes no validator,
        // so eventFilter asks this one itself.
        rungCommentRule_[r] = new CommentValidator(
            CommentKind::Rung, [r] { return ToQ(gstrRungComments[gintTopRung + r]); }, t);
    }
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setRange(0, kMaxTopRung);
    VScroll1->setPageStep(4);
    VScroll1->setSingleStep(1);
    connect(VScroll1, &QScrollBar::valueChanged, this, &Form1::VScroll1_Change);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName("HScroll1");
    HScroll1->hide();
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);
    tmrScroller = new QTimer(this);
    tmrScroller->setObjectName("tmrScroller");
    // Starting a running timer begins its wait anew, so a series of restartScrollTimer calls leads
    // to one tick, 400 ms after the last.
    tmrScroller->setInterval(400);
    tmrScroller->setSingleShot(true);
    connect(tmrScroller, &QTimer::timeout, this, [] { ScrollerTimerTick(); });
    BlinkTimer = new QTimer(this);
    BlinkTimer->setObjectName("BlinkTimer");
    BlinkTimer->setInterval(750);
    // The tick that finds the cell area disabled enables it and stops the timer; until then the
    // timer goes on every 750 ms.
    connect(BlinkTimer, &QTimer::timeout, this, [this] {
        if (!Picture4->isEnabled()) {
            Picture4->setEnabled(true);
            BlinkTimer->stop();
        }
    });
    // The frame of the cell area ends with the comment column, so no white strip stands between
    // the grid and the vertical bar.
    Picture4->resize(picHScroll->x() + Px(10080 + 3015), Picture4->height());
    BuildFooterPanel();
    // At scale 1 the content is 903 + 17 = 920 pixels wide, less than the design's 1003, so 920 is
    // used.
    resize(std::min(Px(15045), ContentWidth()), Px(9225));
    LayoutScrollBars();
}

int Form1::ContentWidth() const { return Picture4->x() + Picture4->width() + Px(255); }

// Depends on whether HScroll1 is visible, so it must run after that has been decided. When
// visible, the horizontal bar takes its height off the vertical one, and they leave the corner
// free.
void Form1::LayoutScrollBars() {
    const int w = Px(255);
    const bool h = HScroll1->isVisible();
    VScroll1->setGeometry(width() - w, 0, w, h ? height() - w : height());
    HScroll1->setGeometry(0, height() - w, width() - w, w);
}

void Form1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The window's limits (its frame in the main window is sized with it): at least 480 twips
    // each way, at most 9920 twips high and no wider than its content.
    // The footer panel (footer mode, print layout) lifts the window's limits.
    if (isVisible() && (!Picture1 || Picture1->isHidden())) {
        // Inside the main window the frame has to be resized, not only the form. The difference
        // between their sizes is kept so that the limits apply to the form alone.
        QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        const int extraW = frame->width() - width(), extraH = frame->height() - height();
        // The inner maximum keeps the upper limit from falling below the lower one, which
        // std::clamp requires.
        const int w = std::clamp(width(), Px(480), std::max(Px(480), std::min(Px(15360), ContentWidth())));
        const int h = std::clamp(height(), Px(480), Px(9920));
        if (w != width() || h != height()) {
            // Resizing brings another resizeEvent with the permitted size, and that one does the
            // layout; hence the return. If the frame did not pass the size on, the form is resized
            // directly.
            frame->resize(w + extraW, h + extraH);
            if (frame != this && size() != QSize(w, h)) resize(w, h);
            return;
        }
    }
    const bool narrow = width() < Picture4->width() + VScroll1->width();
    // Back to 0 while the bar still exists for the user, so that HScroll1_Change puts the grid in
    // its home place before the bar disappears.
    if (!narrow) HScroll1->setValue(0);
    HScroll1->setVisible(narrow);
    if (narrow) {
        const int cell = Px(1440);
        // One step is a column of 1440 twips. At scale 1 and a width of 700, 920 - 700 = 220
        // pixels are hidden; 220 / 96 rounds to 2, and the added step makes 3, enough to reach the
        // right edge.
        HScroll1->setRange(0, qRound(double(Picture4->width() + VScroll1->width() - width()) / cell) + 1);
    }
    LayoutScrollBars();
}

// Prepares the window for use after Build: language, colours, fonts, hooks and the first view from
// rung 0.
void Form1::Load() {
    LocalizeForm(this);
    glngLineColour = Rgb(0, 0, 255);
    glngConnectionBackColour = kConnectionBackColour;
    blnIgnoreNextClick = false;
    if (ScreenScale() > 1) {
        QFont small("Times New Roman", 8, QFont::Bold);
        for (auto* l : lblElement) l->setFont(small);
        for (auto* l : lblOPElement) l->setFont(small);
    }
    intMarkedRung = -1;
    // Drops earlier registrations, so that a second Load does not leave each hook calling this
    // window twice.
    hooks_.clear();
    constexpr int order = HookOrder::Editor;
    hooks_ += gEditorHooks.paintCell.Add(order, [this](int kind, int slot) { PaintCell(kind, slot); });
    hooks_ += gEditorHooks.headersChanged.Add(order, [this] { PaintHeaders(); });
    hooks_ += gEditorHooks.captionsChanged.Add(order, [this] { PaintCaptions(); });
    hooks_ += gEditorHooks.focusCell.Add(order, [this](int kind, int slot) { FocusCell(kind, slot); });
    hooks_ += gEditorHooks.scrollChanged.Add(order, [this] { SyncScrollBar(); });
    hooks_ += gEditorHooks.restartScrollTimer.Add(order, [this] { tmrScroller->start(); });
    hooks_ += gEditorHooks.setHelpTopic.Add(order, [this](HelpTopic topic) {
        // In the footer mode F1 tells of the footer, whichever cell is selected.
        SetHelpTopic(this, gblnPrintFooterEditing ? HelpTopic::PrintFooter : topic);
    });
    gintSelectedColumn = kSelNone;
    gintTopRung = 0;
    SyncScrollBar();
    // Comes last, when the hooks are registered and the selection and top rung are reset, so that
    // drawing it asks for reaches this window in its starting state.
    RefreshLadderView(-1);
}

void Form1::PaintCell(int kind, int slot) {
    if (kind == kSelContact)
        Pict_contact[slot]->Redraw();
    else if (kind == kSelConnection)
        Pict_connect[slot]->Redraw();
    else if (kind == kSelCoil)
        Pict_coil[slot]->Redraw();
}

// Copies rung numbers, pressed states and comments from gLadderView into the widgets.
void Form1::PaintHeaders() {
    // The former value is put back at the end instead of 0, so a caller that had suppressed
    // changes already keeps them suppressed. Without the flag, setPlainText would run Text1_Change
    // and store the shown text as an edit.
    const int16_t before = gintSuppressTextChange;
    gintSuppressTextChange = 1;
    for (int r = 0; r < 10; ++r) {
        Command2[r]->setText(ToQ(gLadderView.numberCaption[r]));
        if (gLadderView.numberPressed[r] && !Command2[r]->isChecked()) {
            Command2[r]->setChecked(true);
        } else if (!gLadderView.numberPressed[r] && Command2[r]->isChecked()) {
            // Qt does not let the checked button of an exclusive group be unchecked, so the
            // exclusiveness is lifted for that one step.
            Command2[r]->setAutoExclusive(false);
            Command2[r]->setChecked(false);
            Command2[r]->setAutoExclusive(true);
        }
        QString text = ToQ(gLadderView.commentText[r]);
        // toPlainText uses "\n", so the text is brought to that form before comparing. An equal
        // text is not set again, because setPlainText would throw away the cursor position and the
        // undo history.
        text.replace("\r\n", "\n");
        if (Text1[r]->toPlainText() != text) Text1[r]->setPlainText(text);
    }
    gintSuppressTextChange = before;
}

void Form1::PaintCaptions() {
    for (int p = 0; p < 30; ++p) Lab_contact[p]->setText(ToQ(gLadderView.contactCaption[p]));
    for (int q = 0; q < 10; ++q) Lab_coil[q]->setText(ToQ(gLadderView.coilCaption[q]));
}

// A kind other than contact or connection is taken as a coil, so kSelNone must not be passed. A
// cell that isn't visible is left without the focus.
void Form1::FocusCell(int kind, int slot) {
    QWidget* w = kind == kSelContact      ? static_cast<QWidget*>(Pict_contact[slot])
                 : kind == kSelConnection ? static_cast<QWidget*>(Pict_connect[slot])
                                          : static_cast<QWidget*>(Pict_coil[slot]);
    if (w && w->isVisible()) w->setFocus(Qt::OtherFocusReason);
}

void Form1::SyncScrollBar() {
    if (VScroll1->value() == gintTopRung) return;
    // Moving the bar to match gintTopRung is not a scroll by the user, so its signal is held back.
    // VScroll1_Change also ignores a value equal to gintTopRung.
    const QSignalBlocker block(VScroll1);
    VScroll1->setValue(gintTopRung);
}

void Form1::SetCellAreaEnabled(bool enabled) { Picture4->setEnabled(enabled); }
void Form1::StartBlinkTimer() { BlinkTimer->start(); }

void Form1::VScroll1_Change(int value) {
    if (value != gintTopRung) VScrollChanged(value);
}

void Form1::HScroll1_Change(int value) {
    const int cell = Px(1440);
    // Position 0 is the home place, 24 + 6 = 30 pixels at scale 1. From 1 on, a column's left edge
    // meets the right edge of the number strip: 33 - 96 puts the column at 96 exactly at 33.
    picHScroll->move(value == 0 ? Px(360) + Px(90) : picRungNum->x() + picRungNum->width() - cell * value, 0);
    if (gintSelectedColumn != kSelNone) FocusCell(gintSelectedColumn, gintSelectedSlot);
}

// Stores the box's text for rung gintTopRung + index and then compares it with what was really
// stored. Typed keys were checked in eventFilter beforehand; a paste is corrected here afterwards.
void Form1::Text1_Change(int index) {
    if (gintSuppressTextChange != 0) return;
    const QString text = StoredCommentText(Text1[index]->toPlainText());
    RungCommentBoxChanged(index, text.toStdString());
    // Text the box took in by itself (a paste) is shown as it was stored.
    QString stored = ToQ(gstrRungComments[gintTopRung + index]);
    // Both sides have CR LF line breaks here, so a difference means the store changed the text.
    // The suppression keeps the correction from coming back as a new edit.
    if (stored != text) {
        stored.replace("\r\n", "\n");
        const int16_t before = gintSuppressTextChange;
        gintSuppressTextChange = 1;
        Text1[index]->setPlainText(stored);
        // setPlainText puts the cursor at the start; typing should go on after the pasted text.
        Text1[index]->moveCursor(QTextCursor::End);
        gintSuppressTextChange = before;
    }
}

void Form1::MouseWheel(int mouseKeys, int rotation, int xpos, int ypos) {
    // The namespace is needed: without it the call would find this method again and never end.
    lumora::MouseWheel(mouseKeys, rotation, xpos, ypos);
}

void Form1::wheelEvent(QWheelEvent* e) {
    MouseWheel(0, e->angleDelta().y(), 0, 0);
    e->accept();
}

void Form1::keyPressEvent(QKeyEvent* e) {
    const int key = SystemKeyCode(e->key());
    // LadderWindowKeyDown returns true for a key it has dealt with; all other keys go to the base
    // class.
    if (key == 0 || !LadderWindowKeyDown(key, SystemShiftState(e->modifiers()))) QWidget::keyPressEvent(e);
}

// Watches the number buttons and comment boxes. Returning true swallows the event, and returning
// false lets the widget handle it as usual.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
        // A number button reached with the keyboard acts as a left click on it.
        for (int r = 0; r < 10; ++r)
            if (watched == Command2[r] && !gblnPrintFooterEditing) {
                // Checked first, as after a mouse click, and then reported as a left button with
                // its check mark set.
                Command2[r]->setChecked(true);
                NumberButtonMouseUp(r, false, true);
            }
    }
    for (int r = 0; r < 10; ++r) {
        if (watched != Text1[r]) continue;
        // The flag follows the focus: true from entering a comment box until leaving it.
        if (event->type() == QEvent::FocusIn) gblnCommentEditing = true;
        if (event->type() == QEvent::FocusOut) gblnCommentEditing = false;
        if (event->type() == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // While the program runs, each key press in a comment box is swallowed, those that
            // only move the cursor included.
            if (gblnRunMode) return true;
            // Let through without asking the rule, which further down judges only keys that add
            // text.
            if (k->key() == Qt::Key_Backspace) {
                gblnModified = true;
                return false;
            }
            // Enter has two forms: "\n" for the text the box would hold, which StoredCommentText
            // turns into CR LF, and CR for the key filter.
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            const QString t = enter ? QString("\n") : k->text();
            if (t.isEmpty()) return false;  // navigation keys move inside the box
            // A key the filter takes, when the text it makes holds to the rule (a line break
            // counts two, as stored): a character past the rung comment length is refused.
            if (t.size() == 1 && CommentKeyAccepted(CommentKind::Rung, enter ? U'\r' : t.at(0).unicode()) &&
                rungCommentRule_[r]->Accepts(TextWithKey(Text1[r], t))) {
                gblnModified = true;
                return false;
            }
            // The refused key ends here, so the box and the modified mark stay as they were.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The text the box would have after the key, without touching the box. A selection is replaced:
// "abcd" with 1 to 3 selected and "x" gives "axd". With no selection the length is 0 and the key
// is inserted.
QString Form1::TextWithKey(const QPlainTextEdit* box, const QString& key) {
    const QTextCursor cursor = box->textCursor();
    QString text = box->toPlainText();
    text.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), key);
    return text;
}

void Form1::dragEnterEvent(QDragEnterEvent* e) {
    // Only a drag that carries URLs is accepted; for others Qt sends no drop.
    if (e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* e) {
    HandleDrop(e->mimeData());
    e->acceptProposedAction();
}

// Null data or data without URLs leaves the list empty, and ProgramFileDropped is still called
// with it. URLs that aren't local files are left out. Decoding works on bytes: "%20" becomes a
// space and "%E9" the single byte 0xE9.
void Form1::HandleDrop(const QMimeData* data) {
    std::vector<std::string> files;
    if (data && data->hasUrls())
        for (const QUrl& url : data->urls())
            // The name as the bytes the file manager gave (percent-encoded in the URL): a name
            // need not be valid UTF-8.
            if (url.isLocalFile())
                files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    ProgramFileDropped(files);
}

}  // namespace lumora
