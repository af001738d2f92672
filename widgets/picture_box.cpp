/*
 * Turns a label's mouse and key events into signals, emitted before QLabel handles the event
 * itself.
 */
#include "widgets/picture_box.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace lumora {

PictureBox::PictureBox(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setProperty("PictureBox", true);
    setScaledContents(true);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(event->button(), event->modifiers());
    // Releasing the left button outside the label still emits mouseUp, but not clicked.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    emit keyPressed(event->key());
    QLabel::keyPressEvent(event);
}

}  // namespace lumora
