/*
 * Builds and paints a palette window: a vertical category toolbar and, beside it, an expandable
 * area with module tabs, sixteen rows with comment boxes, a page bar and a note. Clicks and edits
 * go out to the palette functions, such as ChoosePaletteRow and SetPalettePage, and the
 * paletteChanged hook leads back to Repaint, which copies gPaletteView into the widgets.
 * ShowDetails switches between collapsed and expanded and divides the main window's area with the
 * ladder window. The constructor only makes the widgets; Load collapses the window, loads the
 * palette state and does the first full paint.
 */
#include "editor/forms/form2.h"

#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "model/device_models.h"

#include "editions/series.h"
#include "editor/comments.h"
#include "editor/forms/comment_box.h"
#include "editor/forms/form1.h"
#include "widgets/localize.h"
#include "widgets/main_window_host.h"
#include "strings/string_table.h"
#include "editor/palette.h"
#include "editor/selection.h"
#include "model/program_model.h"

#include <algorithm>

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

namespace lumora {

namespace {

// The window Instance() hands out: set by the constructor, null before the first one and after
// that window is destroyed.
Form2* gForm2 = nullptr;

// Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7, so 0xFF8000 gives (255, 128, 0).
// Higher bits are ignored.
QColor ToQColor(Colour c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

// Child widgets do not fill their background by default, so the palette colour shows only with
// autoFillBackground on. The raw colour value is also kept as the BackColor property, where it can
// be read back without a conversion.
void SetBack(QWidget* w, Colour c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ToQColor(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->setProperty("BackColor", static_cast<uint>(c));
}

// The check-mark picture "Check" of ImageList2.
QPixmap CheckImage(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 140, 0), 2.2));
    p.drawPolyline(QPolygonF({{size * 0.15, size * 0.55}, {size * 0.42, size * 0.8}, {size * 0.88, size * 0.2}}));
    return pm;
}

// The note's icon: an information sign.
QPixmap NoteImage(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 160), 1.2));
    p.setBrush(QColor(60, 110, 210));
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    QFont f("DejaVu Serif");
    f.setPixelSize(size * 3 / 4);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, "i");
    return pm;
}

// A category icon: the element letter of the category on a small tile.
QIcon CategoryIcon(const QString& text) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(230, 236, 250));
    p.setPen(QColor(40, 60, 140));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    QFont f("DejaVu Sans");
    // A single character is drawn at 13 pixels; longer text drops to 9 so that it fits the
    // 24-pixel tile.
    f.setPixelSize(text.size() > 1 ? 9 : 13);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, 24, 24), Qt::AlignCenter, text);
    return QIcon(pm);
}

// Maps a category key to its tile text by exact match, so the spelling here must equal the key of
// the palette button, odd spellings included. A key that matches nothing gets "<".
QString IconText(const char* key) {
    const QString k = key;
    if (k == "Inputs") return "I";
    if (k == "Relay Outputs") return "Q";
    if (k == "Auxilury Relay") return "M";
    if (k == "Counters") return "C";
    if (k == "Timers") return "T";
    // fromUtf8 turns the two bytes into one character, so CategoryIcon still uses the larger font.
    if (k == "Real Time Clock") return QString::fromUtf8("\xC3\x98");
    if (k == "Compare Counters") return "P";
    if (k == "Analog Functions") return "A";
    if (k == "Text Display") return "X";
    if (k == "Z Keys") return "Z";
    if (k == "Hour Meter") return "H";
    return k == "Hide" ? ">" : "<";
}

}  // namespace

