/*
 * Lets the user pick a device model and its extension modules, then makes the rest of the program
 * follow. The constructor fills the grid, measures it and lays out the frames, buttons and window
 * around the measured size. Grid row 0 holds the headings, so model rows count from 1, both when
 * the current model is preselected and when a choice is taken. The grid and check boxes are only
 * read in Command1_Click, so until then the program keeps its model.
 */
#include "shell/forms/config_form.h"

#include "model/device_models.h"
#include "model/program_model.h"
#include "platform/qt/help_window.h"
#include "platform/qt/window_frames.h"
#include "platform/qt/qt_services.h"
#include "widgets/design.h"
#include "widgets/localize.h"
#include "shell/forms/frm_main.h"
#include "widgets/registry.h"
#include "widgets/scaling.h"
#include "shell/model_choice.h"
#include "shell/program_files.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>

namespace lumora {

// The title bar's close button rejects the dialog as QDialog does by default, unlike Esc, which
// keyPressEvent turns into OK.
config_form::config_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("config_form");
    SetTag(this, 4043);
    setWindowTitle("4043");
    SetHelpTopic(this, HelpTopic::ModelSelection);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    PlaceTwips(Frame1, 120, 60, 9840, 2900);
    gd1 = new QTableWidget(ModelRowCount() + 1, kModelGridColumns, Frame1);
    gd1->setObjectName("gd1");
    gd1->horizontalHeader()->hide();
    gd1->verticalHeader()->hide();
    gd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    gd1->setSelectionMode(QAbstractItemView::SingleSelection);
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control: moving the current row would choose another model.
    gd1->setTabKeyNavigation(false);
    PlaceTwips(gd1, 120, 240, 9600, 2560);

    Frame2 = new QGroupBox("4044", this);
    Frame2->setObjectName("Frame2");
    SetTag(Frame2, 4044);
    PlaceTwips(Frame2, 120, 3060, 3600, 720);
    const char* names[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(names[i], Frame2);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        // Positions are relative to Frame2: the boxes start at 240, 1340 and 2440, and the last
        // ends at 3340 of the frame's 3600 twips.
        PlaceTwips(Check1[i], 240 + i * 1100, 300, 900, 300);
    }
    Command1 = new QPushButton("4084", this);
    Command1->setObjectName("Command1");
    SetTag(Command1, 4084);
    Command1->setDefault(true);
    PlaceTwips(Command1, 6480, 3180, 1575, 495);
    Command2 = new QPushButton("4085", this);
    Command2->setObjectName("Command2");
    SetTag(Command2, 4085);
    PlaceTwips(Command2, 8280, 3180, 1575, 495);
    PlaceTwips(this, 0, 0, 10215, 4260);

