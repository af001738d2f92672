/*
 * Puts the current language's texts into a form and makes the captions fit their controls.
 * LocalizeForm walks all children of a form, reads message numbers from their properties or from
 * their design captions, and replaces a text only where the string table has one. Fitting is a
 * separate step: InstallCaptionFitting puts one event filter on the application, which runs
 * FitCaptions whenever a window is shown. FitCaption then tries widening, wrapping and smaller
 * type in that order, and stops as soon as the caption fits.
 */
#include "widgets/localize.h"

#include "strings/string_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace lumora {

// Reads the digits at the start of a text after any blanks: " 114" gives 114, "12ab" gives 12, and
// a text without leading digits gives 0, which LocalText refuses.
int DesignNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long long value = 0;
    int digits = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value; hence the ASCII limit.
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > 32767) return 0;  // a number too large for a message is no number
        ++i;
        ++digits;
    }
    return digits ? static_cast<int>(value) : 0;
}

// On false, text is left untouched, so callers keep the caption they have.
bool LocalText(int number, QString& text) {
    if (number <= 0) return false;
    const auto found = TryLoadText(number);
    if (!found) return false;
    text = QString::fromUtf8(found->data(), static_cast<int>(found->size()));
    return true;
}

namespace {

int TagOf(const QObject* o, const char* name = "Tag") {
    const QVariant v = o->property(name);
    return v.isValid() ? DesignNumber(v.toString()) : 0;
}

void LocalizeAction(QAction* action, bool mainWindow) {
    if (action->isSeparator()) return;
    QString text;
    if (action->property("ToolbarButton").toBool()) {
        if (LocalText(TagOf(action, "ToolTipText"), text)) action->setToolTip(text);
        // This runs second, so on the main window the text of the Tag wins over that of
        // ToolTipText when both are found.
        if (mainWindow && LocalText(TagOf(action), text)) action->setToolTip(text);
        return;
    }
    if (action->property("DropDownEntry").toBool()) {
        if (LocalText(TagOf(action), text)) action->setText(text);
        return;
    }
    if (action->menu()) return;  // a submenu's caption is its menu's title
    // Here the number is the design caption itself, so replacing the caption also removes the
    // number; entries with a Tag keep theirs.
    if (LocalText(DesignNumber(action->text()), text)) action->setText(text);
}

void LocalizeWidget(QWidget* w) {
    QString text;
    // These containers are left alone, even when they carry a Tag or a ToolTipText number.
    if (qobject_cast<QTabBar*>(w) || qobject_cast<QTabWidget*>(w) || qobject_cast<QToolBar*>(w)) return;
    if (auto* menu = qobject_cast<QMenu*>(w)) {
        if (LocalText(DesignNumber(menu->title()), text)) menu->setTitle(text);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (LocalText(TagOf(label), text)) label->setText(text);
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (LocalText(TagOf(group), text)) group->setTitle(text);
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Command buttons, check boxes and option buttons: the caption only.
        if (LocalText(TagOf(button), text)) button->setText(text);
        if (button->property("OtherControl").toBool() && LocalText(TagOf(button, "ToolTipText"), text))
            button->setToolTip(text);
        return;
    }
    // Setting an undeclared property would only create a dynamic one, so the widget's class must
    // declare "text".
    if (LocalText(TagOf(w), text) && w->metaObject()->indexOfProperty("text") >= 0) w->setProperty("text", text);
    if (LocalText(TagOf(w, "ToolTipText"), text)) w->setToolTip(text);
}

// The width a caption needs in its control.
int NeededWidth(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() ||
            label->textFormat() == Qt::RichText)
            return 0;
        return label->sizeHint().width();
    }
    if (auto* push = qobject_cast<QPushButton*>(w)) {
        // The style's least width of a button is no need of its caption.
        if (push->text().isEmpty()) return 0;
        int widest = 0;
        // The ampersand marks the shortcut letter and takes no room, so "Ce&rrar" is measured as
        // "Cerrar". The widest line counts.
        for (const QString& line : QString(push->text()).remove('&').split('\n'))
            widest = std::max(widest, push->fontMetrics().horizontalAdvance(line));
        return widest + 6;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text().isEmpty() ? 0 : button->sizeHint().width();
    return 0;
}

// The free room right of a control: up to the next control beside it, or its container's
// inside edge.
int RoomRight(QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent) return w->width();
    // QRect::right() is the last pixel inside, so 1 is added to get the edge.
    int right = parent->contentsRect().right() + 1;
    const QRect g = w->geometry();
    for (QObject* o : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(o);
        if (!sibling || sibling == w || sibling->isWindow() || !sibling->isVisibleTo(parent)) continue;
        const QRect s = sibling->geometry();
        // Only siblings that share some height with the control limit it, and 2 pixels stay free:
        // a control at x 10 with its neighbour at x 100 has 98 - 10 = 88. The result includes the
        // control's own width, unlike that of RoomLeft.
        if (s.x() >= g.x() + 1 && s.top() < g.bottom() && s.bottom() > g.top()) right = std::min(right, s.x() - 2);
    }
    return std::max(w->width(), right - g.x());
}

