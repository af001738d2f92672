// Form2, the element palette ("I/O Function Selector"): the category toolbar with its
// Hide/Show toggle, the module chooser, sixteen rows (check mark, label, comment box), the
// relay page bar, "Cancel Selection" and the note. It shows the core's PaletteView.
#pragma once

#include "platform/hook.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QToolBar;
class QToolButton;
class QActionGroup;
class QAction;

namespace lumora {

class ClickLabel;

class Form2 : public QWidget {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;
    static Form2* Instance();

    void Load();
    // Presses "Inputs" and runs its click.
    void OpenToolBar();
    // The category buttons and help topic of a device model.
    void ShowDeviceModel(const struct DeviceModelState& state);
    // The model dialog's OK: the pictures of the fitted extension modules, by the module flags.
    void ShowModulePictures();
    // Expand (true) or collapse (false) the palette.
    void ShowDetails(bool expand);
    // Shows the core's palette view.
    void Repaint();
    // A category button by its key ("Inputs", ..., "Hide", "Show").
    void ButtonClick(const QString& key);
    QAction* Button(const QString& key) const;

    QToolBar* toolBarIOFunction = nullptr;
    QWidget* Picture6 = nullptr;
    ClickLabel* Picture5[4] = {};
    QLabel* lblModule[4] = {};
    QLabel* lblCommentsHead = nullptr;
    QLabel* CheckMark[16] = {};
    QWidget* Picture2[16] = {};
    ClickLabel* lblElement[16] = {};
    QLineEdit* Text1[16] = {};
    QScrollBar* VScroll1 = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* picNote = nullptr;  // the note's icon, left of its text
    QLabel* lblNote = nullptr;
    QScrollArea* detailsArea = nullptr;  // scrolls the expanded part in a low window area
    QWidget* details = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QActionGroup* group_ = nullptr;
    QAction* toggle_ = nullptr;
    bool expanded_ = true;
    HookConnections hooks_;
};

}  // namespace lumora
