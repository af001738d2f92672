// frmTimeswitchBlock ("Time switches (RTC)"): the parameter dialog of the 16 time switches, on
// the block dialog frame: a weekday range, an on and an off time of day, and the week chart
// Picture1 (seven day bars over 24 hours, an interval past midnight carried onto the next
// day's row). While a simulation runs it shows the output state and marks the present time of
// day and weekday on the chart.
#pragma once

#include "blocks/forms/block_dialog_frame.h"
#include "blocks/time_switch_rules.h"

class QGroupBox;

namespace lumora {

// The week chart: day bars Shape1_0..6, interval bars Shape2_<8 row + slot>, hour labels and
// grid lines, and the two red arrows of the live view. Positions are the designed twips.
class TimeSwitchChart : public QWidget {
    Q_OBJECT
public:
    explicit TimeSwitchChart(QWidget* parent = nullptr);
    static constexpr int kBarLeft = 1200, kBarWidth = 5772;
    static constexpr double kDesignWidth = 7560, kDesignHeight = 2580;
    static int RowTop(int row) { return 720 + 240 * row; }

    QWidget* Shape1[7] = {};
    QWidget* Shape2[56] = {};
    // The arrows (Line2), drawn while shown: the time arrow's x and the day arrow's y (twips).
    bool arrowsVisible = false;
    int timeArrowX = 0;
    int dayArrowY = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class frmTimeswitchBlock : public BlockDialog<frmTimeswitchBlock> {
    Q_OBJECT

public:
    explicit frmTimeswitchBlock(QWidget* parent = nullptr);

    void save_clock_settings();
    void update_graph();
    void UpdateFieldsInRunTime();

    QGroupBox* fraSettings = nullptr;
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    NumericBox* Text1 = nullptr;
    NumericBox* Text2 = nullptr;
    NumericBox* Text3 = nullptr;
    NumericBox* Text4 = nullptr;
    TimeSwitchChart* Picture1 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label6 = nullptr;

protected:
    void ShowBlock() override;
    void StoreBlock() override;
    uint8_t& LockByte() override;
    std::string& Comment() override;
    void SetUpForRun() override;
    bool CheckOk() override;
    void AfterSave() override;
    void RefreshRunning() override { UpdateFieldsInRunTime(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void enable_update_button();
    NumericBox* TimeBox(int i) const;
};

}  // namespace lumora
