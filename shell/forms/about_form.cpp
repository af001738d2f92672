/*
 * Shows the About window: heading, version, product picture and a button, with credits hidden over
 * the picture. Shift and a right click on the picture open or close the credits, and the same
 * click on the credits closes them. While they are open, a timer scrolls them upwards and now and
 * then picks a new text colour. The label's visibility and the timer change together, so nothing
 * ticks while the credits are hidden.
 */
#include "shell/forms/about_form.h"

#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_frames.h"
#include "shell/app_state.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/picture_box.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <cmath>

namespace lumora {

QString CreditsText() {
    return QStringList{
        "Thank you for using the Pelion device and its programming software, developed by ",
        "Kezmor Automation, Brightwater",
        "",
        "",
        "The development team includes - ",
        "Ada Marsh - technical director",
        "Jonas Feld - project manager",
        "Irena Kowal - design engineer",
        "Tomas Reyes - test engineer",
        "Mina Oduya - test engineer",
    }
        .join("\r\n");
}

// For random from 0 to 1 the result is 0 to 15: 0.5 gives 7.5 and so 8, 0.1 gives 1.5 and so 2.
// The two end colours come up half as often as the others, since only half a rounding interval
// falls to each.
int CreditsColourIndex(double random) {
    // random * 15 brought to the nearest whole number, ties to even.
    return static_cast<int>(std::nearbyint(random * 15.0));
}

QColor CreditsColour(double random) {
    static const QColor palette[16] = {
        QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
    // The clamp keeps the array read in range even if random yields a number outside 0 to 1.
    return palette[std::clamp(CreditsColourIndex(random), 0, 15)];
}

namespace {
void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}
}  // namespace

// Places the controls at their design size in twips first, then sets the texts, localizes and
// scales. Whatever depends on the final size, such as the picture, the fixed size and the
// centring, has to come after the scaling.
about_form::about_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("about_form");
    SetHelpTopic(this, HelpTopic::About);
    SetTag(this, 4103);
    setWindowTitle("4103");
    random = [] { return QRandomGenerator::global()->generateDouble(); };

    Label7 = new QLabel("4042", this);
    Label7->setObjectName("Label7");
    SetTag(Label7, 4042);
    Label7->setFont(QFont("Times New Roman", 18, QFont::Bold));
    Label7->setAlignment(Qt::AlignCenter);
    // A QLabel does not fill its background by default; without this the white set below would not
    // show.
    Label7->setAutoFillBackground(true);
    QPalette white = Label7->palette();
    white.setColor(QPalette::Window, Qt::white);
    Label7->setPalette(white);
    PlaceTwips(Label7, 0, 0, 6735, 975);

    Picture1 = new PictureBox(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(Picture1, 0, 1080, 6600, 6375);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setFont(QFont("Arial", 9, QFont::Bold));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);
    PlaceTwips(lblVersion, 2880, 600, 3765, 585);

    Command1 = new QPushButton("4084", this);
    Command1->setObjectName("Command1");
    SetTag(Command1, 4084);
    PlaceTwips(Command1, 120, 6840, 1095, 510);
    Command1->setDefault(true);

    // As a child of Picture1 the label is positioned relative to the picture and clipped by it,
    // which lets the credits slide in and out at its edges.
    lblEsterEgg = new QLabel(Picture1);
    lblEsterEgg->setObjectName("lblEsterEgg");
    lblEsterEgg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblEsterEgg->setFont(QFont("Arial", 8));
    lblEsterEgg->setAttribute(Qt::WA_TranslucentBackground);
    SetTextColour(lblEsterEgg, QColor(0, 192, 0));
    PlaceTwips(lblEsterEgg, 120, 240, 6165, 3735);
    lblEsterEgg->hide();

    tmrEsterEgg = new QTimer(this);
    tmrEsterEgg->setObjectName("tmrEsterEgg");
    tmrEsterEgg->setInterval(50);

    PlaceTwips(this, 0, 0, 6645, 7470);

    // Load.
    lblVersion->setText(ToQ(AboutVersionText()));
    lblEsterEgg->setText(CreditsText());
    LocalizeForm(this);
    MeasureScreenForWindow();
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    Picture1->setPixmap(ProductPicture(Picture1->size()));
    // The version label and the button both overlap the picture (the button spans 6840 to 7350
    // twips down, the picture 1080 to 7455), so they must lie above it.
    lblVersion->raise();
    Command1->raise();
    SetWindowBorder(this, WindowBorder::FixedDialog);
    setFixedSize(size());
    CentreOnScreen(this);

    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Picture1, &PictureBox::mouseUp, this, &about_form::Picture1_MouseUp);
    connect(tmrEsterEgg, &QTimer::timeout, this, &about_form::tmrEsterEgg_Timer);
    // The label covers part of the picture and takes the clicks there; the filter passes their
    // releases to lblEsterEgg_MouseUp.
    lblEsterEgg->installEventFilter(this);
}

void about_form::keyPressEvent(QKeyEvent* event) {
    // Key preview: Esc closes the window whichever control has the focus.
    if (event->key() == Qt::Key_Escape) {
        // Gives the same dialog result as the button, where QDialog's own handling of Esc would
        // reject.
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool about_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblEsterEgg && event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        lblEsterEgg_MouseUp(e->button(), e->modifiers());
        // Ends the event here. Passed on, it could reach the picture behind, whose handler would
        // show the credits just hidden.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void about_form::Picture1_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // Shift must be the only one of the three modifiers held: Ctrl and Shift together do nothing.
    if (button != Qt::RightButton ||
        (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::ShiftModifier)
        return;
    if (lblEsterEgg->isHidden()) {
        // Each opening starts just below the picture's lower edge, so the text scrolls in from the
        // bottom.
        lblEsterEgg->move(lblEsterEgg->x(), Picture1->height());
        lblEsterEgg->show();
        tmrEsterEgg->start();
    } else {
        lblEsterEgg->hide();
        tmrEsterEgg->stop();
    }
    SetTextColour(lblEsterEgg, QColor(255, 0, 0));
}

void about_form::lblEsterEgg_MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (button != Qt::RightButton ||
        (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != Qt::ShiftModifier)
        return;
    lblEsterEgg->hide();
    tmrEsterEgg->stop();
}

void about_form::tmrEsterEgg_Timer() {
    // The count restarts at 0 and is raised to 1 in the same tick, so colour changes lie 501 ticks
    // apart, about 25 seconds at 50 ms.
    if (ticks_ > 500) {
        SetTextColour(lblEsterEgg, CreditsColour(random()));
        ticks_ = 0;
    }
    // Moves one pixel per tick. A lower edge at 3 still moves to 2; the next tick puts the label
    // back below the picture.
    if (lblEsterEgg->y() + lblEsterEgg->height() > 2)
        lblEsterEgg->move(lblEsterEgg->x(), lblEsterEgg->y() - 1);
    else
        lblEsterEgg->move(lblEsterEgg->x(), Picture1->height());
    ++ticks_;
}

}  // namespace lumora
