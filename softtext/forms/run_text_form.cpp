/*
 * Shows a text of three rows of twelve cells in one of two roles, fixed at construction by whether
 * a simulation is running. As the editor it passes clicks, keys and virtual keyboard input to the
 * member editor, and PaintEditor copies the result to the widgets. As the device screen it polls
 * gDeviceScreen on a timer and repaints when the revision has changed. Both sets of controls are
 * built in either role, and the layout then hides those that do not belong. The constructor lays
 * out first, scales next, and installs the key filter and timers last.
 */
#include "softtext/forms/run_text_form.h"

#include "editions/series.h"
#include "link/comm_settings.h"
#include "model/cp1252.h"
#include "model/run_state.h"
#include "platform/commands.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"
#include "platform/qt/qt_services.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "widgets/scaling.h"
#include "platform/window_scale.h"
#include "simulation/text_helpers.h"
#include "softtext/device_screen.h"
#include "softtext/forms/dlg_soft_msg_embedded_data.h"
#include "softtext/forms/virtual_keyboard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace lumora {

namespace {

// A cell is 15 twips wider than the pitch. At 15 twips to a pixel, neighbours overlap by one
// pixel, so their black borders fall on one shared line.
constexpr int kCellTwips = 300;
constexpr int kCellPitch = 285;

QFont CellFont() {
    QFont f("Arial");
    f.setPointSizeF(8.25);
    return f;
}

// The picture of a device key: a rounded key with an arrow (Z keys) drawn light, or dark
// while pressed.
QPixmap KeyPicture(int key, bool pressed) {
    QPixmap p(23, 23);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(64, 64, 64), 1));
    g.setBrush(pressed ? QColor(40, 40, 40) : QColor(230, 230, 230));
    // The half-pixel offsets centre the one-pixel pen on whole pixels, which keeps the straight
    // edges sharp under antialiasing.
    g.drawRoundedRect(QRectF(1.5, 1.5, 20, 20), 4, 4);
    g.setPen(Qt::NoPen);
    g.setBrush(pressed ? QColor(255, 255, 255) : QColor(40, 40, 40));
    QPainterPath arrow;
    // Keys 0 to 3 get an arrow to the left, down, right and up; the remaining keys get a round
    // dot.
    switch (key) {
        case 0:
            arrow.moveTo(6, 11.5), arrow.lineTo(15, 6), arrow.lineTo(15, 17);
            break;  // left
        case 1:
            arrow.moveTo(11.5, 17), arrow.lineTo(6, 8), arrow.lineTo(17, 8);
            break;  // down
        case 2:
            arrow.moveTo(17, 11.5), arrow.lineTo(8, 6), arrow.lineTo(8, 17);
            break;  // right
        case 3:
            arrow.moveTo(11.5, 6), arrow.lineTo(6, 15), arrow.lineTo(17, 15);
            break;  // up
        default:
            arrow.addEllipse(QPointF(11.5, 11.5), 3.5, 3.5);
            break;
    }
    arrow.closeSubpath();
    g.drawPath(arrow);
    return p;
}

bool Running() { return gblnRunMode; }

}  // namespace

// A left click with a handler is consumed here. Other buttons, or a label without a handler, get
// the normal QLabel treatment.
void ScreenCellLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick) {
        onClick();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

// Sets background and border, and repaints just when one of them differs. The painting functions
// call it for whole rows of cells on each repaint, so the early return saves much needless
// drawing.
void ScreenCellLabel::SetBack(uint32_t rgb, bool border) {
    // Drops the top byte, so that two values with the same colour but a different top byte compare
    // as equal.
    rgb &= 0xFFFFFF;
    if (painted_ && back_ == rgb && border_ == border) return;
    if (!painted_ || border_ != border) {
        const int m = border ? 1 : 0;
        setContentsMargins(m, m, m, m);  // the text inside the border
    }
    painted_ = true;
    back_ = rgb;
    border_ = border;
    setProperty("BackColor", QColor(QRgb(rgb)));
    update();
}

void ScreenCellLabel::paintEvent(QPaintEvent* event) {
    // Until SetBack has been called, the label draws as a plain QLabel. Afterwards the background
    // goes first, so that the text drawn by QLabel at the end lies on top of it.
    if (painted_) {
        QPainter p(this);
        p.fillRect(rect(), QColor(QRgb(back_)));
        if (border_) {
            const QRect r = rect();
            p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
            // QRect's bottom and right are the last row and column inside the rectangle, so these
            // lines stay within the label.
            p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
            p.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::black);
            p.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::black);
        }
    }
    QLabel::paintEvent(event);
}

