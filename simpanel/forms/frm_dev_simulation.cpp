/*
 * Shows the device simulator window and carries events between its widgets and the DevSimulation
 * that holds the state. Opening checks the program, binds the Simkel library, builds the controls,
 * loads the panel and only then shows the window. A click, key or timer tick calls the panel
 * first, and Sync or SyncOutputs then copies the panel's state back into the widgets, so the
 * widgets follow the state and do not own it. The panel reaches back through the callbacks of
 * DevSimHost, for instance to start and stop the timers. Simkel paints the display into an image
 * owned by the window, which the device picture reads when it repaints. Closing stops the panel
 * and redraws the ladder if the program was read back.
 */
#include "simpanel/forms/frm_dev_simulation.h"

#include "editions/series.h"
#include "editor/view_refresh.h"
#include "model/program_model.h"
#include "platform/commands.h"
#include "platform/message_box.h"
#include "platform/qt/help_window.h"
#include "widgets/localize.h"
#include "widgets/main_window_host.h"
#include "widgets/pictures.h"
#include "widgets/scaling.h"
#include "simpanel/forms/device_pictures.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "strings/string_table.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLibrary>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cstring>

namespace lumora {

namespace {

// Clears itself when the window deletes itself on closing, so a later opening finds null here and
// not a stale pointer. It is what limits the simulator to one window.
QPointer<frmDevSimulation> gWindow;
// While empty, the library is looked for in the application's own folder.
QString gLibraryFolder;

// The panel's drawing, in pixels (15 twips each).
constexpr int kPanelWidth = 1017, kPanelHeight = 737;  // 15255 x 11055 twips
// Left edges of the base module and the three extensions on the panel. Adding a terminal's x from
// the device pictures gives its panel x: input 1 of the first extension lies at 258 + 62 = 320.
constexpr int kModuleLeft[4] = {6, 258, 512, 766};
constexpr int kModuleTop = 244;
constexpr int kBaseWidth = 243, kBaseHeight = 308, kExtWidth = 244, kExtHeight = 311;
constexpr int kLiveY = 36, kNeutralY = 76;
// The width equals the spacing of the input terminals, so neighbouring switches touch without
// overlapping.
constexpr int kSwitchTop = 130, kSwitchWidth = 19, kSwitchHeight = 43;
constexpr int kSliderTop = 183;
// The two bus lines run in the gap between the sliders, which end at y 199, and the module tops at
// 244.
constexpr int kBusY[2] = {212, 222};
constexpr int kLoadTop = 582, kLoadSize = 34;
constexpr int kBottomLiveY = 628, kBottomNeutralY = 668;
const QColor kLive(0xFF, 0x00, 0x00), kBus(0x00, 0x00, 0xFF);

// Extensions are 3 pixels taller than the base, so their output wires have to start at y 555 and
// not at 552.
int ModuleHeight(int m) { return m == 0 ? kBaseHeight : kExtHeight; }

// A shape of the device picture: a filled circle (LEDs) or square (keys). Mouse presses go to
// the picture beneath.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, const char* name, bool circle, QColor fill, QColor border)
        : QWidget(parent), circle_(circle), fill_(fill), border_(border) {
        setObjectName(name);
        // Presses pass through to the device picture, which works out the key from the
        // coordinates. Without this a visible key shape would swallow its own click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setProperty("FillColor", fill);
    }
    void SetColors(QColor fill, QColor border) {
        fill_ = fill;
        border_ = border;
        setProperty("FillColor", fill);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Smoothing is for circles only.
        p.setRenderHint(QPainter::Antialiasing, circle_);
        p.setPen(QPen(border_, 1));
        p.setBrush(fill_);
        // The half pixel offset centres the pen on whole pixels, so a shape 9 wide is outlined
        // from its first to its last pixel with nothing cut off.
        const QRectF r(0.5, 0.5, width() - 1.0, height() - 1.0);
        if (circle_)
            p.drawEllipse(r);
        else
            p.drawRect(r);
    }

private:
    bool circle_;
    QColor fill_, border_;
};

// A graphical check box showing the picture of its "Picture" property.
class PictureButton : public QAbstractButton {
public:
    enum Kind { InputSwitch, Supply };
    PictureButton(QWidget* parent, const QString& name, Kind kind) : QAbstractButton(parent), kind_(kind) {
        setObjectName(name);
        setCheckable(true);
        // A click on a switch must not take the keyboard away from the device picture, which
        // receives the keypad's keys.
        setFocusPolicy(Qt::NoFocus);
    }
    void SetPicture(const QString& key) {
        // Sync sets every picture after every event, so an unchanged key returns here without a
        // repaint.
        if (property("Picture").toString() == key) return;
        setProperty("Picture", key);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QString key = property("Picture").toString();
        if (kind_ == InputSwitch)
            PaintInputSwitch(p, key, size());
        else
            PaintSupplySwitch(p, key, isChecked(), size());
    }

private:
    Kind kind_;
};

// An output load ("Q_ON", "Q_OFF").
class LoadPicture : public QWidget {
public:
    LoadPicture(QWidget* parent, const QString& name) : QWidget(parent) {
        setObjectName(name);
        // Starts in the off state, so a first SetPicture with "Q_OFF" finds nothing to change.
        setProperty("Picture", "Q_OFF");
    }
    void SetPicture(const QString& key) {
        if (property("Picture").toString() == key) return;
        setProperty("Picture", key);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintOutputLoad(p, property("Picture").toString(), size());
    }
};

// An extension module's picture.
class ModulePicture : public QWidget {
public:
    ModulePicture(QWidget* parent, const char* name, int module) : QWidget(parent), module_(module) {
        setObjectName(name);
    }
    void SetPicture(const QString& key) {
        setProperty("Picture", key);
        // An empty pixmap has size 0 x 0 and so fails the size test in paintEvent, which makes the
        // next paint draw the picture again with the new key.
        cache_ = QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The picture is costly to draw and rarely changes, so it is drawn once into the cache; a
        // new key or a new size is what makes it be drawn again.
        if (cache_.size() != size()) {
            cache_ = QPixmap(size());
            cache_.fill(Qt::transparent);
            QPainter c(&cache_);
            PaintExtensionPicture(c, property("Picture").toString(), module_, size());
        }
        QPainter p(this);
        p.drawPixmap(0, 0, cache_);
    }

private:
    int module_;
    QPixmap cache_;
};

// The base module's picture picPelion: the model's picture with Simkel's display on it; it
// takes the keyboard focus and hands its mouse and keys to the window.
class DevicePicture : public QWidget {
public:
    DevicePicture(QWidget* parent, frmDevSimulation* form) : QWidget(parent), form_(form) {
        setObjectName("picPelion");
        setFocusPolicy(Qt::StrongFocus);
    }
    void SetPicture(const QString& key, int model, bool lcd) {
        setProperty("Picture", key);
        model_ = model;
        lcd_ = lcd;
        // Both caches are dropped: the module's picture, and the widened display made for the
        // previous model.
        cache_ = QPixmap();
        shown_ = QImage();
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (cache_.size() != size()) {
            cache_ = QPixmap(size());
            cache_.fill(Qt::transparent);
            QPainter c(&cache_);
            PaintBasePicture(c, property("Picture").toString(), model_, size());
        }
        QPainter p(this);
        // Copies just the exposed part, which for a display frame is a small area of the module.
        p.drawPixmap(event->rect(), cache_, event->rect());
        if (lcd_) {
            // Leaves the bezel's margin: 154 x 80 pixels starting at (4, 114), the glass that
            // PaintBasePicture draws.
            const QRect glass = kLcdWindow.adjusted(4, 0, -3, 0);
            if (glass.intersects(event->rect())) {
                // The display is repainted 25 times a second and mostly shows what it showed:
                // the dots are widened again only when Simkel's surface changed under the glass.
                const QImage& surface = form_->lcdImage();
                if (shown_.isNull() || !SameGlass(surface, glass)) {
                    // A deep copy is needed, because Simkel goes on painting into the same
                    // surface. A shared reference would compare equal to itself and the display
                    // would stay frozen.
                    source_ = surface.copy(glass);
                    shown_ = ShownDisplay(surface, glass);
                }
                p.drawImage(glass.topLeft(), shown_);
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // A click on the device also makes it the target of the following key presses.
        setFocus();
        form_->PictureMouseDown(e->position().x(), e->position().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override { form_->PictureMouseUp(e->position().x(), e->position().y()); }
    void keyPressEvent(QKeyEvent* e) override { form_->PictureKeyDown(WindowsKeyCode(e->key())); }
    void keyReleaseEvent(QKeyEvent* e) override {
        // While a key is held down Qt can send release and press pairs for its auto-repeat.
        // Passing those releases on would tell the device that the key was let go; repeated
        // presses do go through.
        if (!e->isAutoRepeat()) form_->PictureKeyUp(WindowsKeyCode(e->key()));
    }
    bool focusNextPrevChild(bool) override { return false; }  // arrows and Tab stay here

private:
    // Whether the surface under the glass is what the shown display was made from.
    bool SameGlass(const QImage& surface, const QRect& glass) const {
        // Also covers the first paint, when source_ is still null and has no size. The row
        // comparison below relies on equal sizes and on a format of four bytes per pixel.
        if (source_.size() != glass.size() || source_.format() != surface.format()) return false;
        const size_t bytes = static_cast<size_t>(glass.width()) * sizeof(QRgb);
        for (int y = 0; y < glass.height(); ++y) {
            // Compared row by row, since the surface and the copy differ in row length and the
            // glass starts 4 pixels into each surface row. Each comparison covers 154 x 4 = 616
            // bytes.
            const auto* now = reinterpret_cast<const QRgb*>(surface.constScanLine(glass.top() + y)) + glass.left();
            if (std::memcmp(now, source_.constScanLine(y), bytes) != 0) return false;
        }
        return true;
    }
    // Simkel sets one pixel per LCD dot on a pitch of 1.6 pixels; each dark dot is shown two
    // pixels wide and high so that the characters read as the device's solid glyphs.
    static QImage ShownDisplay(const QImage& surface, const QRect& glass) {
        // Dots are read from the surface and written to this copy, so a pixel blackened by
        // widening is not taken for a dot and widened again.
        QImage shown = surface.copy(glass);
        const int w = shown.width(), h = shown.height();
        for (int y = h - 1; y >= 0; --y) {
            const auto* src = reinterpret_cast<const QRgb*>(surface.constScanLine(glass.top() + y)) + glass.left();
            for (int x = w - 1; x >= 0; --x) {
                // Only pure black counts as a dot. The mask drops the top byte, which carries no
                // colour in this format.
                if ((src[x] & 0xFFFFFF) != 0) continue;
                // A dot at (10, 5) blackens (10, 5), (11, 5), (10, 6) and (11, 6), which closes
                // the one pixel gaps that a pitch of 1.6 leaves. The bounds cut the widening off
                // in the last row and column.
                for (int dy = 0; dy < 2 && y + dy < h; ++dy) {
                    auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y + dy));
                    for (int dx = 0; dx < 2 && x + dx < w; ++dx) row[x + dx] = 0xFF000000;
                }
            }
        }
        return shown;
    }
    // The panel works with Windows key codes, which differ from Qt's. Both Enter keys become the
    // same code, and a key without a mapping becomes 0.
    static int WindowsKeyCode(int key) {
        switch (key) {
            case Qt::Key_Delete:
                return kVkDelete;
            case Qt::Key_Insert:
                return kVkInsert;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                return kVkReturn;
            case Qt::Key_Escape:
                return kVkEscape;
            case Qt::Key_Left:
                return kVkLeft;
            case Qt::Key_Up:
                return kVkUp;
            case Qt::Key_Right:
                return kVkRight;
            case Qt::Key_Down:
                return kVkDown;
            default:
                return 0;
        }
    }
    frmDevSimulation* form_;
    QPixmap cache_;
    QImage source_, shown_;  // the surface under the glass and the display made from it
    int model_ = 0;
    bool lcd_ = false;
};

// A voltage slider: a vertical scroll bar 17 pixels high, so only its two arrow buttons show;
// drawn as two clear arrow buttons (up raises the voltage).
class VoltageSlider : public QScrollBar {
public:
    explicit VoltageSlider(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // A height of 17 gives halves of 8 and 9 pixels, so the two buttons fill the slider
        // without a gap. Only the painting is replaced; presses are still handled by QScrollBar.
        const int w = width(), h = height(), half = h / 2;
        for (int k = 0; k < 2; ++k) {
            const QRect r(0, k * half, w - 1, (k ? h - half : half) - 1);
            p.setPen(QColor(0x60, 0x60, 0x60));
            p.setBrush(QColor(0xE0, 0xE0, 0xE0));
            p.drawRect(r);
            const QPointF c = QRectF(r).center();
            QPolygonF arrow;
            if (k == 0)
                arrow << QPointF(c.x() - 4, c.y() + 2) << QPointF(c.x() + 4, c.y() + 2) << QPointF(c.x(), c.y() - 2.5);
            else
                arrow << QPointF(c.x() - 4, c.y() - 2) << QPointF(c.x() + 4, c.y() - 2) << QPointF(c.x(), c.y() + 2.5);
            p.setPen(Qt::NoPen);
            p.setBrush(isEnabled() ? Qt::black : Qt::gray);
            p.drawPolygon(arrow);
        }
    }
};

// picDeviceSimulation: the panel, with the supply, input, bus and output wiring drawn on it.
class PanelDrawing : public QWidget {
public:
    PanelDrawing(QWidget* parent, frmDevSimulation* form) : QWidget(parent), form_(form) {
        setObjectName("picDeviceSimulation");
        // The widget paints its own background from the palette colour set below, so paintEvent
        // has only wires, dots and texts to draw.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0xFA, 0xFA, 0xF6));
        setPalette(pal);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Wires depend on the panel's state at the time of painting, so a change of fitted modules
        // or bus lines shows only after an update of this widget, which Sync requests.
        const DevSimulation& s = form_->panel();
        // Most repaints are the display's 25 a second, a small area on the base module: what
        // lies wholly outside the area repainted is not drawn (it would be clipped away).
        const QRect area = event->rect();
        // The rectangle is built from two corner points, so a straight vertical or horizontal wire
        // still has a thickness of one pixel and can intersect. The two extra pixels on each side
        // cover the pen's width.
        auto wire = [&](QColor c, int x1, int y1, int x2, int y2) {
            if (!QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                     .adjusted(-2, -2, 2, 2)
                     .intersects(area))
                return;
            p.setPen(QPen(c, 2));
            p.drawLine(x1, y1, x2, y2);
        };
        auto dot = [&](QColor c, int x, int y) {
            if (!QRect(x - 4, y - 4, 9, 9).intersects(area)) return;
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(QPoint(x, y), 3, 3);
        };
        // The supply switch, 21 pixels square at (970, 46), is centred on this x. The live wire
        // therefore ends at 46 and the neutral wire resumes at 67.
        const int right = 980;
        // The supply: live across the top, neutral below it, the switch on the verticals.
        wire(kLive, kModuleLeft[0], kLiveY, right, kLiveY);
        wire(Qt::black, kModuleLeft[0], kNeutralY, right, kNeutralY);
        wire(kLive, right, kLiveY, right, 46);
        wire(Qt::black, right, 67, right, kNeutralY);
        wire(kLive, kModuleLeft[0], kBottomLiveY, right, kBottomLiveY);
        wire(Qt::black, kModuleLeft[0], kBottomNeutralY, right, kBottomNeutralY);
        // The outputs' supply button, at (978, 638), is centred on x 988 and interrupts the
        // verticals in the same way, from 638 to 658.
        wire(kLive, 988, kBottomLiveY, 988, 638);
        wire(Qt::black, 988, 659, 988, kBottomNeutralY);
        const QRect supplyText(930, 20, 80, 14), loadsText(930, 612, 80, 14);
        if (supplyText.intersects(area) || loadsText.intersects(area)) {
            p.setPen(QColor(0x40, 0x40, 0x40));
            QFont f("DejaVu Sans");
            f.setPixelSize(10);
            p.setFont(f);
            p.drawText(supplyText, Qt::AlignRight, s.supplyPicture == "DC_ON" ? "24V DC" : "SUPPLY");
            p.drawText(loadsText, Qt::AlignRight, "LOADS");
        }

        for (int m = 0; m < 4; ++m) {
            // A hidden module gets no supply, input or output wires. The bus lines have their own
            // flags and are drawn further below.
            if (!s.modules[m].visible) continue;
            const int left = kModuleLeft[m];
            const int bottom = kModuleTop + ModuleHeight(m);
            // The module's supply.
            wire(kLive, left + kSupplyTerminalX[0], kLiveY, left + kSupplyTerminalX[0], kModuleTop);
            dot(kLive, left + kSupplyTerminalX[0], kLiveY);
            wire(Qt::black, left + kSupplyTerminalX[1], kNeutralY, left + kSupplyTerminalX[1], kModuleTop);
            dot(Qt::black, left + kSupplyTerminalX[1], kNeutralY);
            // Inputs: live line, switch, terminal.
            for (int i = 0; i < 8; ++i) {
                // Input 1 of the base lies at x 6 + 62 = 68: live wire from 36 to 130, the switch
                // from 130 to 173, then wire again down to the module at 244.
                const int x = left + InputTerminalX(i);
                wire(kLive, x, kLiveY, x, kSwitchTop);
                wire(kLive, x, kSwitchTop + kSwitchHeight, x, kModuleTop);
                dot(kLive, x, kLiveY);
            }
            // Outputs: pole a to the load, the load to neutral, pole b to the bottom live line.
            for (int q = 0; q < 4; ++q) {
                // Output 1 of the base has its poles at x 36 and 52. The load is centred under
                // pole a from y 582 to 616, and the neutral wire starts again at its lower edge.
                const int a = left + OutputTerminalX(q, 0), b = left + OutputTerminalX(q, 1);
                wire(kLive, a, bottom, a, kLoadTop);
                wire(Qt::black, a, kLoadTop + kLoadSize, a, kBottomNeutralY);
                dot(Qt::black, a, kBottomNeutralY);
                wire(kLive, b, bottom, b, kBottomLiveY);
                dot(kLive, b, kBottomLiveY);
            }
        }
        // The expansion bus from the base module to the farthest fitted module.
        for (int line = 0; line < 2; ++line) {
            for (int hop = 0; hop < 3; ++hop) {
                if (!s.busSegments[static_cast<size_t>(hop * 2 + line)]) continue;
                wire(kBus, kModuleLeft[hop] + kBusTerminalX[line], kBusY[line],
                     kModuleLeft[hop + 1] + kBusTerminalX[line], kBusY[line]);
            }
            for (int m = 0; m < 4; ++m) {
                // One flag covers both lines of a module, so the two drops appear and vanish
                // together.
                if (!s.busDrops[static_cast<size_t>(m)]) continue;
                const int x = kModuleLeft[m] + kBusTerminalX[line];
                wire(kBus, x, kBusY[line], x, kModuleTop);
            }
        }
    }

private:
    frmDevSimulation* form_;
};

const QColor kKeyGreen(0xC0, 0xFF, 0xC0);  // &HC0FFC0
const QColor kKeyGrey(0xC0, 0xC0, 0xC0), kKeyGreyBorder(0x80, 0x80, 0x80);

// The program's check before the simulator opens (the transfer's gate): the compiler and the
// error list's "Error" rows.
bool ProgramHasErrors() {
    // CheckProgram runs even after a failed compilation, so the error rows are read after a check
    // in either case. Rows of another severity do not keep the simulator from opening.
    bool errors = !CompileProgram();
    CheckProgram();
    for (const ErrorRow& row : gErrorRows)
        if (row.severity == "Error") errors = true;
    if (errors) {
        auto text = [](int n, const char* english) {
            // The English text stands in when the string table has no entry for the number.
            auto t = TryLoadText(n);
            return t ? *t : std::string(english);
        };
        MsgBox(text(4257, "Few errors have been noticed while compiling the program. ") +
                   text(4258, "Please verify the program before proceeding."),
               MsgButtons::Ok, MsgIcon::Information);
    }
    return errors;
}

// libsimkel.so from the programs' folder, bound once for the life of the process.
bool BindSimkel(SimkelExports& exports, std::string& error) {
    // Set only after the library has loaded and every export was found, so a failed attempt leaves
    // it null and the next opening tries again. It is not unloaded after success, which keeps the
    // function pointers in bound valid for later windows.
    static QLibrary* library = nullptr;
    static SimkelExports bound;
    if (library) {
        exports = bound;
        return true;
    }
    const QString folder = gLibraryFolder.isEmpty() ? QCoreApplication::applicationDirPath() : gLibraryFolder;
    auto* lib = new QLibrary(folder + "/" + kSimkelLibraryName);
    if (!lib->load()) {
        // The message is put together before the delete, because it takes the file name and the
        // error text from the library object.
        error = "The device simulator library " + lib->fileName().toStdString() +
                " cannot be loaded: " + lib->errorString().toStdString();
        delete lib;
        return false;
    }
    std::string missing;
    // A library that lacks a required function is refused as a whole and unloaded, so a window
    // does not start with an incomplete set of exports.
    if (!BindSimkelExports(
            bound, [lib](const char* name) { return reinterpret_cast<void*>(lib->resolve(name)); }, missing)) {
        error = "The device simulator library " + lib->fileName().toStdString() + " has no function " + missing + ".";
        lib->unload();
        delete lib;
        return false;
    }
    library = lib;
    exports = bound;
    return true;
}

}  // namespace

// The upper limit for the panel's blocking waits: a wait of 3000 ms is cut to 1000 and one of 200
// stays 200. Zero or less turns the waits off.
int frmDevSimulation::gintSettleMs = 1000;
// 40 ms between frames gives 25 display frames a second.
const int frmDevSimulation::kDisplayFrameMs = 40;

void frmDevSimulation::SetLibraryFolder(const QString& folder) { gLibraryFolder = folder; }

frmDevSimulation* frmDevSimulation::Instance() { return gWindow.data(); }

// Locks the editor's menus, ladder grid and palette together, so the program cannot be edited
// there during a simulation. Each part is looked up on every call and passed over when it does not
// exist.
void EnableMenusForSimulation(bool enabled) {
    MainWindowHost* main = MainWindow();
    if (!main) return;
    main->SetMenusEnabled(enabled);
    if (QWidget* ladder = main->LadderWindow())
        if (QWidget* grid = ladder->findChild<QWidget*>("Picture4")) grid->setEnabled(enabled);
    if (QWidget* palette = main->Palette()) palette->setEnabled(enabled);
}

void frmDevSimulation::mnuOptionDevSim_Click() {
    // A second request brings the open window to the front and leaves its running simulation
    // alone.
    if (gWindow) {
        gWindow->activateWindow();
        return;
    }
    // A program without blocks skips the check and opens the simulator directly.
    if (FindNumBlocksUsed() != 0 && ProgramHasErrors()) return;
    SimkelExports simkel;
    std::string error;
    // Binding comes before the window is built, because the panel needs the exports from its
    // constructor on.
    if (!BindSimkel(simkel, error)) {
        MsgBox(error, MsgButtons::Ok, MsgIcon::Critical, "Lumora");
        return;
    }
    auto* window = new frmDevSimulation(simkel, MainWindowWidget());
    try {
        window->Form_Load();
    } catch (const std::exception& e) {
        // Nothing was started: the data file could not be written.
        delete window;
        ShowUnexpectedError(e);
        return;
    }
    // Published only after a successful load, so a window whose loading failed is not taken for
    // the open one.
    gWindow = window;
    window->showMaximized();
    window->picPelion->setFocus();
}

frmDevSimulation::frmDevSimulation(const SimkelExports& simkel, QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("frmDevSimulation");
    // Closing deletes the window, which clears gWindow and lets the next opening start with a new
    // panel.
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("Tag", "4087");
    setWindowTitle("Device Simulator");
    // As large as the device picture, not just the display, so Simkel's coordinates are picture
    // pixels and the glass can be cut out without an offset.
    lcd_ = QImage(kDevicePictureWidth, kDevicePictureHeight, QImage::Format_RGB32);
    lcd_.fill(QColor::fromRgb(kLcdBackground));
    // Simkel gets the address of the image's pixels, so lcd_ must keep this buffer for the life of
    // the window. Assigning another image, or writing through lcd_ while a shared copy exists,
    // would move the pixels and leave Simkel painting into the old memory. A row is 243 x 4 = 972
    // bytes.
    surface_ = SimkelSurface{lcd_.width(), lcd_.height(), static_cast<int32_t>(lcd_.bytesPerLine()),
                             reinterpret_cast<uint32_t*>(lcd_.bits())};
    DevSimHost host;
    host.switchTimer = [this](DevSimTimer t, bool on) { SwitchTimer(t, on); };
    // Paints and timers may run during the panel's waits, but clicks and keys stay queued, so the
    // user cannot enter the panel again in the middle of a step.
    host.processEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    host.focusPicture = [this] {
        if (picPelion) picPelion->setFocus();
    };
    host.sleep = [](int ms) {
        if (gintSettleMs > 0) QThread::msleep(static_cast<unsigned long>(std::min(ms, gintSettleMs)));
    };
    host.enableMenus = [](bool on) { EnableMenusForSimulation(on); };
    // The panel has to exist before BuildControls, which asks it for the slider range.
    panel_ = std::make_unique<DevSimulation>(simkel, std::move(host));
    BuildControls();
}

frmDevSimulation::~frmDevSimulation() {
    // A window destroyed with the main window, never asked to close: Simkel stops all the same.
    if (!closed_ && panel_) panel_->Abandon();
}

// Creates each control once with its fixed place; Sync later decides what is visible. Keys and
// LEDs are children of a module picture and use its pixels, while switches, loads, sliders and
// labels are children of the panel and need the module's left edge added.
void frmDevSimulation::BuildControls() {
    picDeviceSimulation = new PanelDrawing(this, this);
    picDeviceSimulation->setGeometry(0, 0, kPanelWidth, kPanelHeight);
    hsbDeviceSimulation = new QScrollBar(Qt::Horizontal, this);
    hsbDeviceSimulation->setObjectName("hsbDeviceSimulation");
    vsbDeviceSimulation = new QScrollBar(Qt::Vertical, this);
    vsbDeviceSimulation->setObjectName("vsbDeviceSimulation");
    for (QScrollBar* bar : {hsbDeviceSimulation, vsbDeviceSimulation}) {
        // A provisional range, replaced in Form_Resize once the window's size is known.
        bar->setMaximum(2);
        bar->hide();
        bar->installEventFilter(this);
    }
    // Scrolling moves the whole panel the opposite way: a value of 100 puts it at x -100. Each bar
    // keeps the coordinate that belongs to the other.
    connect(hsbDeviceSimulation, &QScrollBar::valueChanged, this,
            [this](int v) { picDeviceSimulation->move(-v, picDeviceSimulation->y()); });
    connect(vsbDeviceSimulation, &QScrollBar::valueChanged, this,
            [this](int v) { picDeviceSimulation->move(picDeviceSimulation->x(), -v); });

    const char* const moduleNames[4] = {"Base", "ExtA", "ExtB", "ExtC"};
    const char* const ledNames[4] = {"Base", "EXTA", "EXTB", "EXTC"};
    auto* pelion = new DevicePicture(picDeviceSimulation, this);
    picPelion = pelion;
    picPelion->setGeometry(kModuleLeft[0], kModuleTop, kBaseWidth, kBaseHeight);
    picExtA = new ModulePicture(picDeviceSimulation, "picExtA", 1);
    picExtB = new ModulePicture(picDeviceSimulation, "picExtB", 2);
    picExtC = new ModulePicture(picDeviceSimulation, "picExtC", 3);
    QWidget* pictures[4] = {picPelion, picExtA, picExtB, picExtC};
    for (int m = 0; m < 4; ++m) {
        ModuleControls& mc = modules[m];
        mc.picture = pictures[m];
        const int left = kModuleLeft[m];
        if (m > 0) {
            mc.picture->setGeometry(left, kModuleTop, kExtWidth, kExtHeight);
            mc.shape1 = new Shape(mc.picture, "Shape1", true, QColor(0x00, 0xC0, 0x00), QColor(0x00, 0x60, 0x00));
            mc.shape1->setGeometry(224, 52, 10, 10);
        }
        const QString chkName = m == 0 ? QString("chkInputBase") : QString("chkInput_") + moduleNames[m];
        for (int i = 0; i < 8; ++i) {
            auto* chk = new PictureButton(picDeviceSimulation, QString("%1_%2").arg(chkName).arg(i),
                                          PictureButton::InputSwitch);
            // Centred on the terminal: the first switch of the base starts at 6 + 62 - 9 = 59 and
            // the next at 78.
            chk->setGeometry(left + InputTerminalX(i) - kSwitchWidth / 2, kSwitchTop, kSwitchWidth, kSwitchHeight);
            chk->SetPicture("I_OFF");
            mc.chk[i] = chk;
            // The clicked signal comes from the user's action and not from setChecked, so Sync can
            // correct the button without calling the panel again. The button has already toggled
            // when it arrives, so checked is the new state.
            connect(chk, &QAbstractButton::clicked, this, [this, m, i](bool checked) {
                panel_->SetInput(m, i, checked);
                Sync();
            });
            auto* led = new Shape(mc.picture, QString("InputLED_%1_%2").arg(ledNames[m]).arg(i).toUtf8().constData(),
                                  true, QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x80, 0x00));
            // Lies exactly on the socket that the module picture draws at this terminal, so hiding
            // the shape shows a dark LED.
            led->setGeometry(InputTerminalX(i) - 4, 80, 9, 9);
            led->hide();
            mc.inputLed[i] = led;
        }
        const QString loadName = m == 0 ? QString("picBaseOuput") : QString("picOutputs_") + moduleNames[m];
        for (int q = 0; q < 4; ++q) {
            auto* load = new LoadPicture(picDeviceSimulation, QString("%1_%2").arg(loadName).arg(q));
            load->setGeometry(left + OutputTerminalX(q, 0) - kLoadSize / 2, kLoadTop, kLoadSize, kLoadSize);
            mc.loads[q] = load;
            auto* led = new Shape(mc.picture, QString("OutputLED_%1_%2").arg(ledNames[m]).arg(q).toUtf8().constData(),
                                  true, QColor(0xFF, 0x00, 0x00), QColor(0x80, 0x00, 0x00));
            // The two heights match the sockets of the base and extension pictures, 238 and 311 -
            // 72 = 239.
            led->setGeometry(OutputTerminalX(q, 0) + 3, m == 0 ? 238 : kExtHeight - 72, 9, 9);
            led->hide();
            mc.outputLed[q] = led;
        }
        for (int k = 0; k < 2; ++k) {
            auto* scr = new VoltageSlider(picDeviceSimulation);
            scr->setObjectName(QString("scrVolt_%1_%2").arg(moduleNames[m]).arg(k));
            scr->setRange(0, panel_->sliderMax());
            scr->setSingleStep(1);
            scr->setPageStep(1);
            // The bottom of the range stands for zero voltage, since VoltageCount subtracts the
            // value from sliderMax. It is set before the signal is connected, so the panel is not
            // called for it.
            scr->setValue(panel_->sliderMax());
            // The two sliders belong to inputs 7 and 8, which have the indexes 6 and 7, and sit on
            // their wires below the switches.
            scr->setGeometry(left + InputTerminalX(6 + k) - kSwitchWidth / 2, kSliderTop, kSwitchWidth, 17);
            scr->hide();
            connect(scr, &QScrollBar::valueChanged, this, [this, m, k](int v) {
                // Sync moves the slider through setValue, which emits this signal too. Without the
                // guard that would count as a user's step and start another Sync inside the
                // running one.
                if (syncing_) return;
                panel_->SetSlider(m, k, v);
                Sync();
            });
            mc.scr[k] = scr;
            auto* lbl = new QLabel(IsMardun() ? "0000" : "00.00", picDeviceSimulation);
            lbl->setObjectName(QString("lblVolt_%1_%2").arg(moduleNames[m]).arg(k));
            lbl->setAlignment(Qt::AlignCenter);
            lbl->setStyleSheet("QLabel { background: white; border: 1px solid black; color: black; }");
            QFont f("DejaVu Sans");
            f.setPixelSize(9);
            lbl->setFont(f);
            lbl->setGeometry(left + 206, 174 + k * 18, IsMardun() ? 27 : 30, 17);
            lbl->hide();
            mc.lbl[k] = lbl;
        }
    }