    // Load: the grid, the current model's row, the module check boxes.
    const int defaultWidth = 80, defaultHeight = gd1->verticalHeader()->defaultSectionSize();
    // Factors of the 80-pixel default width: 2 gives 160 pixels, 1.5 gives 120.
    const double widths[kModelGridColumns] = {2, 1, 1.5, 2, 2, 1.5};
    for (int c = 0; c < kModelGridColumns; ++c) gd1->setColumnWidth(c, int(defaultWidth * widths[c]));
    gd1->setRowHeight(0, int(defaultHeight * 1.4));
    for (int r = 0; r <= ModelRowCount(); ++r) {
        for (int c = 0; c < kModelGridColumns; ++c) {
            auto* item = new QTableWidgetItem(ToQ(ModelGridText(r, c)));
            QFont f = item->font();
            if (r > 0 && (c == 0 || c == 2)) f.setBold(true);
            if (r == 0) f.setBold(true);
            item->setFont(f);
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignTop);
            // Without the selectable flag the heading row cannot be selected, but being enabled it
            // can still become the current row; Command1_Click allows for that.
            if (r == 0) item->setFlags(Qt::ItemIsEnabled);
            gd1->setItem(r, c, item);
        }
    }
    // The grid is as wide and high as its texts (never narrower than its designed proportions),
    // and the frames, buttons and window follow it.
    gd1->resizeColumnsToContents();
    // Twelve pixels of air are added before comparing with the minimum: in the first column a text
    // width of 140 gives 152, so 160 stands, while 170 gives 182.
    for (int c = 0; c < kModelGridColumns; ++c)
        gd1->setColumnWidth(c, std::max(gd1->columnWidth(c) + 12, int(defaultWidth * widths[c])));
    // Rows are measured after the columns have their final widths, since the height of wrapped
    // text depends on the width.
    gd1->resizeRowsToContents();
    gd1->setRowHeight(0, std::max(gd1->rowHeight(0), int(defaultHeight * 1.4)));
    gd1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gd1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, the grid must hold every row and column plus its border on both
    // sides, or cells would be cut off.
    int gridWidth = 2 * gd1->frameWidth(), gridHeight = 2 * gd1->frameWidth();
    for (int c = 0; c < kModelGridColumns; ++c) gridWidth += gd1->columnWidth(c);
    for (int r = 0; r <= ModelRowCount(); ++r) gridHeight += gd1->rowHeight(r);
    // Pixels become twips at 15 to the pixel: 600 pixels are 9000 twips.
    const double gw = gridWidth * 15.0, gh = gridHeight * 15.0;
    PlaceTwips(gd1, 120, 300, gw, gh);
    PlaceTwips(Frame1, 120, 60, gw + 240, gh + 420);
    // Frame1 ends at gh + 480, which leaves a gap of 120 twips: for gh = 6000 it ends at 6480 and
    // the lower controls start at 6600.
    const double below = gh + 600;
    PlaceTwips(Frame2, 120, below, 3600, 780);
    PlaceTwips(Command2, gw + 240 - 1575, below + 240, 1575, 495);
    PlaceTwips(Command1, gw + 240 - 1575 - 1800, below + 240, 1575, 495);
    PlaceTwips(this, 0, 0, gw + 480, below + 1020);
    const int row = RowOfModel(gintModel);
    // When the current model has no row above 0, the first model is preselected, and OK would take
    // it.
    gd1->setCurrentCell(row > 0 ? row : 1, 0);
    for (int i = 0; i < 3; ++i) Check1[i]->setChecked(gintExtModules[i] == 1);
    LocalizeForm(this);
    ScaleFormToScreen(this);
    ScaleFormToDpi(this);
    SetWindowBorder(this, WindowBorder::FixedDialog);
    // Freezes the size the window has now, so it must follow the layout and scaling steps.
    setFixedSize(size());
    CentreOnScreen(this);

    connect(Command1, &QPushButton::clicked, this, &config_form::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &config_form::Command2_Click);
}

void config_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    gd1->setFocus();  // Activate: the arrow keys move between models at once
}

void config_form::keyPressEvent(QKeyEvent* event) {
    // Command1 is the default and the cancel button: Enter and Esc both act as OK.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Caught before the base class sees it, because QDialog would reject on Esc and drop the
        // choice.
        Command1_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void config_form::Command1_Click() {
    try {
        RunCommand(Command::RememberSelectedCell);
        int row = gd1->currentRow();
        // currentRow is -1 with no current cell and 0 on the headings; both fall back to the first
        // model.
        if (row < 1) row = 1;
        TakeModelChoice(row, {Check1[0]->isChecked(), Check1[1]->isChecked(), Check1[2]->isChecked()});
        RunCommand(Command::ShowModulePictures);  // palette pictures of the fitted modules
        if (gShellHooks.checkProgram) gShellHooks.checkProgram();
        RunCommand(Command::PaletteShowInputs);  // the palette's category again, then "Inputs"
        ApplyDeviceModel();
        RunCommand(Command::ReselectRememberedCell);
        if (frmMain* main = frmMain::Instance()) main->ShowDeviceScreenItem(ModelHasDisplay(gintModel));
        // Reached only when each step before it returned normally.
        accept();
    } catch (...) {
        // An unexpected error ends the OK handling here; the dialog stays open.
    }
}

void config_form::Command2_Click() { reject(); }

}  // namespace lumora