run_text_form::run_text_form(QWidget* parent, bool withDevice)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("run_text_form");
    SetHelpTopic(this, HelpTopic::SoftText);
    // The role is read once. If the run ends while the window exists, its layout and its reactions
    // stay those of the device screen.
    deviceRole_ = Running();
    withDevice_ = withDevice;

    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Picture1->setAutoFillBackground(true);
    Picture1->setStyleSheet("QWidget#Picture1 { background-color: #008000; }");
    // Strong focus lets the cell area hold the keyboard focus, to which the command handlers
    // return it after their work.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    PlaceTwips(Picture1, 60, 60, 3630, 1095);
    for (int c = 0; c < 36; ++c) {
        auto* cell = new ScreenCellLabel(Picture1);
        cell->setObjectName(QString("Label1_%1").arg(c));
        cell->setAlignment(Qt::AlignCenter);
        cell->setTextFormat(Qt::PlainText);
        cell->setFont(CellFont());
        // The index runs along the rows: cell 14 is column 2 of row 1, at left 60 + 2 * 285 = 630
        // and top 60 + 285 = 345.
        PlaceTwips(cell, 60 + kCellPitch * (c % 12), 60 + kCellPitch * (c / 12), kCellTwips, kCellTwips);
        cell->onClick = [this, c] {
            // On the device screen a click on a cell has no effect, and the editor's state stays
            // untouched.
            if (deviceRole_) return;
            RunGuarded([&] {
                editor.ClickCell(c);
                PaintEditor();
            });
        };
        Label1[c] = cell;
    }
    // Six labels that can lie over several cells, one for each entry of editor.Label2.
    // PlaceOverlay gives them position, width and text, so they start hidden and without a place.
    for (int i = 0; i < 6; ++i) {
        auto* overlay = new ScreenCellLabel(Picture1);
        overlay->setObjectName(QString("Label2_%1").arg(i));
        overlay->setTextFormat(Qt::PlainText);
        overlay->setFont(CellFont());
        overlay->setAlignment(Qt::AlignCenter);
        overlay->hide();
        overlay->onClick = [this, i] {
            if (deviceRole_) return;
            RunGuarded([&] {
                editor.ClickOverlay(i);
                PaintEditor();
            });
        };
        Label2[i] = overlay;
    }
    BuildEditorControls();
    BuildDeviceControls();

    // The load: captions, the cells emptied, the role's layout, the keyboard's set-up call and
    // the scaling.
    editor.Load();
    LocalizeForm(this);
    // The designed size for the editor; LayOutAsDeviceScreen replaces it with its own. Both have
    // to be set before the scaling below, which works on the finished layout.
    PlaceTwips(this, 0, 0, 6800, 3400);
    if (deviceRole_) {
        LayOutAsDeviceScreen();
    } else {
        frameCommandButtons->show();
        frameKeys->hide();
        HideKeyWndButton->hide();
        lblMessageNum->hide();
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
    }
    KeyboardControl1->Initialise();
    KeyboardControl1->hide();  // below the normal area until "Virtual Keyboard" is checked
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    ScalePictureBox(Picture2);
    // Fixes the size after scaling. Code that resizes the window later has to call setFixedSize
    // again, as the virtual keyboard and the key panel do.
    setFixedSize(size());
    // The device screen stands at the main window's right, 2000 twips down (after the scaling,
    // which places the window from its designed layout).
    if (deviceRole_ && parentWidget()) {
        // Integer division turns twips into pixels: the window starts 484 pixels left of the main
        // window's right edge and 133 pixels below its top.
        const QRect g = parentWidget()->frameGeometry();
        move(g.x() + g.width() - 7260 / 15, g.y() + 2000 / 15);
    }

    // The activation's common part.
    for (auto* o : Label2) o->hide();
    ScrollMsg->hide();
    if (deviceRole_) {
        setWindowTitle(ToQ(TableText(325, "Device Screen")));
        // Blinking belongs to the editor, so its timer stays off on the device screen.
        Timer1->stop();
        // The cell area takes no clicks and no focus; its captions stay in their colours.
        Picture1->setAttribute(Qt::WA_TransparentForMouseEvents);
        Picture1->setFocusPolicy(Qt::NoFocus);
        Command1->hide();
    } else {
        lblMessageNum->clear();
        Picture1->setEnabled(true);
        Command1->show();
    }

    // Key preview: every key reaches the window's handlers first.
    installEventFilter(this);
    // The filter goes on the children that exist now, so this has to follow both Build functions.
    // A child added later would need its own installEventFilter call to be covered.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    connect(Timer1, &QTimer::timeout, this, [this] {
        try {
            editor.BlinkTick();
            PaintEditor();
        } catch (const std::exception& e) {
            // The timer is stopped before the message appears. It would otherwise keep firing
            // while the box is open and could raise the same message again each 300 ms.
            Timer1->stop();
            MsgBox(e.what(), MsgButtons::Ok);
        }
    });
    connect(displayTimer, &QTimer::timeout, this, [this] { RefreshScreen(); });
    // gDeviceScreen is loaded before the first refresh reads it. The display timer is started in
    // this role alone, since RefreshScreen does nothing for the editor.
    if (deviceRole_) {
        gDeviceScreen.Load();
        displayTimer->start();
        RefreshScreen();
    }
}

