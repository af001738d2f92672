/*
 * Builds a grid of push buttons from a character table and turns clicks into callbacks. The
 * constructor creates the buttons row by row, and the geometry code later walks them in that same
 * order. Shift state lives in the checkable Shift button, whose toggled signal updates the flag
 * and redraws the captions. Space and backspace bypass that state, so they leave Shift held.
 */
#include "softtext/forms/virtual_keyboard.h"

#include <QPushButton>
#include <QResizeEvent>

namespace lumora {

namespace {

// Each row: the keys' characters unshifted, then shifted, position by position.
struct Row {
    const char* lower;
    const char* upper;
};
// Both strings of a row must have equal length, since one index reads both. Layout assumes four
// rows.
const Row kRows[] = {
    {"1234567890-=", "!@#$%^&*()_+"},
    {"qwertyuiop[]", "QWERTYUIOP{}"},
    {"asdfghjkl;'\\", "ASDFGHJKL:\"|"},
    {"zxcvbnm,./", "ZXCVBNM<>?"},
};

}  // namespace

VirtualKeyboardControl::VirtualKeyboardControl(QWidget* parent) : QWidget(parent) {
    setObjectName("KeyboardControl1");
    int r = 0;
    for (const Row& row : kRows) {
        const QString lower = QString::fromLatin1(row.lower), upper = QString::fromLatin1(row.upper);
        for (int i = 0; i < lower.size(); ++i) {
            auto* b = new QPushButton(this);
            b->setObjectName(QString("key_%1_%2").arg(r).arg(i));
            b->setFocusPolicy(Qt::NoFocus);
            keys_.push_back({b, lower.mid(i, 1), upper.mid(i, 1)});
            // The lambda keeps its own copy, because a reference into keys_ would dangle once the
            // vector grows.
            const Key key = keys_.back();
            connect(b, &QPushButton::clicked, this, [this, key] { Press(key); });
        }
        ++r;
    }
    shiftKey = new QPushButton("Shift", this);
    shiftKey->setObjectName("keyShift");
    shiftKey->setCheckable(true);
    shiftKey->setFocusPolicy(Qt::NoFocus);
    connect(shiftKey, &QPushButton::toggled, this, [this](bool on) {
        shifted_ = on;
        ShowShift();
    });
    spaceKey = new QPushButton(this);
    spaceKey->setObjectName("keySpace");
    spaceKey->setFocusPolicy(Qt::NoFocus);
    connect(spaceKey, &QPushButton::clicked, this, [this] {
        if (CharacterTyped) CharacterTyped(" ");
    });
    backspaceKey = new QPushButton(QString::fromUtf8("\u2190 Back"), this);
    backspaceKey->setObjectName("keyBackspace");
    backspaceKey->setFocusPolicy(Qt::NoFocus);
    connect(backspaceKey, &QPushButton::clicked, this, [this] {
        if (BackspacePressed) BackspacePressed();
    });
    ShowShift();
}

void VirtualKeyboardControl::Initialise() {
    shiftKey->setChecked(false);
    // Unchecking an already released Shift emits no toggled signal, so the captions are refreshed
    // explicitly.
    ShowShift();
    Layout();
}

void VirtualKeyboardControl::Press(const Key& key) {
    if (CharacterTyped) CharacterTyped(shifted_ ? key.upper : key.lower);
    // Shift holds for one character, as on the device's own keyboard pictures.
    if (shifted_) shiftKey->setChecked(false);
}

void VirtualKeyboardControl::ShowShift() {
    for (const Key& k : keys_) {
        const QString shown = shifted_ ? k.upper : k.lower;
        // Qt reads a single & in button text as a mnemonic marker; doubling it shows the character
        // itself.
        k.button->setText(shown == "&" ? "&&" : shown);
    }
}

// Returns null for a character of the other shift state, such as "A" while Shift is up.
QPushButton* VirtualKeyboardControl::KeyFor(const QString& character) const {
    if (character == " ") return spaceKey;
    for (const Key& k : keys_)
        if ((shifted_ ? k.upper : k.lower) == character) return k.button;
    return nullptr;
}

void VirtualKeyboardControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void VirtualKeyboardControl::Layout() {
    // Five rows: four of character keys (each row set in by half a key more), then Shift,
    // space bar and backspace.
    const int rows = 5;
    // The third row is widest: one key of indent plus twelve keys makes 13. At width 390 keyW is
    // 30 and that row ends at 390. Below 156 the minimum of 12 applies and keys overrun the edge.
    const int keyW = std::max(12, width() / 13);
    const int keyH = std::max(12, height() / rows);
    size_t at = 0;
    for (int r = 0; r < 4; ++r) {
        const int count = static_cast<int>(QString::fromLatin1(kRows[r].lower).size());
        const int indent = r * keyW / 2;
        for (int i = 0; i < count; ++i)
            keys_[at++].button->setGeometry(indent + i * keyW, r * keyH, keyW - 2, keyH - 2);
    }
    const int y = 4 * keyH;
    shiftKey->setGeometry(0, y, 2 * keyW - 2, keyH - 2);
    spaceKey->setGeometry(2 * keyW, y, 7 * keyW - 2, keyH - 2);
    backspaceKey->setGeometry(9 * keyW, y, 3 * keyW + keyW / 2 - 2, keyH - 2);
}

}  // namespace lumora