    // Keys and LEDs on the device picture.
    for (size_t k = 0; k < KeypadKeyAreas().size(); ++k) {
        const auto& area = KeypadKeyAreas()[k];
        // The Z keys are green without a distinct border, the other keys grey with a darker one.
        const bool z = area.shape[0] == 'Z';
        auto* shape = new Shape(picPelion, area.shape, false, z ? kKeyGreen : kKeyGrey, z ? kKeyGreen : kKeyGreyBorder);
        shape->setGeometry(area.left, area.top, 17, 17);
        // The index follows KeypadKeyAreas, the same order as the panel's keyVisible, so Sync can
        // pair the two by position.
        keyShapes_[k] = shape;
    }
    // These names depend on the table's order: Del, Alt, OK, Esc, then Z1 to Z4. Reordering the
    // table without changing these lines would attach the names to the wrong shapes.
    DelKey = keyShapes_[0];
    AltKey = keyShapes_[1];
    OkKey = keyShapes_[2];
    EscKey = keyShapes_[3];
    Z1Key = keyShapes_[4];
    Z2Key = keyShapes_[5];
    Z3Key = keyShapes_[6];
    Z4Key = keyShapes_[7];
    const KeypadKeyArea start = StartKeyArea();
    StartKey = new Shape(picPelion, "StartKey", false, kKeyGreen, kKeyGreen);
    StartKey->setGeometry(start.left, start.top, 17, 17);
    Power_LED = new Shape(picPelion, "Power_LED", true, QColor(0x00, 0xFF, 0x00), QColor(0x00, 0x80, 0x00));
    // This and the two LEDs below use the positions of the sockets in PaintBasePicture.
    Power_LED->setGeometry(137, 146, 11, 11);
    Run_LED = new Shape(picPelion, "Run_LED", true, QColor(0x00, 0x00, 0xFF), QColor(0x00, 0x00, 0x80));
    Run_LED->setGeometry(137, 168, 11, 11);
    Error_LED = new Shape(picPelion, "Error_LED", true, QColor(0xFF, 0xC0, 0x80), QColor(0xC0, 0x80, 0x40));
    Error_LED->setGeometry(138, 189, 11, 11);
    Error_LED->hide();