run_text_form::~run_text_form() = default;

// Creates the controls used for editing, together with both timers, and connects them. The timers
// are not started here; that depends on the role and on the message shown.
void run_text_form::BuildEditorControls() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(300);
    displayTimer = new QTimer(this);
    displayTimer->setObjectName("displayTimer");
    displayTimer->setInterval(100);

    frameCommandButtons = new QGroupBox(this);
    frameCommandButtons->setObjectName("frameCommandButtons");
    PlaceTwips(frameCommandButtons, 3840, 0, 2820, 1215);
    Command4 = new QPushButton("&Insert embedded data", frameCommandButtons);
    Command4->setObjectName("Command4");
    SetTag(Command4, 4094);
    PlaceTwips(Command4, 120, 180, 2580, 420);
    Command5 = new QPushButton("&Delete embedded data", frameCommandButtons);
    Command5->setObjectName("Command5");
    SetTag(Command5, 4095);
    // Starts disabled, like Clear all below; PaintEditor switches both from the flags that editor
    // keeps.
    Command5->setEnabled(false);
    PlaceTwips(Command5, 120, 690, 2580, 420);

    Line1 = new QFrame(this);
    Line1->setObjectName("Line1");
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    PlaceTwips(Line1, 60, 1320, 6600, 30);
    Command1 = new QPushButton("Clear &all", this);
    Command1->setObjectName("Command1");
    SetTag(Command1, 4093);
    Command1->setEnabled(false);
    PlaceTwips(Command1, 60, 1470, 1815, 420);
    chkVirtualKeyboard = new QPushButton("&Virtual Keyboard", this);
    chkVirtualKeyboard->setObjectName("chkVirtualKeyboard");
    // A push button used as a switch: its handler reads the checked state to decide between
    // opening and closing.
    chkVirtualKeyboard->setCheckable(true);
    PlaceTwips(chkVirtualKeyboard, 60, 2040, 1815, 420);
    Line2 = new QFrame(this);
    Line2->setObjectName("Line2");
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);
    PlaceTwips(Line2, 60, 2520, 6600, 30);
    Command3 = new QPushButton("&OK", this);
    Command3->setObjectName("Command3");
    SetTag(Command3, 4084);
    // A push button in a dialog becomes the default when it has the focus unless this is turned
    // off, and Enter would then press it.
    Command3->setAutoDefault(false);
    PlaceTwips(Command3, 3600, 2640, 1455, 420);
    Command2 = new QPushButton("Ca&ncel", this);
    Command2->setObjectName("Command2");
    SetTag(Command2, 4085);
    Command2->setAutoDefault(false);
    PlaceTwips(Command2, 5160, 2640, 1455, 420);
    KeyboardControl1 = new VirtualKeyboardControl(this);
    // Placed partly outside the normal window, which is 6800 by 3400 twips. Its right edge is at
    // 7335 and its bottom at 5295, both inside the 7650 by 5650 that the window has once grown by
    // 850 and 2250.
    PlaceTwips(KeyboardControl1, 240, 3120, 7095, 2175);
    KeyboardControl1->CharacterTyped = [this](const QString& character) {
        RunGuarded([&] {
            uint8_t code = 0;
            // Takes the first character and drops it when it has no code in Windows-1252, because
            // editor works with single bytes.
            if (!character.isEmpty() && UnicodeToCp1252(character.at(0).unicode(), code)) editor.TypeCharacter(code);
            PaintEditor();
        });
    };
    KeyboardControl1->BackspacePressed = [this] {
        RunGuarded([&] {
            editor.KeyboardBackspace();
            PaintEditor();
        });
    };

    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded([&] { Command1_Click(); }); });
    connect(Command3, &QPushButton::clicked, this, [this] { RunGuarded([&] { Command3_Click(); }); });
    // Cancel rejects directly and so passes by editor.Store, which the OK handler calls.
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command4, &QPushButton::clicked, this, [this] { RunGuarded([&] { Command4_Click(); }); });
    connect(Command5, &QPushButton::clicked, this, [this] { RunGuarded([&] { Command5_Click(); }); });
    connect(chkVirtualKeyboard, &QPushButton::clicked, this,
            [this] { RunGuarded([&] { chkVirtualKeyboard_Click(); }); });
}

