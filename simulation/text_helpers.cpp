/*
 * Picks a message's language at each call, so a changed language base shows in the next text, and
 * falls back to English when nothing else matches.
 */
#include "simulation/text_helpers.h"

#include "strings/string_table.h"

namespace lumora {

std::string Lang3(const char* english, const char* portuguese, const char* spanish) {
    if (gintLanguageBase == kLanguagePortuguese) return portuguese;
    if (gintLanguageBase == kLanguageSpanish) return spanish;
    return english;
}

std::string TableText(int number, const char* english) {
    if (auto text = TryLoadText(number)) return *text;
    return english;
}

std::string Num(long value) { return std::to_string(value); }

}  // namespace lumora
