// about_form: the About window, opened modally by Help > About; OK or Esc closes it. Shift with
// the right mouse button on the picture starts or stops the scrolling credits.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace lumora {

class PictureBox;

// The credits text: nine lines joined by CR LF.
QString CreditsText();
// The colour of the classic text-mode palette (0..15) for a random value in [0, 1).
QColor CreditsColour(double random);
int CreditsColourIndex(double random);

class about_form : public QDialog {
    Q_OBJECT

public:
    explicit about_form(QWidget* parent = nullptr);

    QLabel* Label7;
    QLabel* lblVersion;
    QPushButton* Command1;
    PictureBox* Picture1;
    QLabel* lblEsterEgg;
    QTimer* tmrEsterEgg;

    // The tick counter, kept between starts of the credits.
    int16_t tickCount() const { return ticks_; }
    // The random source of the colour changes (tests set their own).
    std::function<double()> random;

    void Picture1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void lblEsterEgg_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void tmrEsterEgg_Timer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int16_t ticks_ = 0;
};

}  // namespace lumora
