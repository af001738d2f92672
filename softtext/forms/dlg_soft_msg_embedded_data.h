// dlgSoftMsgEmbeddedData: the Embedded Data dialog of the soft-text editor. The user picks a
// used counter, timer or hour meter with its data option, an analog input, the date or the
// time; OK leaves the field code in gstrEmbeddedChar (empty after Cancel).
#pragma once

#include "softtext/embedded_data.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace lumora {

class dlgSoftMsgEmbeddedData : public QDialog {
public:
    explicit dlgSoftMsgEmbeddedData(QWidget* parent = nullptr);

    // Empties the result and fills the lists from the used flags (called by the load).
    void SetSoftMessageParams();

    QLabel* lblRow[6] = {};
    QRadioButton *optCounter, *optTimer, *optAnalog, *optHourMeter = nullptr, *optDate, *optTime;
    QComboBox *cmbCounterNo, *cmbTimerNo, *cmbAnalogNo, *cmbHourMeterNo = nullptr;
    QGroupBox* frameDataOption;
    QRadioButton* Option[3];  // Option1..Option3
    QPushButton* OKButton;
    QPushButton* CancelButton;

    EmbeddedDataChoice choice;
    std::string gstrEmbeddedChar;

    void OKButton_Click();

private:
    void Sync();
    void Fill(QComboBox* list, const std::vector<std::string>& items);
};

}  // namespace lumora
