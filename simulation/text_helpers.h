// Small text helpers of this subsystem: the messages built in the code in three languages,
// and string-table texts with the English text the system quotes when an entry is missing.
#pragma once

#include <string>

namespace lumora {

// The message for the current language base: 900 Portuguese, 2700 Spanish, else English.
std::string Lang3(const char* english, const char* portuguese, const char* spanish);
// Text `number` of the string table in the current language; `english` when it has no entry.
std::string TableText(int number, const char* english);
// A number in decimal without leading zeros.
std::string Num(long value);

}  // namespace lumora
