// Windows code page 1252, the single-byte character set of project files.
//
// Text is UTF-8 in memory and one byte per character in files. Every one of the 256 bytes
// has a character: 0x00-0x7F and 0xA0-0xFF are the Latin-1 characters of the same number,
// 0x80-0x9F the code page's own punctuation and letters (0x80 the euro sign, 0x8A "Š",
// 0x9C "œ", ...), and the five bytes that the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stand for the control characters U+0081 etc., so that any byte string
// decodes and encodes back to itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumora {

// The character (Unicode code point) of a 1252 byte.
char32_t Cp1252ToUnicode(uint8_t byte);
// The 1252 byte of a character; false when the code page has no byte for it.
bool UnicodeToCp1252(char32_t ch, uint8_t& byte);

// 1252 bytes -> UTF-8. Never fails.
std::string Cp1252ToUtf8(std::string_view bytes);
// Decodes the UTF-8 sequence at text[i] into ch and advances i past it. False (i advanced by
// one byte) for a malformed, overlong, surrogate or out-of-range sequence.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& ch);

// UTF-8 -> 1252 bytes. A character without a 1252 form, and each byte of a malformed
// UTF-8 sequence, becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);

}  // namespace lumora
