/*
 * Returns the string table's text when TryLoadText finds one, even if empty, otherwise english.
 */
#include "link/link_texts.h"

#include "strings/string_table.h"

namespace lumora {

std::string LinkText(int number, const char* english) {
    if (auto text = TryLoadText(number)) return *text;
    return english;
}

}  // namespace lumora
