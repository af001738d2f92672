// I_O_form, "Simulate IO": the input and output panel of a simulation run. One row per module
// (base, A, B, C) with eight input check boxes, two analog sliders with their value texts and
// four output lamps. The panel shows the run's panel state (simulation/io_panel_state.h) and
// hands the user's clicks and slider moves to it; during a With Device run its rows show the
// device's inputs and take no clicks.
#pragma once

#include "platform/hook.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QScrollBar;

namespace lumora {

// A round output lamp (Shape1): a solid circle in its fill colour.
class OutputLamp : public QWidget {
    Q_OBJECT
public:
    explicit OutputLamp(QWidget* parent = nullptr);
    QColor fillColor() const { return fill_; }
    void setFillColor(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_{192, 192, 192};
};

class I_O_form : public QWidget {
    Q_OBJECT
public:
    explicit I_O_form(QWidget* owner = nullptr);
    ~I_O_form() override;

    // Colours the 16 lamps from the operand image (red on, light grey off).
    void ShowSimulatedOutputs();
    // The rows take clicks only while no device run holds the link.
    void UpdateInputRowsEnabled();
    // Places the panel at the bottom left of the main window, above its status bar.
    void Dock();

    QWidget* Picture2 = nullptr;  // the container of the rows
    QWidget* Picture1[4] = {};    // the rows: base, A, B, C
    QCheckBox* Check1[32] = {};
    QScrollBar* HScroll1[8] = {};
    QLabel* Label1[8] = {};
    OutputLamp* Shape1[16] = {};
    QLabel* Label2[16] = {};

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void Check1_Click(int index);
    void HScroll1_Change(int index);
    // The controls follow the panel state (check boxes, sliders, value texts).
    void SyncInputs();
    bool HandleKey(QKeyEvent* event);

    bool activated_ = false;
    bool unloaded_ = false;
    bool syncing_ = false;
    HookConnections hooks_;
};

}  // namespace lumora