// Makes the widgets with fixed pixel positions, wires their signals to the palette functions, and
// registers the hooks last, because the handlers use the widgets made before.
Form2::Form2(QWidget* parent) : QWidget(parent) {
    gForm2 = this;
    setObjectName("Form2");
    setWindowTitle("I/O Function Selector");
    setAutoFillBackground(true);
    toolBarIOFunction = new QToolBar(this);
    toolBarIOFunction->setObjectName("toolBarIOFunction");
    toolBarIOFunction->setOrientation(Qt::Vertical);
    toolBarIOFunction->setGeometry(0, 0, 34, 480);
    // The main window's layout docks the collapsed palette by its toolbar's width (twips).
    setProperty("CategoryToolbarWidth", 36 * 15.0);
    // Exclusive, so ticking one category unticks the previous one. The toggle action stays out of
    // the group and is not checkable, so expanding or collapsing leaves the category tick alone.
    group_ = new QActionGroup(this);
    group_->setExclusive(true);
    for (int i = 0; i < PaletteButtonCount(); ++i) {
        const PaletteButton& b = PaletteButtonAt(i);
        QAction* a = toolBarIOFunction->addAction(CategoryIcon(IconText(b.key)), b.key);
        a->setObjectName(QString("toolBarIOFunction_%1").arg(QString(b.key).replace(' ', '_')));
        a->setProperty("Key", QString(b.key));
        a->setProperty("ToolTipText", QString::number(b.toolTip));
        if (auto tip = TryLoadText(b.toolTip)) a->setToolTip(QString::fromStdString(*tip));
        a->setCheckable(true);
        group_->addAction(a);
        // The lambda keeps its own copy of the key, because it runs long after this loop pass has
        // ended.
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] { ButtonClick(key); });
    }
    toggle_ = toolBarIOFunction->addAction(CategoryIcon("<"), "Show");
    toggle_->setObjectName("toolBarIOFunction_Toggle");
    toggle_->setProperty("Key", QString("Show"));
    // The key is read at click time, since ButtonClick and Load change it between "Show" and
    // "Hide".
    connect(toggle_, &QAction::triggered, this, [this] { ButtonClick(toggle_->property("Key").toString()); });

    // The expanded part scrolls when the window area is lower than it.
    detailsArea = new QScrollArea(this);
    detailsArea->setObjectName("detailsArea");
    detailsArea->setFrameShape(QFrame::NoFrame);
    detailsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailsArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    detailsArea->setGeometry(36, 0, 224, 520);
    detailsArea->hide();
    details = new QWidget;
    details->setObjectName("picDetails");
    details->setGeometry(0, 0, 220, 470);
    detailsArea->setWidget(details);
    // The scroll area does not resize its content; Repaint sets the height of details itself, and
    // the vertical bar appears when that exceeds the visible part.
    detailsArea->setWidgetResizable(false);
    Picture6 = new QWidget(details);
    Picture6->setObjectName("Picture6");
    Picture6->setGeometry(0, 0, 220, 44);
    const char* moduleTexts[4] = {"Base", "Ext. Mod.A", "Ext. Mod.B", "Ext. Mod.C"};
    for (int m = 0; m < 4; ++m) {
        auto* pic = new ClickLabel(Picture6);
        pic->setObjectName(QString("Picture5_%1").arg(m));
        pic->setGeometry(4 + 54 * m, 2, 50, 24);
        pic->setFrameShape(QFrame::Box);
        pic->setAlignment(Qt::AlignCenter);
        pic->setText(m == 0 ? "CPU" : QString(QChar('A' + m - 1)));
        pic->setProperty("ToolTipText", QString::number(m == 0 ? 4191 : 4044));
        connect(pic, &ClickLabel::pressed, this, [m] { ChoosePaletteModule(static_cast<int16_t>(m)); });
        Picture5[m] = pic;
        auto* lbl = new ClickLabel(moduleTexts[m], Picture6);
        lbl->setObjectName(QString("lblModule_%1").arg(m));
        lbl->setGeometry(2 + 54 * m, 27, 54, 14);
        lbl->setAlignment(Qt::AlignCenter);
        QFont f = lbl->font();
        f.setPointSize(7);
        lbl->setFont(f);
        connect(lbl, &ClickLabel::pressed, this, [m] { ChoosePaletteModule(static_cast<int16_t>(m)); });
        lblModule[m] = lbl;
    }
    lblCommentsHead = new QLabel("Comments", details);
    lblCommentsHead->setObjectName("lblCommentsHead");
    lblCommentsHead->setProperty("Tag", "4040");
    lblCommentsHead->setGeometry(70, 46, 140, 16);
    const QFont rowFont("Times New Roman", 8, QFont::Bold);
    for (int r = 0; r < 16; ++r) {
        // Rows are 22 pixels apart: row 0 starts at 64 and row 15 at 394, ending at 414, just
        // above the page bar at 418.
        const int y = 64 + 22 * r;
        auto* mark = new QLabel(details);
        mark->setObjectName(QString("CheckMark_%1").arg(r));
        mark->setGeometry(0, y + 2, 16, 16);
        CheckMark[r] = mark;
        auto* panel = new QWidget(details);
        panel->setObjectName(QString("Picture2_%1").arg(r));
        panel->setGeometry(18, y, 200, 20);
        panel->installEventFilter(this);
        Picture2[r] = panel;
        auto* label = new ClickLabel(panel);
        label->setObjectName(QString("lblElement_%1").arg(r));
        label->setFont(rowFont);
        label->setGeometry(2, 2, 44, 16);
        label->setCursor(Qt::WhatsThisCursor);
        connect(label, &ClickLabel::pressed, this, [r] { ChoosePaletteRow(r); });
        lblElement[r] = label;
        auto* box = new QLineEdit(panel);
        box->setObjectName(QString("Text1_%1").arg(r));
        // The rule gets a function instead of a text, so it can read the row's comment as it
        // stands when called; paging or a new category changes what row r holds.
        HoldToElementCommentRule(box, [r] { return ToQ(gPaletteView.comment[r]); });
        box->setGeometry(48, 1, 150, 18);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textChanged, this,
                [r](const QString& t) { PaletteCommentChanged(r, t.toStdString()); });
        Text1[r] = box;
    }
    // A horizontal bar in spite of its name. Its range 0 to 3 gives four pages.
    VScroll1 = new QScrollBar(Qt::Horizontal, details);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setRange(0, 3);
    VScroll1->setPageStep(1);
    VScroll1->setGeometry(18, 418, 200, 14);
    VScroll1->hide();
    connect(VScroll1, &QScrollBar::valueChanged, this, [](int v) { SetPalettePage(static_cast<int16_t>(v)); });
    Command1 = new QPushButton("Cancel Selection", details);
    Command1->setObjectName("Command1");
    Command1->setProperty("Tag", "4026");
    Command1->setGeometry(40, 436, 140, 24);
    connect(Command1, &QPushButton::clicked, this, [] { CancelPaletteSelection(); });
    picNote = new QLabel(details);
    picNote->setObjectName("picNote");
    picNote->setGeometry(2, 464, 20, 20);
    picNote->setPixmap(NoteImage(20));
    picNote->hide();
    lblNote = new QLabel(details);
    lblNote->setObjectName("lblNote");
    lblNote->setWordWrap(true);
    lblNote->setGeometry(26, 462, 194, 0);
    lblNote->hide();
    resize(260, 520);
    hooks_ += gEditorHooks.paletteChanged.Add(HookOrder::Editor, [this] { Repaint(); });
    hooks_ += gDeviceModelHooks.showDeviceModel.Add(HookOrder::Editor,
                                                    [this](const DeviceModelState& state) { ShowDeviceModel(state); });
    // The hook reports only later changes, so the current model state is applied once by hand.
    ShowDeviceModel(gDeviceModelState);
}

