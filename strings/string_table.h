// The string table: every text the user sees has a message number; the text shown is
// entry (number + gintLanguageBase). Each edition carries its own table, compiled in.
#pragma once

#include <cstdint>
#include <span>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editions/series.h"

namespace lumora {

inline constexpr int16_t kLanguageEnglish = 0;
inline constexpr int16_t kLanguagePortuguese = 900;
inline constexpr int16_t kLanguagePolish = 1800;
inline constexpr int16_t kLanguageSpanish = 2700;

// The current language base: 0, 900, 1800 or 2700. Read at every lookup.
extern int16_t gintLanguageBase;
// The text look-up as at start-up (English), for a test that starts afresh.
void ResetStringsState();

// Raised by LoadText for an entry that does not exist (or holds no text).
class MissingTextError : public std::out_of_range {
public:
    explicit MissingTextError(int entry);
    int entry() const { return entry_; }

private:
    int entry_;
};

// The UTF-8 text of message `number` in the current language; throws MissingTextError.
std::string LoadText(int number);
// The same without throwing.
std::optional<std::string> TryLoadText(int number);
// The raw entry of this edition's table (number already including a language base).
std::optional<std::string_view> StringTableEntry(int entry);

// One row of a compiled-in table: entry number (language base included) and UTF-8 text.
struct StringTableRow {
    int16_t number;
    const char* text;
};
// Every row of an edition's table, in ascending entry order.
std::span<const StringTableRow> StringTableRows(Edition edition);

}  // namespace lumora