// Creates the message number, the scroll bar, the key panel and the pictures of the pressed keys.
// The key index k used here is also the key number handed to gDeviceScreen, so the order of the
// table below must not change.
void run_text_form::BuildDeviceControls() {
    lblMessageNum = new QLabel(this);
    lblMessageNum->setObjectName("lblMessageNum");
    PlaceTwips(lblMessageNum, 60, 1200, 3630, 285);
    ScrollMsg = new QScrollBar(Qt::Vertical, this);
    ScrollMsg->setObjectName("ScrollMsg");
    PlaceTwips(ScrollMsg, 3690, 60, 255, 1095);
    ScrollMsg->hide();
    Picture2 = new QLabel(this);
    Picture2->setObjectName("Picture2");
    PlaceTwips(Picture2, 3690, 1155, 255, 255);
    Picture2->hide();
    Line6 = new QFrame(this);
    Line6->setObjectName("Line6");
    Line6->setFrameShape(QFrame::VLine);
    Line6->setFrameShadow(QFrame::Sunken);
    PlaceTwips(Line6, 3810, 0, 30, 2800);
    Line6->hide();

    frameKeys = new QGroupBox(this);
    frameKeys->setObjectName("frameKeys");
    PlaceTwips(frameKeys, 3900, 60, 2100, 2640);
    // The cross of Z1..Z4, DEL and ALT above it, ESC and OK below.
    struct Place {
        double left, top;
        const char* caption;
    };
    const Place places[8] = {{420, 1080, "Z1"}, {877, 1530, "Z2"},  {1335, 1080, "Z3"}, {877, 630, "Z4"},
                             {180, 120, "DEL"}, {1560, 120, "ALT"}, {180, 2040, "ESC"}, {1560, 2040, "OK"}};
    for (int k = 0; k < 8; ++k) {
        auto* b = new QPushButton(frameKeys);
        b->setObjectName(QString("ZKeyButton_%1").arg(k));
        b->setIcon(KeyPicture(k, false));
        b->setIconSize(QSize(17, 17));
        // Without focus of their own, the keys leave the keyboard focus where it was when they are
        // pressed with the mouse.
        b->setFocusPolicy(Qt::NoFocus);
        // Enables Z1 to Z4 and, at index 5, ALT. DEL, ESC and OK stay disabled, and
        // SetKeysFromDevice switches the same five keys.
        b->setEnabled(k <= 3 || k == 5);
        PlaceTwips(b, places[k].left, places[k].top, 345, 345);
        ZKeyButton[k] = b;
        auto* caption = new QLabel(places[k].caption, frameKeys);
        caption->setObjectName(QString("lblZKeyCaption_%1").arg(k));
        caption->setStyleSheet("color: #808080;");
        caption->setAlignment(Qt::AlignCenter);
        // The caption is 60 twips wider than the key on both sides, 345 + 120 = 465, so its text
        // stays centred under the key.
        PlaceTwips(caption, places[k].left - 60, places[k].top + 345, 465, 240);
        lblZKeyCaption[k] = caption;
        // Press and release are reported separately, so that gDeviceScreen can tell how long a key
        // is held. The refresh shows the effect at once instead of at the next timer tick.
        connect(b, &QPushButton::pressed, this, [this, k] {
            RunGuarded([&] {
                gDeviceScreen.ZKeyButton_MouseDown(k);
                RefreshScreen();
            });
        });
        connect(b, &QPushButton::released, this, [this, k] {
            RunGuarded([&] {
                gDeviceScreen.ZKeyButton_MouseUp(k);
                RefreshScreen();
            });
        });
    }
    HideKeyWndButton = new QPushButton("<<", this);
    HideKeyWndButton->setObjectName("HideKeyWndButton");
    HideKeyWndButton->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(HideKeyWndButton, 60, 1560, 600, 360);
    connect(HideKeyWndButton, &QPushButton::clicked, this, [this] { RunGuarded([&] { HideKeyWndButton_Click(); }); });

    // The names such as "Z1 Pressed" are put together again in RefreshScreen. They must match
    // exactly, since an unknown name would give an empty picture.
    for (int k = 0; k < 4; ++k) {
        ImageList1.insert(QString("Z%1 Unpressed").arg(k + 1), KeyPicture(k, false));
        ImageList1.insert(QString("Z%1 Pressed").arg(k + 1), KeyPicture(k, true));
    }
    // A child of Picture1 that covers nearly the whole cell area when shown. RefreshScreen decides
    // when it is visible.
    frameZKeysPics = new QFrame(Picture1);
    frameZKeysPics->setObjectName("frameZKeysPics");
    frameZKeysPics->setStyleSheet("QFrame#frameZKeysPics { background-color: #C0FFC0; }");
    PlaceTwips(frameZKeysPics, 60, 60, 3435, 870);
    frameZKeysPics->hide();
    const double cross[4][2] = {{1260, 300}, {1590, 585}, {1920, 300}, {1590, 15}};  // Z1 left ... Z4 top
    for (int k = 0; k < 4; ++k) {
        picZKeys[k] = new QLabel(frameZKeysPics);
        picZKeys[k]->setObjectName(QString("picZKeys_%1").arg(k));
        picZKeys[k]->setPixmap(ImageList1.value(QString("Z%1 Unpressed").arg(k + 1)));
        PlaceTwips(picZKeys[k], cross[k][0], cross[k][1], 345, 345);
        lblZKeysPic[k] = new ScreenCellLabel(QString("Z%1").arg(k + 1), frameZKeysPics);
        lblZKeysPic[k]->setObjectName(QString("lblZKeysPic_%1").arg(k));
        lblZKeysPic[k]->setFont(CellFont());
        lblZKeysPic[k]->SetBack(0xC0FFC0, false);
        PlaceTwips(lblZKeysPic[k], 120, 15 + 210 * k, 360, 210);
    }
}