// The lumora:: qualifier picks the free function; without it the method would call itself without
// end.
void Form2::ShowModulePictures() { lumora::ShowModulePictures(); }

void Form2::ShowDeviceModel(const DeviceModelState& state) {
    // The categories the model has; a disabled button is greyed by the toolbar.
    if (QAction* a = Button("Analog Functions")) a->setEnabled(state.analogFunctions);
    if (QAction* a = Button("Text Display")) a->setEnabled(state.textDisplay);
    if (QAction* a = Button("Z Keys")) a->setEnabled(state.zKeys);
    // When the flag is off, the help topic set earlier stays in place.
    if (state.setHelpTopic30) SetHelpTopic(this, HelpTopic::Palette);
}

Form2::~Form2() {
    // Clears the pointer only if it still names this window; a Form2 built later has already
    // replaced it and must stay reachable.
    if (gForm2 == this) {
        gForm2 = nullptr;
    }
}

Form2* Form2::Instance() { return gForm2; }

// Searches by the Key property, not the visible text. The toggle is found under "Show" or "Hide",
// whichever it holds at the moment. Returns null when no action matches.
QAction* Form2::Button(const QString& key) const {
    for (QAction* a : toolBarIOFunction->actions())
        if (a->property("Key").toString() == key) return a;
    return nullptr;
}

