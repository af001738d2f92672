// counter_form ("Counters"): the parameter dialog of the 16 up/down counters, on the block
// dialog frame: the set point in a whole-part box and a decimals box, the Retentive attribute,
// the counter scaling (Telvik build), the coil boxes; while a simulation runs the current value
// and the states of the counter's coils and output.
#pragma once

#include "blocks/counter_rules.h"
#include "blocks/forms/block_dialog_frame.h"

class QGroupBox;

namespace lumora {

class counter_form : public BlockDialog<counter_form> {
    Q_OBJECT

public:
    explicit counter_form(QWidget* parent = nullptr);

    void UpdateFieldsInRunTime();

    QCheckBox* Check1[3] = {};  // the count, reset and direction coils; Check1_3 is the used box
    QGroupBox* fraInputStatus = nullptr;
    QGroupBox* fraSetPoint = nullptr;
    NumericBox* Text1 = nullptr;
    QLabel* Shape1 = nullptr;
    NumericBox* txtSPFlotVal = nullptr;
    QCheckBox* chkRetentive = nullptr;
    QGroupBox* fraScaling = nullptr;
    QLabel* Label1 = nullptr;
    NumericBox* txtDesireUnit = nullptr;
    QLabel* Label5 = nullptr;
    NumericBox* txtNumOfPulse = nullptr;
    QLabel* Label6 = nullptr;
    QComboBox* cboDecimalPos = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2[4] = {};

protected:
    void ShowBlock() override;
    void StoreBlock() override;
    uint8_t& LockByte() override;
    std::string& Comment() override;
    void SetUpForRun() override;
    bool CheckOk() override;
    void AfterSave() override;
    bool BeforeSwitch() override;
    void Normalise() override;
    void RefreshRunning() override { UpdateFieldsInRunTime(); }

private:
    void Build();
    int Decimals() const;
    void SetDecimalsBox(int d);
    void split_counter_preset();
    bool check_counter_pulses();
    void SetText(QLineEdit* box, const std::string& text);
};

}  // namespace lumora