// Hides the editing controls and arranges the cells beside the key panel. It works in design
// units, so it has to run before the form is scaled.
void run_text_form::LayOutAsDeviceScreen() {
    frameCommandButtons->hide();
    frameKeys->show();
    Line1->hide();
    Line2->hide();
    Picture2->hide();
    Command3->hide();
    Command2->hide();
    chkVirtualKeyboard->hide();
    KeyboardControl1->hide();
    Line6->show();
    HideKeyWndButton->show();
    lblMessageNum->show();
    const QRectF keys = TwipsOf(frameKeys);
    // Centres the cell area on the key panel: with the panel at 60 and 2640 high, the top is 60 +
    // (2640 - 1095) / 2 = 832.5. The message number and the panel button are placed below it from
    // the same value.
    const double top = keys.top() + (keys.height() - 1095) / 2;
    PlaceTwips(Picture1, 60, top, 3630, 1095);
    PlaceTwips(lblMessageNum, 60, top + 1095 + 20, 3630, 285);
    PlaceTwips(HideKeyWndButton, 60, top + 1095 + 20 + 285 + 40, 600, 360);
    PlaceTwips(this, TwipsOf(this).left(), TwipsOf(this).top(), 6060, 2800);
    SetKeysFromDevice(withDevice_);
}

