// The language of the cell menu's captions, which are fixed texts chosen by the language base
// (not string-table entries): 900 Portuguese, 2700 Spanish, every other base English.
#pragma once

#include "strings/string_table.h"

#include <cstdint>

namespace lumora {

enum class MenuLanguage : uint8_t { English, Portuguese, Spanish };

MenuLanguage MenuLanguageOf(int16_t base);

}  // namespace lumora
