/*
 * Replaces the number placeholders of a window with texts from the string table. LocalizeForm sets
 * the window title, then walks all descendants and hands actions and widgets to their own helpers.
 * These find a number in a property or caption through DesignNumber and fetch its text through
 * LocalText; where either step fails, the existing caption stays.
 */
#include "shell/forms/localize.h"

#include "strings/string_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QWidget>

namespace lumora {

// Reads the leading number of a text after skipping spaces: " 12abc" gives 12, while "abc", an
// empty text and "32768" give 0, which callers treat as no number.
int DesignNumber(const QString& text) {
    int i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    long long value = 0;
    int digits = 0;
    while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
        value = value * 10 + (text[i].unicode() - '0');
        if (value > 32767) return 0;  // a number too large for a message is no number
        ++i;
        ++digits;
    }
    return digits ? static_cast<int>(value) : 0;
}

// Changes text only on success, so callers can pass a default in it.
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
        // In the main window the Tag text comes second and so wins over ToolTipText.
        if (mainWindow && LocalText(TagOf(action), text)) action->setToolTip(text);
        return;
    }
    if (action->property("DropDownEntry").toBool()) {
        if (LocalText(TagOf(action), text)) action->setText(text);
        return;
    }
    if (action->menu()) return;  // a submenu's caption is its menu's title
    // The number is the caption itself, so replacing it uses it up; widgets keep theirs in Tag and
    // can be localised again.
    if (LocalText(DesignNumber(action->text()), text)) action->setText(text);
}

void LocalizeWidget(QWidget* w) {
    QString text;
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
    // The check for a declared text property matters because setProperty would otherwise just add
    // a dynamic one.
    if (LocalText(TagOf(w), text) && w->metaObject()->indexOfProperty("text") >= 0) w->setProperty("text", text);
    if (LocalText(TagOf(w, "ToolTipText"), text)) w->setToolTip(text);
}

}  // namespace

void LocalizeForm(QWidget* form) {
    if (!form) return;
    QString text;
    if (LocalText(TagOf(form), text)) form->setWindowTitle(text);
    // Depends on the object name, so renaming the main window would change its toolbar tips.
    const bool mainWindow = form->objectName() == "frmMain";
    for (QObject* o : form->findChildren<QObject*>()) {
        if (auto* action = qobject_cast<QAction*>(o))
            LocalizeAction(action, mainWindow);
        else if (auto* w = qobject_cast<QWidget*>(o))
            LocalizeWidget(w);
    }
}

}  // namespace lumora