// Switches the clickable keys off when the keys come from the device, so that mouse and device do
// not both drive the screen. DEL, ESC and OK are left out because they are disabled in either
// case.
void run_text_form::SetKeysFromDevice(bool fromDevice) {
    withDevice_ = fromDevice;
    for (int k : {0, 1, 2, 3, 5}) ZKeyButton[k]->setEnabled(!fromDevice);
}

// Moves a widget and changes its size by pixels relative to where it is now, so a call with the
// opposite signs takes it back.
void run_text_form::Shift(QWidget* w, int dx, int dy, int dw, int dh) {
    const QRect g = w->geometry();
    w->setGeometry(g.x() + dx, g.y() + dy, g.width() + dw, g.height() + dh);
}

void run_text_form::chkVirtualKeyboard_Click() {
    // The keyboard lies below the normal area: the window grows to uncover it.
    const int sign = chkVirtualKeyboard->isChecked() ? 1 : -1;
    // The division rounds towards zero for both signs, so 850 gives 56 and -850 gives -56. Opening
    // and closing therefore cancel out exactly, and the window does not creep with repeated use.
    auto px = [sign](int twips) { return sign * twips / 15; };
    setFixedSize(width() + px(850), height() + px(2250));
    Shift(Line1, 0, 0, px(2000), 0);
    Shift(Line2, 0, 0, px(2000), 0);
    // Command4 and Command5 move inside their frame, which is widened by 600 twips below to make
    // room for them.
    for (QWidget* w : {static_cast<QWidget*>(Command3), static_cast<QWidget*>(Command2),
                       static_cast<QWidget*>(Command4), static_cast<QWidget*>(Command5)})
        Shift(w, px(400), 0, 0, 0);
    Shift(chkVirtualKeyboard, px(350), 0, 0, 0);
    Shift(frameCommandButtons, 0, 0, px(600), 0);
    KeyboardControl1->setVisible(chkVirtualKeyboard->isChecked());
    // Clicking the switch moved the focus to it; giving it back lets the user go on typing in the
    // cells.
    Picture1->setFocus();
}

void run_text_form::HideKeyWndButton_Click() { SetKeyPanelShown(HideKeyWndButton->text() != "<<"); }

// The caption of the button is the state: "<<" means the panel is shown and ">>" that it is
// hidden. HideKeyWndButton_Click reads the same caption, so the texts must not be translated or
// changed in one place alone.
void run_text_form::SetKeyPanelShown(bool shown) {
    const bool isShown = HideKeyWndButton->text() == "<<";
    // Needed because the width is changed relative to the present one: a second call to show the
    // panel would widen the window again.
    if (shown == isShown) return;
    if (!shown) {
        // Cuts the window off at the middle of the dividing line, which leaves the panel outside
        // the visible part without hiding its widgets.
        setFixedSize(Line6->geometry().x() + Line6->geometry().width() / 2, height());
        HideKeyWndButton->setText(">>");
    } else {
        setFixedSize(width() + frameKeys->width(), height());
        HideKeyWndButton->setText("<<");
    }
}

// Loads one message into editor and paints it. The overlays are marked hidden first, so that none
// from an earlier message remains if the new one does not use it.
void run_text_form::ShowMessage(int message) {
    for (auto& o : editor.Label2) o.visible = false;
    editor.ShowSoftTextMessage(message);
    lblMessageNum->clear();
    PaintEditor();
    Timer1->start();
}

void run_text_form::PaintCell(int c, const QString& text, uint32_t colour) {
    // Setting a text makes a label repaint, so equal text is skipped; most cells do not change
    // between two blinks or refreshes.
    if (Label1[c]->text() != text) Label1[c]->setText(text);
    Label1[c]->SetBack(colour);
}

// Lays one overlay over the cells it stands for, using the present geometry of its first cell, so
// it follows whatever scaling the cells have had.
void run_text_form::PlaceOverlay(int i) {
    const SoftTextOverlay& o = editor.Label2[i];
    ScreenCellLabel* label = Label2[i];
    if (!o.visible) {
        label->hide();
        return;
    }
    const QRect first = Label1[o.cell]->geometry();
    const double scale = gvarScreenScale.value_or(1.0);
    // Takes off the pixels by which neighbouring cells overlap. With 20-pixel cells, a scale of 1
    // and a width of 5 this is 100 - 4 = 96, which equals four steps of 19 plus one full cell.
    const int width = o.width * Label1[0]->width() - static_cast<int>(o.width * 13 / scale / 15);
    label->setGeometry(first.x(), first.y(), width, Label1[0]->height());
    const QString caption = ToQ(o.caption);
    if (label->text() != caption) label->setText(caption);
    label->SetBack(o.colour);
    label->show();
    // Brings the overlay above the cells, which are its siblings and would otherwise be able to
    // cover it.
    label->raise();
}

