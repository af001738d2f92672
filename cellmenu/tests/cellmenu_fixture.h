// A fresh program, editor and cell menu for each case; the undo steps counted.
#pragma once

#include "cellmenu/cell_menu.h"
#include "editor/tests/editor_fixture.h"
#include "strings/string_table.h"

namespace lumora::testing {

inline void FreshCellMenu() {
    FreshEditor();
    InstallCellMenu();
    gCellMenuHooks = CellMenuHooks{};
}

// Selects a cell as a click does and builds its menu: a contact (rung, position 0..2) or a coil.
inline void BuildForContact(int rung, int position) {
    gintCurrentCell[1] = static_cast<int16_t>(rung * kRungCells);
    gintCurrentCell[0] = static_cast<int16_t>(rung * kRungCells + 3 * position);
    gintMenuColumn = 0;
    BuildCellMenu();
}
inline void BuildForCoil(int rung) {
    gintCurrentCell[1] = static_cast<int16_t>(rung * kRungCells);
    gintCurrentCell[0] = static_cast<int16_t>(rung * kRungCells + kCoilKindColumn);
    gintMenuColumn = 1;
    BuildCellMenu();
}

inline const CellMenuItem& Item(int i) { return gCellMenu.items[i]; }

// The visible items' numbers, in order.
inline std::vector<int> VisibleItems() {
    std::vector<int> v;
    for (int i = 0; i < kCellMenuItems; ++i)
        if (gCellMenu.items[i].visible) v.push_back(i);
    return v;
}
inline std::vector<int> CheckedItems() {
    std::vector<int> v;
    for (int i = 0; i < kCellMenuItems; ++i)
        if (gCellMenu.items[i].checked) v.push_back(i);
    return v;
}
inline std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

class CellMenuTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        FreshCellMenu();
    }
    void TearDown() override {
        gintLanguageBase = 0;
        gblnRunMode = false;
        EditorTest::TearDown();
    }
};

class CellMenuEditionTest : public EditorEditionTest {
protected:
    void SetUp() override {
        EditorEditionTest::SetUp();
        FreshCellMenu();
    }
    void TearDown() override {
        gintLanguageBase = 0;
        gblnRunMode = false;
        EditorEditionTest::TearDown();
    }
};

}  // namespace lumora::testing
