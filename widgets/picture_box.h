// A picture box: a label showing a picture, which can take the keyboard focus and reports
// clicks, mouse releases (with their button and shift state) and key presses.
#pragma once

#include <QLabel>

namespace lumora {

class PictureBox : public QLabel {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

signals:
    void clicked();
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void keyPressed(int key);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace lumora
