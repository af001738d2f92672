// The element palette's state and content: the shown category, module and page, the chosen
// row (what the next click on a ladder cell places), the 16 rows' labels, comment boxes and
// check marks. The palette window (Form2) shows PaletteView and forwards its clicks here.
#pragma once

#include "editions/help_topics.h"
#include "editor/editor_state.h"

#include <cstdint>
#include <string>

namespace lumora {

inline constexpr int kPaletteRows = 16;
inline constexpr int16_t kNoPaletteRow = 100;

extern int16_t gintPaletteCategory;  // 0..11 (6 unused; 11 hour meters, Telvik only)
extern int16_t gintPaletteModule;    // 0 base unit, 1..3 extension modules A, B, C
extern int16_t gintPaletteRow;       // chosen row, 100 none
extern std::string gstrPaletteKind;  // "073" ...; "128" for category 6
extern int16_t gintPaletteCode;
extern int16_t gintPaletteNumber;
extern int16_t gintPalettePage;           // the auxiliary-relay page bar's value 0..3 (kept while hidden)
extern uint8_t gbytPressedPaletteButton;  // 1-based position of the pressed category button, 0 none

struct PaletteView {
    bool pageBarVisible = false;
    bool modulePanelVisible = false;
    bool moduleVisible[4] = {true, false, false, false};
    Colour moduleBack[4] = {kWhite, kWhite, kWhite, kWhite};
    Colour rowBack[kPaletteRows];
    bool labelVisible[kPaletteRows];
    std::string label[kPaletteRows];
    std::string comment[kPaletteRows];
    bool commentEnabled[kPaletteRows];
    bool checked[kPaletteRows];
    HelpTopic helpTopic = HelpTopic::Palette;
    std::string note;  // the Z-key or analog note, empty when hidden
};
extern PaletteView gPaletteView;

// A category button: its key, category, tool-tip text number and help topic.
struct PaletteButton {
    const char* key;
    int16_t category;
    int toolTip;
    HelpTopic helpTopic;
};
// The buttons of this edition, top to bottom (no "Hour Meter" in the Mardun build).
int PaletteButtonCount();
const PaletteButton& PaletteButtonAt(int index);
int16_t PaletteCategoryOfKey(const std::string& key);  // -1 for no category key

// The kind text and row count of a category (module for inputs and outputs); "" / 0 when the
// edition has no such category.
struct PaletteKind {
    std::string kind;
    int rows;
};
PaletteKind PaletteKindOf(int16_t category, int16_t module);

void ShowPaletteCategory(int16_t category);
// The pictures of extension modules A, B and C shown exactly for the fitted modules.
void ShowModulePictures();
// After a model change: the current category shown again (the caller then opens the palette
// on its inputs with the base module chosen).
void ShowPaletteAfterModelChange();
void FillPaletteRows();
void MarkUsedPaletteElements();
// A category button pressed (key): category, help topic, note.
void SelectCategoryByKey(const std::string& key);
void ChoosePaletteModule(int16_t module);
void ChoosePaletteRow(int row);     // only when the row's label is visible
void SetPalettePage(int16_t page);  // page bar change
void CancelPaletteSelection();      // "Cancel Selection"
// The chosen row loses its highlight and the choice is cleared (after a placement).
void ClearPaletteChoice();
// The comment boxes of the shown kind filled again from the comment tables (block release,
// a dialog's OK, the comments editor).
void RefillPaletteCommentBoxes();
// The 16 comment boxes emptied (a new program).
void EmptyPaletteCommentBoxes();
// A comment box changed by the user: stores the text (cleaned) as the comment of that row's
// element and rewrites the ladder's captions; nothing while gintSuppressTextChange is set.
void PaletteCommentChanged(int row, const std::string& text);
// The palette's state after its load: module 0, category 0, no row, page bar hidden.
void LoadPaletteState();
uint8_t GetPressedPaletteButton();

}  // namespace lumora
