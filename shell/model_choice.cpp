/*
 * Maps rows of the model selection table to device models and back, and supplies the cell texts
 * for the running edition. DeviceModelCount() bounds the rows while the cells come from two fixed
 * tables, so a model added to an edition needs a table row too. On OK, the chosen row is resolved
 * to a model and compared with the global program model before replacing it.
 */
#include "shell/model_choice.h"

#include "editions/series.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "strings/string_table.h"

namespace lumora {
namespace {

// Telvik rows 1..6, columns 0..5.
constexpr GridCell kTelvikGrid[7][6] = {
    {{0, ""},
     {346, "LCD"},
     {4106, "Supply"},
     {4107, "Digital Inputs"},
     {4108, "Analog(/Digital) Inputs"},
     {4109, "Prog Lines"}},
    {{4110, "RA-KM10"}, {0, "YES"}, {0, "110-240 V AC"}, {0, "8 : 110-240 V AC"}, {0, "None"}, {0, "250"}},
    {{4111, "RB-KM10"}, {0, "YES"}, {0, "12-24  V DC"}, {0, "6 :  12-24  V DC"}, {0, "2 : 0-10 V DC"}, {0, "250"}},
    {{370, "RC-KM10"}, {374, "YES"}, {372, "24 VAC/DC"}, {377, "8: 24 VAC/DC"}, {373, "NONE"}, {375, "250"}},
    {{4324, "RA-KM10X"}, {376, "NO"}, {0, "110-240 V AC"}, {0, "8: 110-240 V AC"}, {373, "NONE"}, {375, "250"}},
    {{4325, "RB-KM10X"}, {376, "NO"}, {0, "12-24  V DC"}, {0, "6: 12-24  V DC"}, {0, "2: 0-10 VDC"}, {375, "250"}},
    {{371, "RC-KM10X"}, {376, "NO"}, {372, "24 VAC/DC"}, {377, "8: 24 VAC/DC"}, {373, "NONE"}, {375, "250"}},
};

// Holds the heading and four models; ModelGridCell checks rows against ModelRowCount(), not this
// size, so the two must agree.
constexpr GridCell kMardunGrid[5][6] = {
    {{0, ""},
     {344, "LCD"},
     {4106, "Supply"},
     {4107, "Digital Inputs"},
     {4108, "Analog(/Digital) Inputs"},
     {4109, "Prog Lines"}},
    {{4110, "RA-KM9"}, {0, "YES"}, {0, "110-240 V AC"}, {0, "8 : 110-240 V AC"}, {0, "None"}, {0, "250"}},
    {{4111, "RB-KM9"}, {0, "YES"}, {0, "12-24  V DC"}, {0, "6 :  12-24  V DC"}, {0, "2 : 0-10 V DC"}, {0, "250"}},
    {{4310, "RA-KM9X"}, {0, "NO"}, {0, "110-240 V AC"}, {0, "8 : 110-240 V AC"}, {0, "None"}, {0, "250"}},
    {{4311, "RB-KM9X"}, {0, "NO"}, {0, "12-24  V DC"}, {0, "6 :  12-24  V DC"}, {0, "2 : 0-10 V DC"}, {0, "250"}},
};

}  // namespace

int ModelRowCount() { return DeviceModelCount(); }

int ModelOfRow(int row) {
    if (row < 1 || row > ModelRowCount()) return -1;
    return DeviceModelOfChooserRow(row);
}

// Searches through ModelOfRow, so the two stay inverse; a model without a row in the running
// edition gives -1.
int RowOfModel(int model) {
    for (int row = 1; row <= ModelRowCount(); ++row)
        if (ModelOfRow(row) == model) return row;
    return -1;
}

GridCell ModelGridCell(int row, int column) {
    if (row < 0 || row > ModelRowCount() || column < 0 || column >= kModelGridColumns) return {};
    return IsMardun() ? kMardunGrid[row][column] : kTelvikGrid[row][column];
}

std::string ModelGridText(int row, int column) {
    const GridCell cell = ModelGridCell(row, column);
    // Number 0 marks a fixed text. Otherwise the cell's text is the fallback: 4106 without a
    // message shows "Supply".
    if (cell.number == 0) return cell.text;
    return TryLoadText(cell.number).value_or(cell.text);
}

bool ModelHasDisplay(int model) { return ModelHasTextDisplay(model); }

void TakeModelChoice(int row, const std::array<bool, 3>& modules) {
    const int model = ModelOfRow(row);
    if (model < 0) return;
    bool changed = model != gintModel;
    // Must run before the assignments below. A stored value other than 1 counts as no module, and
    // the modified flag is only raised here, so choosing the same model keeps earlier edits
    // marked.
    for (int i = 0; i < 3; ++i)
        if (modules[i] != (gintExtModules[i] == 1)) changed = true;
    if (changed) gblnModified = true;
    gintModel = static_cast<int16_t>(model);
    for (int i = 0; i < 3; ++i) gintExtModules[i] = modules[i] ? 1 : 0;
}

}  // namespace lumora
