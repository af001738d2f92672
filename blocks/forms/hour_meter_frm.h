// HourMeterFrm ("Hour Meter", Telvik build): the parameter dialog of the four hour meters, on
// the block dialog frame: the time base of one count (36 s, 6 min, 1 h), the five-digit preset
// in that base, the Enable, Reset and Reset all input boxes; while a simulation runs the
// maintenance and operate times and the states of the inputs and the output.
#pragma once

#include "blocks/forms/block_dialog_frame.h"
#include "blocks/hour_meter_rules.h"

class QGroupBox;

namespace lumora {

class HourMeterFrm : public BlockDialog<HourMeterFrm> {
    Q_OBJECT

public:
    explicit HourMeterFrm(QWidget* parent = nullptr);

    // Writes the time-base bits and the five digits of the shown meter; false (nothing
    // written) when the preset text is not complete.
    bool save_HourMeterPreset_time();
    // flags: the flag byte of the shown meter.
    void UpdateFieldsInRunTime(int16_t flags);

    QCheckBox* Check1[4] = {};  // the enable, reset and reset-all coils; Check1_2 is the used box
    QGroupBox* fraSetPoint = nullptr;
    QRadioButton* Option2[9] = {};
    QLabel* lblNote[3] = {};
    NumericBox* Text1[3] = {};
    QGroupBox* fraInputStatus = nullptr;
    QGroupBox* fraMaintenance = nullptr;
    QGroupBox* fraOperate = nullptr;
    QLabel* Label6[4] = {};

protected:
    void ShowBlock() override;
    void StoreBlock() override;
    uint8_t& LockByte() override;
    std::string& Comment() override;
    void SetUpForRun() override;
    bool CheckOk() override;
    void AfterSave() override;
    void Normalise() override;
    bool CanStore() override;
    void RefreshRunning() override;

private:
    void Build();
    int ChosenBase() const;
    void Option2_Click(int i);
    void Text1_Change();
    void NormalizePresetText();
    void EnableUpdateButton();
    void ShowHourMeterStatus();
    bool filling_ = false;
};

}  // namespace lumora
