// analog_form ("Analog functions"): the parameter dialog of the twelve analog compare blocks,
// on the block dialog frame: F1 (a channel), the operator and F2 (a channel or the reference
// with its decimal places), the hysteresis of the comparison; while a simulation runs the live
// values of both operands and the state of the block's output.
#pragma once

#include "blocks/analog_rules.h"
#include "blocks/forms/block_dialog_frame.h"

class QGroupBox;

namespace lumora {

class SignedNumberBox;
class UpDownControl;

class analog_form : public BlockDialog<analog_form> {
    Q_OBJECT

public:
    explicit analog_form(QWidget* parent = nullptr);

    // The live refresh after a scan.
    void UpdateFieldsInRunTime();
    // The scale checks on the chosen operands: true when OK may go on without the warning.
    bool CheckSameScalingValues();
    bool CheckVRefScalingValues();
    void ShowHysterisisVal();

    QGroupBox* fraSelection = nullptr;
    QLabel* lblF1 = nullptr;
    QLabel* lblOp = nullptr;
    QLabel* lblF2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo2 = nullptr;
    QLabel* lblHysteresisCaption = nullptr;
    QLabel* lblHysteresis = nullptr;  // Telvik only
    QGroupBox* fraReference = nullptr;
    QLabel* lblReference = nullptr;
    SignedNumberBox* Text1 = nullptr;
    UpDownControl* UpDown1 = nullptr;    // Telvik only
    QLabel* lblDecimalPoint = nullptr;   // Telvik only
    QComboBox* cboDecimalPos = nullptr;  // Telvik only
    QLabel* lblDisplayValue = nullptr;   // Telvik only
    QLabel* Label3[2] = {};
    QLabel* Label4 = nullptr;
    QLabel* Label5[2] = {};

protected:
    void ShowBlock() override;
    void StoreBlock() override;
    uint8_t& LockByte() override;
    std::string& Comment() override;
    // A contact of the block's number in the current number base.
    bool UsedInProgram(int block) const override;
    void SetUpForRun() override;
    bool CheckOk() override;
    bool BeforeSwitch() override;
    void Normalise() override;
    bool CanStore() override;
    void AfterSave() override;
    void RefreshRunning() override { UpdateFieldsInRunTime(); }
    void AfterActivation() override { ShowHysterisisVal(); }
    // Typed characters are dropped in the operand and operator lists (no search by letter).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void ListChosen(QComboBox* list);
    void ReferenceChanged();
    void ReferenceLeft();
    void ShowDisplayValue();
    void ShowAnalogValues();
    void ShowOutputStatus();
    bool CheckExtensionModule(int which);
    int Decimals() const;
    void SetReferenceText(const QString& text);
    bool filling_ = false;
    bool scalingReported_ = false;
};

}  // namespace lumora