// Copies the whole state of editor to the widgets and has to follow a change to it. Nothing is
// read back from the widgets, apart from whether the blink timer is active.
void run_text_form::PaintEditor() {
    if (deviceRole_) return;
    for (int c = 0; c < 36; ++c) PaintCell(c, ToQ(Cp1252ToUtf8(editor.Label1[c])), editor.colour[c]);
    for (int i = 0; i < 6; ++i) PlaceOverlay(i);
    Command5->setEnabled(editor.deleteEnabled);
    Command1->setEnabled(editor.clearAllEnabled);
    // An empty caption means no change, so the title already shown stays.
    if (!editor.caption.empty()) setWindowTitle(ToQ(editor.caption));
    // Started just when idle: start on an active QTimer begins its interval anew, so steady typing
    // would keep putting off the blink.
    if (editor.Timer1 && !Timer1->isActive()) Timer1->start();
    if (!editor.Timer1 && Timer1->isActive()) Timer1->stop();
}

// Polls gDeviceScreen and copies its state if the revision differs from the one painted last. It
// may be called as often as wanted, from the timer, the keys and the run, because an unchanged
// screen costs no painting.
void run_text_form::RefreshScreen() {
    if (!deviceRole_) return;
    gDeviceScreen.Poll();
    const DeviceScreen& s = gDeviceScreen;
    if (s.revision == paintedRevision_) return;
    paintedRevision_ = s.revision;
    for (int c = 0; c < 36; ++c) PaintCell(c, ToQ(s.Label1[c]), s.back[c]);
    if (lblMessageNum->text() != ToQ(s.lblMessageNum)) lblMessageNum->setText(ToQ(s.lblMessageNum));
    ScrollMsg->setRange(s.ScrollMsg.min, s.ScrollMsg.max);
    ScrollMsg->setValue(s.ScrollMsg.value);
    frameZKeysPics->setVisible(s.frameZKeysPics);
    // Raised above the cells, so that the key pictures cover the text while the frame is shown.
    if (s.frameZKeysPics) frameZKeysPics->raise();
    for (int k = 0; k < 4; ++k) {
        // Compares with the state painted last for this key, so a picture is exchanged just when
        // its key goes down or up.
        if (keyPainted_[k] == s.keyPressed[k]) continue;
        keyPainted_[k] = s.keyPressed[k];
        picZKeys[k]->setPixmap(
            ImageList1.value(QString("Z%1 %2").arg(k + 1).arg(s.keyPressed[k] ? "Pressed" : "Unpressed")));
        lblZKeysPic[k]->SetBack(s.keyPressed[k] ? 0xFF0000 : 0xC0FFC0, false);
    }
}

void run_text_form::Command1_Click() {
    editor.ClearAll();
    PaintEditor();
    lblMessageNum->clear();
    Picture1->setFocus();
}

// Stores before accept, so the message is already saved when exec returns. If Store throws, accept
// is not reached.
void run_text_form::Command3_Click() {
    editor.Store();
    accept();
}

void run_text_form::Command4_Click() {
    // The modal dialog below runs its own event loop, in which the timer would go on blinking the
    // cells. PaintEditor starts it again at the end if editor still wants it.
    Timer1->stop();
    dlgSoftMsgEmbeddedData dialog(this);
    dialog.exec();
    // After Cancel the code is empty and is still passed on; the two messages below depend on the
    // result that editor returns.
    gstrEmbeddedChar = dialog.gstrEmbeddedChar;
    const SoftTextEditor::InsertResult result = editor.InsertEmbeddedData(gstrEmbeddedChar);
    // NoRoom and Taken are shown as separate messages, so the user can tell a code that is too
    // long from a place already occupied by other data.
    if (result == SoftTextEditor::InsertResult::NoRoom)
        MsgBox(TableText(4294, "String Length  is more than Characters available"), MsgButtons::Ok,
               MsgIcon::Exclamation, "Lumora");
    if (result == SoftTextEditor::InsertResult::Taken)
        MsgBox(TableText(IsMardun() ? 4309 : 4323, "Unable to insert a data on present data."), MsgButtons::Ok,
               MsgIcon::Exclamation, "Lumora");
    gstrEmbeddedChar.clear();
    PaintEditor();
    Picture1->setFocus();
}