// The free room left of a control, down to the control beside it or its container's edge.
int RoomLeft(QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent) return 0;
    int left = parent->contentsRect().left();
    const QRect g = w->geometry();
    for (QObject* o : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(o);
        if (!sibling || sibling == w || sibling->isWindow() || !sibling->isVisibleTo(parent)) continue;
        const QRect s = sibling->geometry();
        if (s.right() < g.x() && s.top() < g.bottom() && s.bottom() > g.top()) left = std::max(left, s.right() + 3);
    }
    return std::max(0, g.x() - left);
}

void FitCaption(QWidget* w) {
    int need = NeededWidth(w);
    if (need <= w->width()) return;
    // Widening keeps the left edge, which would shift the text of a right-aligned or centred
    // label, so those labels only get smaller type.
    const bool growable = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
                          (qobject_cast<QLabel*>(w) && !(static_cast<QLabel*>(w)->alignment() & Qt::AlignRight) &&
                           !(static_cast<QLabel*>(w)->alignment() & Qt::AlignHCenter));
    if (growable) w->resize(std::min(need, RoomRight(w)), w->height());
    // A command button without room takes its caption on two lines, at the blank nearest its
    // middle.
    auto* push = qobject_cast<QPushButton*>(w);
    if (push && NeededWidth(w) > w->width() && !push->text().contains('\n')) {
        QString text = push->text();
        int best = -1;
        // On a tie the earlier blank wins; a blank at position 0 is not used, as it would leave an
        // empty first line.
        for (int i = 0; i < text.size(); ++i)
            if (text[i] == ' ' && (best < 0 || std::abs(i - text.size() / 2) < std::abs(best - text.size() / 2)))
                best = i;
        if (best > 0) {
            text[best] = '\n';
            push->setText(text);
        }
    }
    if (push && NeededWidth(w) > w->width()) {
        // Still too wide: the button takes free room on both sides.
        const int extra = std::min(NeededWidth(w) - w->width(), RoomLeft(w) + RoomRight(w) - w->width());
        if (extra > 0) {
            // The left side takes half, or more when the right cannot hold the rest: in that
            // example the right has 15, so the left takes 10.
            const int toLeft = std::min(RoomLeft(w), std::max(extra - (RoomRight(w) - w->width()), extra / 2));
            w->setGeometry(w->x() - toLeft, w->y(), w->width() + extra, w->height());
        }
    }
    // Wrapping can make a button's caption too high, so the shrinking loop checks the height as
    // well as the width.
    auto tooTall = [&] {
        if (!push) return false;
        const int lines = static_cast<int>(push->text().count('\n')) + 1;
        return lines > 1 && lines * push->fontMetrics().lineSpacing() > push->height() - 2;
    };
    QFont font = w->font();
    const double least = push && push->text().contains('\n') ? 5 : 6;  // two short lines read at 5 points
    // The type shrinks by half a point at a time and is measured again. A font sized in pixels
    // reports -1 points, so it is never changed here.
    while ((NeededWidth(w) > w->width() || tooTall()) && font.pointSizeF() > least) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        w->setFont(font);
    }
}

class CaptionFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the events of every object in the application, so all but windows being
        // shown are passed over.
        if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            FitCaptions(static_cast<QWidget*>(watched));
        // False lets the event go on to the window; true would swallow it.
        return false;
    }
};

}  // namespace

void FitCaptions(QWidget* window) {
    if (!window) return;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden controls are skipped, so a control that appears later is fitted only at a further
        // call.
        if (w->isWindow() || !w->isVisibleTo(window)) continue;
        if (w->parentWidget() && w->parentWidget()->layout()) continue;  // a layout sizes it
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w)) FitCaption(w);
    }
}

void InstallCaptionFitting() {
    static CaptionFitter* fitter = nullptr;
    // A second call does nothing. Before the application object exists nothing is installed, and a
    // later call can still do it.
    if (fitter || !qApp) return;
    fitter = new CaptionFitter(qApp);
    qApp->installEventFilter(fitter);
}

void LocalizeForm(QWidget* form) {
    if (!form) return;
    QString text;
    if (LocalText(TagOf(form), text)) form->setWindowTitle(text);
    const bool mainWindow = form->objectName() == "frmMain";
    // The search is recursive, so controls in nested containers and the actions under them are
    // reached too.
    for (QObject* o : form->findChildren<QObject*>()) {
        if (auto* action = qobject_cast<QAction*>(o))
            LocalizeAction(action, mainWindow);
        else if (auto* w = qobject_cast<QWidget*>(o))
            LocalizeWidget(w);
    }
}

}  // namespace lumora
