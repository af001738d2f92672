// Numbered texts of the link: the string table's entry in the current language, or the
// English text when the table does not hold the entry.
#pragma once

#include <string>

namespace lumora {

std::string LinkText(int number, const char* english);

}  // namespace lumora