void run_text_form::Command5_Click() {
    editor.DeleteEmbeddedData();
    PaintEditor();
    Picture1->setFocus();
}

// Translates a Qt key press for editor. It returns true when the key has been used up and false
// when Qt should treat it as usual.
bool run_text_form::HandleKey(QKeyEvent* event) {
    // Keys on the number pad carry an extra flag. Without removing it, Ctrl with such a key would
    // fail the exact comparison with ControlModifier below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_F5 && (mods & Qt::ShiftModifier)) {
        // Shift+F5 stops a running simulation.
        gintCommAbort[0] = -1;
        gblnRunMode = false;
    }
    if (deviceRole_ || Running()) return false;
    if (event->key() == Qt::Key_Escape) return false;  // the cancel button
    // Tab keeps moving the focus between the controls instead of reaching the cells.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return false;
    if (mods & Qt::AltModifier) return false;  // access keys
    // A key on OK, or on Clear all while the cells take keys, sends the focus back to the cells.
    QWidget* focus = QApplication::focusWidget();
    if (focus == Command3 || focus == Command1) Picture1->setFocus();
    int key = 0;
    switch (event->key()) {
        case Qt::Key_Backspace:
            key = SoftKey::Backspace;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = SoftKey::Enter;
            break;
        case Qt::Key_Left:
            key = SoftKey::Left;
            break;
        case Qt::Key_Up:
            key = SoftKey::Up;
            break;
        case Qt::Key_Right:
            key = SoftKey::Right;
            break;
        case Qt::Key_Down:
            key = SoftKey::Down;
            break;
        case Qt::Key_Delete:
            key = SoftKey::Delete;
            break;
        default:
            // Qt numbers its special keys from 0x01000000 upwards. An ordinary key passes with its
            // own value, A as 65, while a special key not listed above, such as F1, becomes 0.
            key = event->key() < 0x01000000 ? event->key() : 0;
            break;
    }
    // The key goes first and its character second, as two separate steps: pressing a sends KeyDown
    // with 65 and then TypeCharacter with 97. The second argument is true for Ctrl alone, not for
    // Ctrl with Shift.
    editor.KeyDown(key, mods == Qt::ControlModifier);
    const QString text = event->text();
    // Keys without text, such as the arrows, stop after KeyDown. A character without a
    // Windows-1252 code is dropped.
    if (text.size() == 1) {
        uint8_t code = 0;
        if (UnicodeToCp1252(text.at(0).unicode(), code)) editor.TypeCharacter(code);
    }
    PaintEditor();
    return true;
}

// Sees key presses for the window and its children before they do, so the cells receive typing
// even while a button has the focus.
bool run_text_form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == this || (watched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(watched))))) {
        // Qt passes a key that a child ignores on to its parents, and those are watched too. The
        // focus test keeps such a parent from handling the same key a second time.
        if (watched != this && !static_cast<QWidget*>(watched)->hasFocus()) return false;
        bool handled = false;
        RunGuarded([&] { handled = HandleKey(static_cast<QKeyEvent*>(event)); });
        // True ends the event here, so Enter or Space does not also press the focused button. If
        // the guarded call breaks off early, handled is still false.
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

void run_text_form::closeEvent(QCloseEvent* event) {
    // The device screen has no control box: the end of the run unloads it.
    if (deviceRole_) {
        // UnloadDeviceScreen deletes the window instead of closing it, so ignoring the close
        // request does not hold up the end of a run.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void run_text_form::keyPressEvent(QKeyEvent* event) {
    // QDialog rejects on Escape, which would hide the screen in the middle of a run; closeEvent
    // alone would not prevent that.
    if (deviceRole_ && event->key() == Qt::Key_Escape) return;  // the screen stays
    QDialog::keyPressEvent(event);
}

}  // namespace lumora