void Form2::Load() {
    LocalizeForm(this);
    // Collapsing does not touch the toggle's key, so the next line sets it to "Show" to agree with
    // the collapsed state.
    ShowDetails(false);
    toggle_->setProperty("Key", QString("Show"));
    LoadPaletteState();
    Repaint();
}

void Form2::OpenToolBar() {
    // setChecked does not emit triggered, so the tick alone would not select the category;
    // ButtonClick is called for that and also expands a collapsed palette.
    if (QAction* a = Button("Inputs")) a->setChecked(true);
    ButtonClick("Inputs");
}

// Lays the palette out for one of its two states. It does not change the toggle's key or icon; the
// callers keep those in step.
void Form2::ShowDetails(bool expand) {
    expanded_ = expand;
    detailsArea->setVisible(expand);
    // Inside an MDI sub-window the frame is what must be moved and sized; otherwise the widget
    // stands alone, has no area to dock in, and only its width changes.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    QWidget* area = frame == this ? nullptr : frame->parentWidget();
    if (!area) {
        resize(expand ? 260 : 36, height());
        return;
    }
    // Docked at the right edge of the main window's client area: expanded at least 3120 twips
    // wide, collapsed to the category toolbar; the ladder window ends at the palette's left edge.
    QWidget* ladder = Form1::Instance();
    QWidget* ladderFrame =
        ladder && qobject_cast<QMdiSubWindow*>(ladder->parentWidget()) ? ladder->parentWidget() : nullptr;
    int width = 36;
    // Takes what the ladder window leaves free. In an area 1000 wide, a ladder of 700 gives 300. A
    // ladder of 900 leaves 100, which is raised to 208 here and to 260 below, putting the palette
    // at x = 740. Without a ladder frame the whole area width is taken.
    if (expand) width = std::max(area->width() - (ladderFrame ? ladderFrame->width() : 0), 3120 / 15);
    width = std::max(width, 260);
    // Undoes the 260 minimum, which is meant for the expanded state only.
    if (!expand) width = 36;
    frame->setGeometry(area->width() - width, 0, width, area->height());
    // The ladder is only ever narrowed here, and only where it would reach under the palette: in
    // the 900 example it is cut to 740, while one ending before the palette keeps its size.
    if (ladderFrame && ladderFrame->isVisible() && ladderFrame->x() + ladderFrame->width() > frame->x())
        ladderFrame->setGeometry(0, 0, frame->x(), ladderFrame->height());
}

// Handles category keys as well as the toggle's "Show" and "Hide"; all of them are passed to
// SelectCategoryByKey first. The toggle's key names the action the next click performs, so "Show"
// means the palette is now collapsed.
void Form2::ButtonClick(const QString& key) {
    SelectCategoryByKey(key.toStdString());
    if (key == "Show") {
        ShowDetails(true);
        toggle_->setProperty("Key", QString("Hide"));
        toggle_->setIcon(CategoryIcon(">"));
    } else if (key == "Hide") {
        ShowDetails(false);
        toggle_->setProperty("Key", QString("Show"));
        // The last branch below is a category click while collapsed: it expands the palette too.
        // When already expanded, a category click changes no layout.
        toggle_->setIcon(CategoryIcon("<"));
    } else if (toggle_->property("Key").toString() == "Show") {
        toggle_->setProperty("Key", QString("Hide"));
        toggle_->setIcon(CategoryIcon(">"));
        ShowDetails(true);
    }
}

