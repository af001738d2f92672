/*
 * Searches the ladder for an element by category and number and moves the selection to it.
 * FindSession drives this: the first click validates the input and notes the cell it reached,
 * later clicks go on from the current cell and wrap to the start, and the session ends when the
 * noted cell comes round again. intFirstFoundCell carries that state, with -1 meaning that no
 * search is under way.
 */
#include "editor/find.h"

#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/selection.h"
#include "model/element_kinds.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "strings/string_table.h"

#include <cstdlib>

namespace lumora {

namespace {

// The categories of the list in their order, each by its kind.
struct CategoryName {
    const char* text;
    int16_t kind;
};
constexpr CategoryName kCategoryNames[] = {
    {"A", kKindAnalogA},      {"C", kKindCounterC}, {"H", kKindHourMeterH}, {"I", kKindInputI},   {"J", kKindInputJ},
    {"K", kKindInputK},       {"L", kKindInputL},   {"M", kKindRelayM},     {"P", kKindCompareP}, {"Q", kKindOutputQ},
    {"RTC", kKindTimeSwitch}, {"T", kKindTimerT},   {"U", kKindOutputU},    {"V", kKindOutputV},  {"W", kKindOutputW},
    {"Z", kKindKeyZ},         {"X", kKindTextX},
};

// The categories of an edition, with the codes and element counts of their kinds: a kind the
// edition lacks (the hour meter in the Mardun build) has none.
std::vector<FindCategory> CategoriesIn(Edition edition) {
    std::vector<FindCategory> list;
    for (const CategoryName& c : kCategoryNames)
        if (const ElementKind* kind = FindElementKind(c.kind, edition))
            list.push_back({c.text, kind->openCode, kind->closedCode, kind->count});
    return list;
}

const std::vector<FindCategory>& CurrentCategories() {
    // Indexed by the numeric value of the edition, so the entries must stand in the order of the
    // Edition values.
    static const std::vector<FindCategory> lists[] = {CategoriesIn(Edition::Telvik), CategoriesIn(Edition::Mardun)};
    return lists[static_cast<int>(CurrentEdition())];
}

std::string Text(int number, const char* english) { return TryLoadText(number).value_or(english); }

}  // namespace

std::vector<FindCategory> FindCategories() { return CurrentCategories(); }

// The pointer leads into the static lists, so it stays valid after the call.
const FindCategory* FindCategoryOf(const std::string& text) {
    for (const FindCategory& c : CurrentCategories())
        if (text == c.text) return &c;
    return nullptr;
}

int16_t FindElementInGrid(const std::string& kind, int16_t number, int16_t direction, int16_t start) {
    const FindCategory* category = FindCategoryOf(kind);
    if (!category) return -1;
    auto match = [&](int c) {
        return (gintLadderCells[c] == category->openCode || gintLadderCells[c] == category->closedCode) &&
               gintLadderCells[c + 1] == number;
    };
    if (direction == -1) {
        // Direction -1 walks towards higher cells, any other value towards lower ones. The last
        // start is 2998 because match also reads the cell after c.
        for (int c = start < 0 ? 0 : start; c <= 2998; ++c)
            if (match(c)) return static_cast<int16_t>(c);
    } else {
        for (int c = start > 2998 ? 2998 : start; c >= 0; --c)
            if (match(c)) return static_cast<int16_t>(c);
    }
    return -1;
}

bool FindAndGoToElement(const std::string& kind, int16_t number, int16_t direction, int16_t start) {
    return GoToCell(FindElementInGrid(kind, number, direction, start));
}

bool FindSession::ValidateFindInput(const std::string& category, const std::string& numberText) {
    strFindCategory = category;
    const FindCategory* c = FindCategoryOf(category);
    if (!c) {
        MsgBox(Text(4228, "Please select the category."), MsgButtons::Ok, MsgIcon::Information, "Lumora");
        return false;
    }
    // strtol stops at the first character that is no digit, so "12a" counts as 12, while letters
    // alone give 0 and are refused.
    const long n = numberText.empty() ? 0 : std::strtol(numberText.c_str(), nullptr, 10);
    if (n <= 0 || n > c->highest) {
        MsgBox(Text(4229, "The entered number is invalid for selected category."), MsgButtons::Ok, MsgIcon::Exclamation,
               "Lumora");
        return false;
    }
    // The user counts from 1 and NumberCellOf is given a count from 0, so an entered 1 becomes
    // NumberCellOf(0).
    intFindNumberCode = NumberCellOf(static_cast<int>(n) - 1);
    return true;
}

void FindSession::FindClicked(const std::string& category, const std::string& numberText) {
    const bool fresh = intFirstFoundCell == -1;
    // Later clicks skip this and search for the stored category and number, whatever the arguments
    // hold.
    if (fresh && !ValidateFindInput(category, numberText)) return;
    // Starts one past the current cell, or the search would stop at the same element again.
    bool found =
        FindAndGoToElement(strFindCategory, intFindNumberCode, -1, static_cast<int16_t>(gintCurrentCell[0] + 1));
    if (!found) found = FindAndGoToElement(strFindCategory, intFindNumberCode, -1, 0);
    if (!found) {
        MsgBox(Text(4230, "Application cannot find data you're searching for."), MsgButtons::Ok, MsgIcon::Information);
        intFirstFoundCell = -1;
        buttonCaption = 4128;
        return;
    }
    if (fresh) {
        intFirstFoundCell = gintCurrentCell[0];
        buttonCaption = 4129;
    } else if (gintCurrentCell[0] == intFirstFoundCell) {
        // With matches at cells 100 and 500 and a start at 0, the clicks reach 100, then 500, then
        // wrap to 100, which ends the session here.
        intFirstFoundCell = -1;
        buttonCaption = 4128;
        MsgBox(Text(4231, "Application has searched the whole document."), MsgButtons::Ok, MsgIcon::Information,
               "Lumora");
    }
}

// Makes the next click validate and store the input afresh instead of continuing with the old
// search.
void FindSession::InputsChanged() {
    intFirstFoundCell = -1;
    buttonCaption = 4128;
}

}  // namespace lumora
