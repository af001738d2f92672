// VirtualKeyboardControl: the soft-text editor's on-screen keyboard. Rows of keys for the
// characters a message can hold, a Shift key for the upper row of each key, a space bar and a
// backspace key. A key reports the character it types (CharacterTyped) or a backspace
// (BackspacePressed); it never takes the keyboard focus from the editor's cells.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;

namespace lumora {

class VirtualKeyboardControl : public QWidget {
public:
    explicit VirtualKeyboardControl(QWidget* parent = nullptr);

    // The set-up call of the window's load: lays out the keys for the widget's present size.
    void Initialise();

    std::function<void(const QString& character)> CharacterTyped;
    std::function<void()> BackspacePressed;

    // The key that types `character` in the present shift state (tests press it).
    QPushButton* KeyFor(const QString& character) const;
    QPushButton* shiftKey = nullptr;
    QPushButton* backspaceKey = nullptr;
    QPushButton* spaceKey = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Key {
        QPushButton* button;
        QString lower, upper;
    };
    void Press(const Key& key);
    void ShowShift();
    void Layout();
    std::vector<Key> keys_;
    bool shifted_ = false;
};

}  // namespace lumora
