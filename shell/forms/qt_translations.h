// Qt's own texts (the standard buttons of message boxes, the file dialogs) in the program's
// language: Qt's translation catalogue of that language, as the system installs it.
#pragma once

#include <cstdint>

namespace lumora {

// Installs Qt's catalogue for a language base (0, 900, 1800, 2700) in place of the one
// installed before; English needs none. False when no catalogue was installed.
bool LoadQtTranslations(int16_t languageBase);

}  // namespace lumora
