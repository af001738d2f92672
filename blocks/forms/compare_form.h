// compare_form ("Compare counters"): the parameter dialog of the 16 compare counters, on the
// block dialog frame: F1 (a counter), the operator and F2 (a counter or the reference number);
// while a simulation runs the live values of both operands.
#pragma once

#include "blocks/compare_rules.h"
#include "blocks/forms/block_dialog_frame.h"

class QGroupBox;

namespace lumora {

class compare_form : public BlockDialog<compare_form> {
    Q_OBJECT

public:
    explicit compare_form(QWidget* parent = nullptr);

    void UpdateFieldsInRealTime();

    QGroupBox* fraSelection = nullptr;
    QLabel* lblF1 = nullptr;
    QLabel* lblOp = nullptr;
    QLabel* lblF2 = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo3 = nullptr;
    QComboBox* Combo2 = nullptr;
    QGroupBox* fraReference = nullptr;
    NumericBox* Text2 = nullptr;
    QLabel* Label3[2] = {};

protected:
    void ShowBlock() override;
    void StoreBlock() override;
    uint8_t& LockByte() override;
    std::string& Comment() override;
    void SetUpForRun() override;
    bool CheckOk() override;
    void AfterSave() override;
    void RefreshRunning() override { UpdateFieldsInRealTime(); }

private:
    void Build();
    void ListClick(bool f2List);
    bool filling_ = false;
};

}  // namespace lumora
