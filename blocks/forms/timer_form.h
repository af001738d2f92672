// timer_form ("Timers"): the parameter dialog of the 16 timers, on the block dialog frame.
// The mode is chosen in the grid gd1, with its timing picture and description; one preset
// ("SP") or two ("SP ON", "SP OFF") in tenths of seconds, minutes and seconds, or hours and
// minutes; the Trigger and Reset input boxes. While a simulation runs the Current status frame
// timer_running shows the running time and the input and output states (UpdateFieldsInRunTime).
#pragma once

#include "blocks/forms/block_dialog_frame.h"
#include "blocks/timer_rules.h"

class QGroupBox;
class QTableWidget;
class QTextEdit;

namespace lumora {

class TimingDiagramView;

class timer_form : public BlockDialog<timer_form> {
    Q_OBJECT

public:
    explicit timer_form(QWidget* parent = nullptr);

    void show_function_dia();
    // The live refresh; b: the current timer's time-base byte.
    void UpdateFieldsInRunTime(int16_t b);

    QCheckBox* Check1[2] = {};  // the trigger and reset coils; Check1_2 is the used box
    QGroupBox* fraMode = nullptr;
    QTableWidget* gd1 = nullptr;
    TimingDiagramView* imgTimingDiag = nullptr;
    QGroupBox* fraDescription = nullptr;
    QTextEdit* txtDescription = nullptr;
    QGroupBox* fraPreset1 = nullptr;
    QGroupBox* fraPreset2 = nullptr;
    QGroupBox* fraInputStatus = nullptr;
    QGroupBox* fraOnTime = nullptr;
    QGroupBox* fraOffTime = nullptr;
    NumericBox* Text1[8] = {};
    QLabel* Label5[4] = {};
    QRadioButton* Option2[12] = {};
    QLabel* Label6[3] = {};

    // The grid's current row (mode code + 1).
    int GridRow() const;

protected:
    void ShowBlock() override;
    void StoreBlock() override;
    uint8_t& LockByte() override;
    std::string& Comment() override;
    void SetUpForRun() override;
    void AfterSave() override;
    void Normalise() override;
    void RefreshRunning() override;

private:
    void Build();
    void gd1_Click();
    void gd1_RowColChange();
    void Option2_Click(int i);
    void SelectBase(int i);
    void Text1_Change(int i);
    void Text1_Validate(int i);
    void check_preset_time();
    void check_run_preset();
    void show_io_status();
    void LayoutLiveFrame(int frame, int base, bool zero);
    void ShowPresetFrames(int row);
    QString Separator() const;
    int Base1() const;
    int Base2() const;
    PresetBoxes Boxes(int left, int right) const;
    void SetBoxes(int left, int right, const PresetBoxes& boxes);

    bool blnFilling = false;
};

}  // namespace lumora
