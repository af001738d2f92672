// frmAnalogScaling ("Analog Scaling Configuration", Telvik): the scale of each analog input
// V1..V8, its Max (raw count 1000), Min (raw count 0) and decimal places, on four tabs of two
// channels each (the base unit and the extension modules A, B and C). Modal; OK writes the
// scaling table, Cancel leaves it. The channels of modules that are not fitted return to
// Max 1000, Min 0, 0 decimal places whenever the dialog opens.
#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabBar;

namespace lumora {

class SignedNumberBox;
class UpDownControl;

class frmAnalogScaling : public QDialog {
    Q_OBJECT

public:
    explicit frmAnalogScaling(QWidget* parent = nullptr);

    QTabBar* tabModule = nullptr;
    QFrame* frmBase = nullptr;
    QFrame* frmExtA = nullptr;
    QFrame* frmExtB = nullptr;
    QFrame* frmExtC = nullptr;
    SignedNumberBox* txtMax[8] = {};
    SignedNumberBox* txtMin[8] = {};
    UpDownControl* UpDown1[8] = {};
    UpDownControl* UpDown2[8] = {};
    QComboBox* cboDecimalPoint[8] = {};
    QLabel* lblMax[8] = {};
    QLabel* lblMin[8] = {};
    QPushButton* btnOk = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void Form_Activate();
    void load_scaling_pair(int p);
    void save_scaling_params();
    void btnOk_Click();
    void tabModule_Click(int tab);
    void BoxChanged(int channel, bool maxBox);
    void BoxLeft(int channel, bool maxBox);
    void DecimalChosen(int channel);
    int Decimals(int channel) const;
    bool activated_ = false;
};

}  // namespace lumora
