#include "blocks/forms/analog_boxes.h"

#include "blocks/analog_rules.h"

#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lumora {

SignedNumberBox::SignedNumberBox(bool signedEntry, QWidget* parent) : QLineEdit(parent) {
    // "-" may be typed anywhere (OK refuses a misplaced one with its own message); anything
    // else than digits is refused, typed or pasted.
    setValidator(new QRegularExpressionValidator(QRegularExpression(signedEntry ? "[-0-9]*" : "[0-9]*"), this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void SignedNumberBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

UpDownControl::UpDownControl(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), minimum_(minimum), maximum_(maximum) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    up_->setObjectName("up");
    down_->setObjectName("down");
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void UpDownControl::Step(int delta) {
    // The step starts from the box's value as it stands (typed or stepped).
    const int64_t value = std::clamp<int64_t>(LeadingValue(buddy_->text().toStdString()) + delta, minimum_, maximum_);
    buddy_->setText(QString::number(value));
    emit changed();
}

}  // namespace lumora
