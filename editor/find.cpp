#include "editor/find.h"

#include "editions/series.h"
#include "editor/editor_state.h"
#include "editor/selection.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "strings/string_table.h"

#include <cstdlib>

namespace lumora {

namespace {

const FindCategory kCategories[] = {
    {"A", 65, 91, 12},     {"C", 67, 93, 16},  {"H", 72, 98, 4},   {"I", 73, 99, 8},   {"J", 74, 100, 8},
    {"K", 75, 101, 8},     {"L", 76, 102, 8},  {"M", 77, 103, 64}, {"P", 80, 106, 16}, {"Q", 81, 107, 4},
    {"RTC", 146, 156, 16}, {"T", 84, 110, 16}, {"U", 85, 111, 4},  {"V", 86, 112, 4},  {"W", 87, 113, 4},
    {"Z", 90, 116, 4},     {"X", 88, 114, 16},
};

std::string Text(int number, const char* english) { return TryLoadText(number).value_or(english); }

}  // namespace

std::vector<FindCategory> FindCategories() {
    std::vector<FindCategory> list;
    for (const auto& c : kCategories)
        if (Series().hasHourMeters || std::string(c.text) != "H") list.push_back(c);
    return list;
}

const FindCategory* FindCategoryOf(const std::string& text) {
    for (const auto& c : kCategories)
        if (text == c.text) return (std::string(c.text) == "H" && !Series().hasHourMeters) ? nullptr : &c;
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
    const long n = numberText.empty() ? 0 : std::strtol(numberText.c_str(), nullptr, 10);
    if (n <= 0 || n > c->highest) {
        MsgBox(Text(4229, "The entered number is invalid for selected category."), MsgButtons::Ok, MsgIcon::Exclamation,
               "Lumora");
        return false;
    }
    intFindNumberCode = static_cast<int16_t>(n + 209);
    return true;
}

void FindSession::FindClicked(const std::string& category, const std::string& numberText) {
    const bool fresh = intFirstFoundCell == -1;
    if (fresh && !ValidateFindInput(category, numberText)) return;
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
        intFirstFoundCell = -1;
        buttonCaption = 4128;
        MsgBox(Text(4231, "Application has searched the whole document."), MsgButtons::Ok, MsgIcon::Information,
               "Lumora");
    }
}

void FindSession::InputsChanged() {
    intFirstFoundCell = -1;
    buttonCaption = 4128;
}

}  // namespace lumora
