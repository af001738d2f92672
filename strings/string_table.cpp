#include "strings/string_table.h"

#include "editions/series.h"

#include <algorithm>
#include <iterator>

namespace lumora {

int16_t gintLanguageBase = kLanguageEnglish;

namespace {

using Entry = StringTableRow;

// Each table lists entry numbers (language base included) in ascending order.
constexpr Entry kTelvikTable[] = {
#include "strings/strings_telvik.inc"
};

constexpr Entry kMardunTable[] = {
#include "strings/strings_mardun.inc"
};

template <size_t N>
constexpr bool StrictlyAscending(const Entry (&table)[N]) {
    for (size_t i = 1; i < N; ++i)
        if (table[i - 1].number >= table[i].number) return false;
    return true;
}
// The lookup is a binary search: a table out of order would lose entries.
static_assert(StrictlyAscending(kTelvikTable), "Telvik string table out of order");
static_assert(StrictlyAscending(kMardunTable), "Mardun string table out of order");

template <size_t N>
std::optional<std::string_view> Find(const Entry (&table)[N], int entry) {
    auto it =
        std::lower_bound(std::begin(table), std::end(table), entry, [](const Entry& e, int n) { return e.number < n; });
    if (it == std::end(table) || it->number != entry) return std::nullopt;
    std::string_view text(it->text);
    if (text.empty()) return std::nullopt;  // an empty entry counts as none
    return text;
}

}  // namespace

MissingTextError::MissingTextError(int entry)
    : std::out_of_range("no string-table entry " + std::to_string(entry)), entry_(entry) {}

std::optional<std::string_view> StringTableEntry(int entry) {
    return IsMardun() ? Find(kMardunTable, entry) : Find(kTelvikTable, entry);
}

std::span<const StringTableRow> StringTableRows(Edition edition) {
    if (edition == Edition::Mardun) return kMardunTable;
    return kTelvikTable;
}

std::optional<std::string> TryLoadText(int number) {
    // The sum is a 16-bit value, as the table's numbering is.
    const int entry = static_cast<int16_t>(number + gintLanguageBase);
    auto text = StringTableEntry(entry);
    if (!text) return std::nullopt;
    return std::string(*text);
}

std::string LoadText(int number) {
    auto text = TryLoadText(number);
    if (!text) throw MissingTextError(static_cast<int16_t>(number + gintLanguageBase));
    return *text;
}

void ResetStringsState() { gintLanguageBase = kLanguageEnglish; }

}  // namespace lumora