// Copies gPaletteView into the widgets. It runs on the paletteChanged hook and from Load, so it
// must not report its own changes as user input.
void Form2::Repaint() {
    const PaletteView& v = gPaletteView;
    Picture6->setVisible(v.modulePanelVisible);
    for (int m = 0; m < 4; ++m) {
        Picture5[m]->setVisible(v.moduleVisible[m]);
        lblModule[m]->setVisible(v.moduleVisible[m]);
        SetBack(Picture5[m], v.moduleBack[m]);
    }
    VScroll1->setVisible(v.pageBarVisible);
    if (VScroll1->value() != gintPalettePage) {
        // Without the blocker, setValue would emit valueChanged and call SetPalettePage from
        // inside the repaint.
        const QSignalBlocker block(VScroll1);
        VScroll1->setValue(gintPalettePage);
    }
    // Filling the boxes emits textChanged, which calls PaletteCommentChanged; the flag is raised
    // for that time. The earlier value is put back instead of 0, so a caller that had already
    // raised it finds it unchanged.
    const int16_t before = gintSuppressTextChange;
    gintSuppressTextChange = 1;
    const QPixmap check = CheckImage(14);
    for (int r = 0; r < 16; ++r) {
        SetBack(Picture2[r], v.rowBack[r]);
        lblElement[r]->setVisible(v.labelVisible[r]);
        lblElement[r]->setText(ToQ(v.label[r]));
        // Setting the text moves the cursor to the end and clears the undo history, so a box that
        // already shows the right text, such as the one being typed in, is left alone.
        if (Text1[r]->text() != ToQ(v.comment[r])) Text1[r]->setText(ToQ(v.comment[r]));
        Text1[r]->setEnabled(v.commentEnabled[r]);
        CheckMark[r]->setPixmap(v.checked[r] ? check : QPixmap());
        CheckMark[r]->setProperty("Checked", v.checked[r]);
    }
    gintSuppressTextChange = before;
    lblNote->setText(ToQ(v.note));
    lblNote->setVisible(!v.note.empty());
    picNote->setVisible(!v.note.empty());
    // The note is as tall as its wrapped lines (at least its icon), and the details area
    // reaches below it.
    const int noteHeight = v.note.empty() ? 0 : lblNote->heightForWidth(lblNote->width());
    lblNote->resize(lblNote->width(), noteHeight);
    // For example, a note 30 high ends at 462 + 30 = 492, below the icon's 484, so details becomes
    // 496 high. A note 14 high ends at 476, so the icon decides and the height is 488. With no
    // note it stays at 470.
    const int noteBottom = std::max(lblNote->y() + noteHeight, v.note.empty() ? 0 : picNote->y() + picNote->height());
    details->resize(details->width(), std::max(470, noteBottom + 4));
    SetHelpTopic(this, v.helpTopic);
}

// Watches the row panels and comment boxes. A press on a panel selects its row, as a press on the
// row's label does through its own signal.
bool Form2::eventFilter(QObject* watched, QEvent* event) {
    for (int r = 0; r < 16; ++r) {
        if (watched == Picture2[r] && event->type() == QEvent::MouseButtonPress) {
            ChoosePaletteRow(r);
            return true;
        }
        if (watched == Text1[r] && event->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(event)->text();
            // Returning true swallows the refused key before the box sees it. Keys without text,
            // such as the arrows, pass through and do not mark the program as modified.
            if (t.size() == 1 && !CommentKeyAccepted(CommentKind::Element, t.at(0).unicode())) return true;
            if (!t.isEmpty()) gblnModified = true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form2::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first 36 pixels belong to the category toolbar. A collapsed window 36 wide leaves 0, and
    // the limit keeps a narrower one from giving a negative width.
    detailsArea->setGeometry(36, 0, std::max(0, width() - 36), height());
}

void Form2::closeEvent(QCloseEvent* event) {
    // Closing only hides the palette; View > Function Toolbox loses its tick.
    event->ignore();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->hide();
    // Without a main window there is no menu tick to clear and no ladder window to widen.
    if (!MainWindow()) return;
    SetCommandChecked(Command::mnuViewFuncSelector, false);
    // The ladder window grows by the palette's width less 120 twips.
    if (QWidget* ladder = Form1::Instance()) {
        QWidget* ladderFrame = qobject_cast<QMdiSubWindow*>(ladder->parentWidget()) ? ladder->parentWidget() : ladder;
        // A ladder 700 wide beside a palette of 300 becomes 700 + 300 - 8 = 992. The hidden frame
        // keeps its size, so its width can still be read here.
        ladderFrame->resize(ladderFrame->width() + frame->width() - 120 / 15, ladderFrame->height());
    }
}

}  // namespace lumora
