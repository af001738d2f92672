// Find: the search for one element's contacts and coils over the grid, and the logic of the
// Find window (its inputs, Find / Find Next and the cycle back to the first occurrence).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

struct FindCategory {
    const char* text;  // "A", "C", ..., "RTC", ...
    int16_t openCode, closedCode;
    int highest;
};
// The category texts of the list, in order (no "H" in the Mardun build).
std::vector<FindCategory> FindCategories();
const FindCategory* FindCategoryOf(const std::string& text);

// The code cell of the occurrence, or -1. Direction -1 forward (start .. 2998), else backward.
int16_t FindElementInGrid(const std::string& kind, int16_t numberCode, int16_t direction, int16_t start);
bool FindAndGoToElement(const std::string& kind, int16_t numberCode, int16_t direction, int16_t start);

// The Find window's state and its button.
struct FindSession {
    int16_t intFirstFoundCell = -1;
    std::string strFindCategory;
    int16_t intFindNumberCode = 0;
    int buttonCaption = 4128;  // 4128 "&Find", 4129 "&Find Next"

    // Validates the inputs (messages 4228, 4229); true when valid.
    bool ValidateFindInput(const std::string& category, const std::string& numberText);
    // btnFind: searches from the cell after the current one, then from the start.
    void FindClicked(const std::string& category, const std::string& numberText);
    // The category or the number changed: the next click starts a new search.
    void InputsChanged();
};

}  // namespace lumora