    auto* supply = new PictureButton(picDeviceSimulation, "chkSupply", PictureButton::Supply);
    supply->setGeometry(970, 46, 21, 21);
    supply->setChecked(true);
    // The button's own check state is not passed on. The panel keeps the supply state itself, and
    // Sync brings back its picture.
    connect(supply, &QAbstractButton::clicked, this, [this] {
        panel_->SupplyClick();
        Sync();
    });
    chkSupply = supply;
    auto* check1 = new PictureButton(picDeviceSimulation, "Check1", PictureButton::Supply);
    check1->setGeometry(978, 638, 21, 21);
    check1->setChecked(true);
    check1->SetPicture("AC_ON");
    Check1 = check1;

    // The window's timers.
    auto timer = [this](const char* name, DevSimTimer t, auto tick) {
        // Timers are created stopped, with the interval the panel defines. The panel starts and
        // stops them through SwitchTimer.
        auto* q = new QTimer(this);
        q->setObjectName(name);
        q->setInterval(DevSimTimerInterval(t));
        // Qt's default timers may drift by a few percent to save wake-ups, which would disturb
        // firmware passes due every 10 ms.
        q->setTimerType(Qt::PreciseTimer);
        connect(q, &QTimer::timeout, this, tick);
        return q;
    };
    Timer1 = timer("Timer1", DevSimTimer::Timer1, [this] {
        // Uses repaint and not update, so the picture is painted before the tick returns instead
        // of later from the event queue.
        if (panel_->Timer1Tick()) picPelion->repaint();
    });
    tmrInfinit = timer("tmrInfinit", DevSimTimer::tmrInfinit, [this] { tmrInfinit_Timer(); });
    tmrBlinkingPowerLEDTimer = timer("tmrBlinkingPowerLEDTimer", DevSimTimer::tmrBlinkingPowerLEDTimer, [this] {
        // A blink changes nothing but an LED flag, so the short SyncOutputs is enough here and in
        // the next two timers.
        panel_->BlinkPowerTick();
        SyncOutputs();
    });
    tmrBlinkingRunStopLEDTimer = timer("tmrBlinkingRunStopLEDTimer", DevSimTimer::tmrBlinkingRunStopLEDTimer, [this] {
        panel_->BlinkRunTick();
        SyncOutputs();
    });
    tmrBlinkingErrorLEDTimer = timer("tmrBlinkingErrorLEDTimer", DevSimTimer::tmrBlinkingErrorLEDTimer, [this] {
        panel_->BlinkErrorTick();
        SyncOutputs();
    });
    tmrTimeDifferance = timer("tmrTimeDifferance", DevSimTimer::tmrTimeDifferance, [this] {
        panel_->TimeDifferanceTick();
        Sync();
    });
}

QTimer* frmDevSimulation::TimerOf(DevSimTimer t) const {
    switch (t) {
        case DevSimTimer::Timer1:
            return Timer1;
        case DevSimTimer::tmrInfinit:
            return tmrInfinit;
        case DevSimTimer::tmrBlinkingPowerLEDTimer:
            return tmrBlinkingPowerLEDTimer;
        case DevSimTimer::tmrBlinkingRunStopLEDTimer:
            return tmrBlinkingRunStopLEDTimer;
        case DevSimTimer::tmrBlinkingErrorLEDTimer:
            return tmrBlinkingErrorLEDTimer;
        case DevSimTimer::tmrTimeDifferance:
            return tmrTimeDifferance;
    }
    // Reached only for a value outside the enumeration; SwitchTimer then does nothing.
    return nullptr;
}

void frmDevSimulation::SwitchTimer(DevSimTimer t, bool on) {
    QTimer* q = TimerOf(t);
    if (!q) return;
    // Starting a running QTimer would restart its interval, so repeated requests to switch it on
    // could keep postponing the tick.
    if (on && !q->isActive()) q->start();
    if (!on) q->stop();
}

void frmDevSimulation::Form_Load() {
    // The data file first: when it cannot be written nothing else happens.
    panel_->Load();
    SetHelpTopic(this, HelpTopic::DeviceSimulator);
    const int model = panel_->model();
    static_cast<DevicePicture*>(picPelion)->SetPicture(BasePictureKey(model), model, panel_->lcd());
    // All three extensions share one key; the letter on each comes from the module number given to
    // its constructor.
    for (QWidget* ext : {picExtA, picExtB, picExtC})
        static_cast<ModulePicture*>(ext)->SetPicture(ExtensionPictureKey(model));
    FitToScreen();
    LocalizeForm(this);
    ScaleFormToDpi(this);
    // Brings the loaded state into the controls before the window is shown.
    Sync();
}

void frmDevSimulation::tmrInfinit_Timer() {
    // Simkel receives the surface as a plain address and paints through it into lcd_ while the
    // passes run, so the image is up to date when the frame check below follows.
    panel_->InfinitTick(reinterpret_cast<intptr_t>(&surface_));
    // The display is shown 25 times a second, however often the passes run: frames fall due
    // every kDisplayFrameMs from the first one, so a coarse pass timer does not stretch them.
    if (panel_->lcd()) {
        // The clock starts with the first pass, and a due time of 0 makes the first frame appear
        // at once.
        if (!displayShown_.isValid()) {
            displayShown_.start();
            nextFrameMs_ = 0;
        }
        const qint64 now = displayShown_.elapsed();
        if (now >= nextFrameMs_) {
            // Only the display's area is marked for painting, which keeps the rest of the module
            // and most of the wiring out of each frame.
            picPelion->update(kLcdWindow);
            // Counted from the due time and not from now: a frame due at 40 but drawn at 47 is
            // still followed by one at 80. After a stall until 500 the next due time would lie in
            // the past, so the following line moves it to 540 and no burst of late frames follows.
            nextFrameMs_ += kDisplayFrameMs;
            if (nextFrameMs_ <= now) nextFrameMs_ = now + kDisplayFrameMs;  // after a stall
        }
    }
    SyncOutputs();
}

void frmDevSimulation::SyncOutputs() {
    const DevSimulation& s = *panel_;
    // Most passes change nothing that is shown: only a change reaches the controls.
    uint32_t shown = 0;
    // Packs the outputs into one number, a byte for each module with the loads in bits 0 to 3 and
    // the LEDs in bits 4 to 7. Load 1 of module 2 is bit 17 and its LED bit 21, counting from 0;
    // four modules fill the 32 bits exactly.
    for (int m = 0; m < 4; ++m)
        for (int q = 0; q < 4; ++q)
            shown |= (s.modules[m].outputOn[q] ? 1u : 0u) << (m * 8 + q) | (s.modules[m].outputLed[q] ? 1u : 0u)
                                                                               << (m * 8 + q + 4);
    const uint8_t leds = static_cast<uint8_t>((s.powerLed ? 1 : 0) | (s.runLed ? 2 : 0) | (s.errorLed ? 4 : 0));
    // outputsSynced_ is what forces a full update: while it is false the controls are written even
    // if the packed values are unchanged.
    if (outputsSynced_ && shown == outputsShown_ && leds == ledsShown_) return;
    outputsSynced_ = true;
    outputsShown_ = shown;
    ledsShown_ = leds;
    for (int m = 0; m < 4; ++m) {
        const DevSimModule& sm = s.modules[m];
        ModuleControls& mc = modules[m];
        for (int q = 0; q < 4; ++q) {
            static_cast<LoadPicture*>(mc.loads[q])->SetPicture(sm.outputOn[q] ? "Q_ON" : "Q_OFF");
            mc.outputLed[q]->setVisible(sm.outputLed[q]);
        }
    }
    Power_LED->setVisible(s.powerLed);
    Run_LED->setVisible(s.runLed);
    Error_LED->setVisible(s.errorLed);
}

void frmDevSimulation::Sync() {
    // Marks the slider changes made below as coming from the panel, so their handlers return at
    // once. It has to stay set until the last control is written.
    syncing_ = true;
    const DevSimulation& s = *panel_;
    for (int m = 0; m < 4; ++m) {
        const DevSimModule& sm = s.modules[m];
        ModuleControls& mc = modules[m];
        mc.picture->setVisible(sm.visible);
        for (int i = 0; i < 8; ++i) {
            auto* chk = static_cast<PictureButton*>(mc.chk[i]);
            chk->setVisible(sm.visible);
            // A button toggles itself on a click, so it can differ from the panel's value
            // afterwards. The panel's value wins, and the signals are blocked while it is put
            // back.
            if (chk->isChecked() != (sm.chkInput[i] == 1)) {
                const QSignalBlocker block(chk);
                chk->setChecked(sm.chkInput[i] == 1);
            }
            chk->SetPicture(sm.inputOn[i] ? "I_ON" : "I_OFF");
            mc.inputLed[i]->setVisible(sm.inputLed[i]);
        }
        for (int q = 0; q < 4; ++q) mc.loads[q]->setVisible(sm.visible);
        for (int k = 0; k < 2; ++k) {
            mc.scr[k]->setVisible(sm.slidersVisible);
            mc.lbl[k]->setVisible(sm.slidersVisible);
            // Emits valueChanged, which the slider's handler ignores while syncing_ is set.
            if (mc.scr[k]->value() != sm.scrVolt[k]) mc.scr[k]->setValue(sm.scrVolt[k]);
            mc.lbl[k]->setText(QString::fromStdString(sm.lblVolt[k]));
        }
    }
    for (size_t k = 0; k < keyShapes_.size(); ++k) keyShapes_[k]->setVisible(s.keyVisible[k]);
    StartKey->setVisible(s.startKeyVisible);
    static_cast<PictureButton*>(chkSupply)->SetPicture(QString::fromStdString(s.supplyPicture));
    static_cast<PictureButton*>(Check1)->SetPicture(QString::fromStdString(s.check1Picture));
    // Clears the shortcut of SyncOutputs, so this call writes every load and LED whatever was
    // shown before.
    outputsSynced_ = false;
    SyncOutputs();
    // The wires, bus lines and supply text are painted from the panel's state and have no controls
    // of their own, so they need an explicit repaint.
    picDeviceSimulation->update();
    syncing_ = false;
}

// The coordinates are pixels of the device picture, as KeypadKeyArea tests them: a key with left
// 100 is hit from x 100 to 117.
void frmDevSimulation::PictureMouseDown(double x, double y) {
    RunGuarded([&] { panel_->MouseDown(x, y); });
    Sync();
}
void frmDevSimulation::PictureMouseUp(double x, double y) {
    RunGuarded([&] { panel_->MouseUp(x, y); });
    Sync();
}
void frmDevSimulation::PictureKeyDown(int keyCode) {
    RunGuarded([&] { panel_->KeyDown(keyCode); });
    Sync();
}
void frmDevSimulation::PictureKeyUp(int keyCode) {
    RunGuarded([&] { panel_->KeyUp(keyCode); });
    Sync();
}

void frmDevSimulation::focusInEvent(QFocusEvent*) {
    // Keyboard focus that lands on the window itself is passed to the device picture, which is
    // where the keypad's keys are handled.
    if (picPelion) picPelion->setFocus();
}

void frmDevSimulation::closeEvent(QCloseEvent* event) {
    event->accept();
    // A second close event for the same window must not stop Simkel and read the program back
    // again.
    if (closed_) return;
    // Set before the panel closes, so it holds even when Close throws, and the destructor then
    // leaves out Abandon.
    closed_ = true;
    try {
        bool changed = false;
        // The ladder is redrawn whenever the program was read back, whether or not it differed.
        if (panel_->Close(changed)) RefreshLadderView(-1);
    } catch (const std::exception& e) {
        // The window closes all the same; the program is as it was before the read.
        EnableMenusForSimulation(true);
        ShowUnexpectedError(e);
    }
}

void frmDevSimulation::FitToScreen() {
    // The task bar is what the screen's available area leaves out along one full edge.
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect full = screen->geometry(), avail = screen->availableGeometry();
    // A bar of 40 pixels at the bottom of a 1920 x 1080 screen leaves 1920 x 1040, and the equal
    // width counts as one full edge. An area of 1860 x 1040 matches neither side and leaves the
    // scroll bars hidden.
    const bool alongEdge = avail == full || avail.width() == full.width() || avail.height() == full.height();
    if (!alongEdge) return;  // the bars stay hidden
    hsbDeviceSimulation->show();
    vsbDeviceSimulation->show();
}

void frmDevSimulation::resizeEvent(QResizeEvent*) { Form_Resize(); }

// Places the scroll bars and sets their ranges from the window's size and the fixed panel. A bar
// that is not needed is put just outside the window's edge and its range becomes 0.
void frmDevSimulation::Form_Resize() {
    const int w = width(), h = height();
    const int panelW = picDeviceSimulation->width(), panelH = picDeviceSimulation->height();
    QScrollBar* hsb = hsbDeviceSimulation;
    QScrollBar* vsb = vsbDeviceSimulation;
    const int barH = hsb->sizeHint().height(), barW = vsb->sizeHint().width();
    // Each bar takes room that may make the other necessary, so the height is decided first, then
    // the width, then the height once more. With bars of 16 and a window of 1020 x 730, the
    // panel's width of 1017 fits, its height of 737 does not, so vLeft becomes 1004; now 1017 no
    // longer fits and hTop drops to 714.
    int hTop = panelW > w ? h - barH : h;
    int vLeft;
    if (panelH > hTop) {
        vLeft = w - barW;
        if (panelW > vLeft) hTop = h - barH;
    } else {
        vLeft = w;
    }
    hsb->setGeometry(0, hTop, w, barH);
    // A window lower than the horizontal bar would give a height of zero or less, so the bar then
    // keeps the height it had.
    vsb->setGeometry(vLeft, 0, barW, hTop > 0 ? hTop : vsb->height());
    const int hMax = panelW - vLeft, vMax = panelH - hTop;
    // A negative overhang means the panel fits, and the range becomes 0. Lowering the maximum also
    // lowers a larger value, which emits valueChanged and pulls a scrolled panel back into view.
    hsb->setMaximum(std::max(0, hMax));
    vsb->setMaximum(std::max(0, vMax));
    // An overhang of 17 gives a single step of 2 and a page step of 5. The added 1 keeps the steps
    // above zero when the panel fits.
    hsb->setSingleStep(std::abs(hMax / 16) + 1);
    hsb->setPageStep(std::abs(hMax / 4) + 1);
    vsb->setSingleStep(std::abs(vMax / 16) + 1);
    vsb->setPageStep(std::abs(vMax / 4) + 1);
    // The panel is a sibling of the bars and reaches beneath them, so they are kept on top.
    hsb->raise();
    vsb->raise();
}

bool frmDevSimulation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Arrow keys across a bar's direction are swallowed, because a Qt slider would otherwise
        // scroll on them as well. Keys along the bar go on to it as usual.
        if (watched == vsbDeviceSimulation && (key == Qt::Key_Left || key == Qt::Key_Right)) return true;
        if (watched == hsbDeviceSimulation && (key == Qt::Key_Up || key == Qt::Key_Down)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lumora
