// The number boxes of the analog dialogs: a signed whole-number box (digits and "-" in the
// Telvik build, digits only in the Mardun build) whose typed keys and pasted or dropped texts
// are checked in the box itself, so that the clipboard is never touched; and the up-down
// control that steps such a box by 1 within its limits.
#pragma once

#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace lumora {

class SignedNumberBox : public QLineEdit {
    Q_OBJECT
public:
    explicit SignedNumberBox(bool signedEntry, QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// Two arrow buttons at the right edge of a box: each click puts the box's value +1 or -1,
// within [minimum, maximum], into the box, and reports the step.
class UpDownControl : public QWidget {
    Q_OBJECT
public:
    UpDownControl(QLineEdit* buddy, int minimum, int maximum, QWidget* parent = nullptr);
    void Step(int delta);

signals:
    void changed();

private:
    QLineEdit* buddy_;
    int minimum_, maximum_;
    QToolButton* up_;
    QToolButton* down_;
};

}  // namespace lumora
