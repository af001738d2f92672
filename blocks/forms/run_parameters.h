// run_parameters ("Parameters"): the tabbed overview of every used block, one read-only grid
// per block kind (timers, counters, analog functions, time switches, compare counters and, in
// the Telvik build, hour meters). The grids are rebuilt whenever the window becomes active and
// when a run starts; during a run the visible grid's live columns follow the scans. A double
// click on a row opens that block's dialog. Not modal, owned by the main window; the window
// keeps View > Parameters' check mark and the toolbar button's state.
#pragma once

#include "blocks/parameters_rows.h"
#include "platform/hook.h"

#include <QDialog>

#include <map>
#include <vector>

class QPushButton;
class QTabBar;
class QTableWidget;

namespace lumora {

class run_parameters : public QDialog {
    Q_OBJECT

public:
    explicit run_parameters(QWidget* parent = nullptr);
    ~run_parameters() override;
    static run_parameters* Instance();

    // The live refresh of the visible tab after a scan: -1 done, 0 failed (shown).
    int16_t ShowRunParameters();
    // The activation's rebuild of every grid.
    void Form_Activate();
    // The grid of a tab.
    QTableWidget* Grid(ParamTab tab) const;

    QTabBar* tabParameters = nullptr;
    QTableWidget* gd1 = nullptr;
    QTableWidget* gd2 = nullptr;
    QTableWidget* gd3 = nullptr;
    QTableWidget* gd4 = nullptr;
    QTableWidget* MSFlexGrid1 = nullptr;
    QTableWidget* gd5 = nullptr;  // Telvik only
    QPushButton* CloseButton = nullptr;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override { close(); }

private:
    void Build();
    void Fill(ParamTab tab);
    bool ShowRun(ParamTab tab);
    // Widens the grid's columns to the widest text they show (header and cells) in this
    // platform's fonts, never below their designed widths; while running only widens, so that
    // the columns do not move with every scan.
    void FitColumns(QTableWidget* grid, bool widenOnly);
    void TabSwitch(int tab);
    void GridDoubleClick(ParamTab tab, int row);
    void Unload();
    static void SetCell(QTableWidget* grid, int row, int column, const QString& text);

    HookConnection refresh_;
    HookConnection runEnded_;
    bool unloaded_ = false;
    bool runFilled_ = false;                                        // the grids were rebuilt since the run started
    std::map<const QTableWidget*, std::vector<int>> designWidths_;  // each grid's columns as built
    bool scalingReported_ = false;                                  // a scale that cannot be read was told in this run
};

}  // namespace lumora
