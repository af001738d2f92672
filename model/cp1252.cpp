/*
 * Converts between UTF-8 and the single-byte code page, using one 32-entry table for bytes 0x80 to
 * 0x9F and plain number equality for the rest. The string converters copy ASCII runs whole and
 * pass only other characters through the per-character functions. DecodeUtf8 moves its index
 * forward on failure too, and loops over a text depend on that to end.
 */
#include "model/cp1252.h"

namespace lumora {

namespace {

// Characters of bytes 0x80 to 0x9F; the undefined bytes stand for the C1 control of the same number.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The euro sign 0x20AC takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        // Every character of the code page lies in the basic plane.
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

}  // namespace

// The caller must pass i below text.size(), as the first byte is read unchecked.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& ch) {
    const auto b0 = static_cast<uint8_t>(text[i]);
    if (b0 < 0x80) {
        ch = b0;
        ++i;
        return true;
    }
    int extra;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, ch = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, ch = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, ch = b0 & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte or a lead of 0xF8 and up. Skipping one byte lets decoding
        // resume at the next valid lead.
        ++i;
        return false;
    }
    // The last byte needed is at i + extra, so a sequence cut off by the end of the text fails
    // before it is read.
    if (i + extra >= text.size()) {
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<uint8_t>(text[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        ch = (ch << 6) | (b & 0x3F);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 a two-byte sequence
    // must reach.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += extra + 1;
    return true;
}

char32_t Cp1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

bool UnicodeToCp1252(char32_t ch, uint8_t& byte) {
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
        byte = static_cast<uint8_t>(ch);
        return true;
    }
    // U+0081 is in the table and maps to byte 0x81, but U+0080 is not, as that byte is the euro
    // sign.
    for (int k = 0; k < 32; ++k) {
        if (kHighControls[k] == ch) {
            byte = static_cast<uint8_t>(0x80 + k);
            return true;
        }
    }
    return false;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    size_t run = 0;  // start of the ASCII bytes not yet copied
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) continue;
        out.append(bytes, run, i - run);
        AppendUtf8(out, Cp1252ToUnicode(b));
        run = i + 1;
    }
    // Copies the ASCII tail. After a final non-ASCII byte run equals the size, and the append adds
    // nothing.
    out.append(bytes, run, std::string_view::npos);
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        size_t ascii = i;
        while (ascii < utf8.size() && static_cast<uint8_t>(utf8[ascii]) < 0x80) ++ascii;
        if (ascii > i) {
            out.append(utf8, i, ascii - i);
            i = ascii;
            continue;
        }
        char32_t ch;
        uint8_t byte;
        // A well-formed character without a 1252 byte has been passed whole, so it gives one "?"
        // whatever its length.
        if (DecodeUtf8(utf8, i, ch) && UnicodeToCp1252(ch, byte)) {
            out.push_back(static_cast<char>(byte));
        } else {
            out.push_back('?');
        }
    }
    return out;
}

}  // namespace lumora
