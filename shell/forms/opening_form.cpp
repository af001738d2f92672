#include "shell/forms/opening_form.h"

#include "editions/series.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_frames.h"
#include "shell/app_state.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/picture_box.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"

#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace lumora {

opening_form::opening_form(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), mainWindow_(mainWindow) {
    setObjectName("opening_form");
    setProperty("HelpKeyIsOwn", true);  // F1 closes the splash like any other key
    setModal(true);
    SetTag(this, 4042);
    setWindowTitle("4042");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    const double width = IsMardun() ? 6570 : 6585;

    Label7 = new QLabel("4042", this);
    Label7->setObjectName("Label7");
    SetTag(Label7, 4042);
    QFont title("Times New Roman", 18, QFont::Bold);
    Label7->setFont(title);
    Label7->setAlignment(Qt::AlignCenter);
    Label7->setAutoFillBackground(true);
    PlaceTwips(Label7, -105, 0, 6695, 855);

    Picture1 = new PictureBox(this);
    Picture1->setObjectName("Picture1");
    PlaceTwips(Picture1, 0, 840, 6600, 6375);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setFont(QFont("Arial", 9, QFont::Bold));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setAttribute(Qt::WA_TranslucentBackground);

    SplashTimer = new QTimer(this);
    SplashTimer->setObjectName("SplashTimer");
    SplashTimer->setInterval(4000);
    SplashTimer->setSingleShot(true);

    PlaceTwips(this, 0, 0, width, 7065);

    // Load.
    SplashTimer->start();
    setCursor(Qt::WaitCursor);
    if (mainWindow_) mainWindow_->setCursor(Qt::WaitCursor);
    MeasureScreenForWindow();
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    lblVersion->setText(ToQ(SplashVersionText()));
    lblVersion->raise();
    LocalizeForm(this);
    SetWindowBorder(this, WindowBorder::NoControlBox);
    setFixedSize(size());

    connect(SplashTimer, &QTimer::timeout, this, &opening_form::CloseSplash);
    connect(Picture1, &PictureBox::clicked, this, &opening_form::CloseSplash);
    connect(Picture1, &PictureBox::keyPressed, this, [this](int) { CloseSplash(); });
}

void opening_form::CloseSplash() {
    if (closed_) return;
    closed_ = true;
    SplashTimer->stop();
    unsetCursor();
    if (mainWindow_) mainWindow_->unsetCursor();
    if (isVisible()) done(QDialog::Accepted);
    hide();
}

void opening_form::PlaceVersion() {
    // At its designed place, moved left as far as its text needs to stay inside the window.
    lblVersion->adjustSize();
    const double versionWidth = lblVersion->width() * 15.0;
    const double versionLeft = std::min(4380.0, TwipsOf(this).width() - versionWidth - 90);
    SetTwips(lblVersion, QRectF(versionLeft, 480, versionWidth, lblVersion->height() * 15.0));
    versionPlaced_ = true;
}

void opening_form::showEvent(QShowEvent* event) {
    // The product picture and the version's place (which needs the metrics of its bold font, a
    // font nothing else loads before the main window is up) are made when the splash is first
    // shown, after the main window.
    if (Picture1->pixmap().isNull()) Picture1->setPixmap(ProductPicture(Picture1->size()));
    if (!versionPlaced_) PlaceVersion();
    QDialog::showEvent(event);
}

void opening_form::ShowModal() {
    if (closed_) return;
    // Centred on the screen.
    if (QWidget* w = window()) {
        const QRect screen = w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        move(screen.center() - rect().center());
    }
    Picture1->setFocus();
    exec();
}

}  // namespace lumora
