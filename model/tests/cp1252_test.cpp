#include "model/cp1252.h"

#include <gtest/gtest.h>

using namespace lumora;

TEST(Cp1252, EveryByteDecodesAndEncodesBackToItself) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, HighBytesAreTheCodePagesOwnCharacters) {
    struct Case {
        uint8_t byte;
        const char* utf8;
    } cases[] = {
        {0x80, "\u20AC"},
        {0x8A, "\u0160"},
        {0x8C, "\u0152"},
        {0x92, "\u2019"},
        {0x93, "\u201C"},
        {0x96, "\u2013"},
        {0x99, "\u2122"},
        {0x9C, "\u0153"},
        {0x9F, "\u0178"},
        {0xA0, "\u00A0"},
        {0xE9, "\u00E9"},
        {0xF3, "\u00F3"},
        {0xD3, "\u00D3"},
        {0xFF, "\u00FF"},
        // Bytes the code page leaves undefined stand for the C1 control of the same number.
        {0x81, "\u0081"},
        {0x8D, "\u008D"},
        {0x8F, "\u008F"},
        {0x90, "\u0090"},
        {0x9D, "\u009D"},
    };
    for (const auto& c : cases) {
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(Cp1252ToUtf8(byte), c.utf8) << std::hex << int(c.byte);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), byte) << std::hex << int(c.byte);
    }
}

TEST(Cp1252, CharactersWithoutAFormBecomeQuestionMarks) {
    // Polish letters other than o-acute are not in the code page.
    EXPECT_EQ(Utf8ToCp1252("\u0142\u00F3d\u017A"),
              "?\xF3"
              "d?");
    EXPECT_EQ(Utf8ToCp1252("\u4E2D\U0001F600x"), "??x");
    // C1 controls that the code page uses for its own characters have no form either.
    EXPECT_EQ(Utf8ToCp1252("\u0080\u0085"), "??");
}

TEST(Cp1252, MalformedUtf8BecomesQuestionMarks) {
    EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");               // cut sequence
    EXPECT_EQ(Utf8ToCp1252("\xC3(b"), "?(b");             // bad continuation
    EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "??");            // overlong "/"
    EXPECT_EQ(Utf8ToCp1252("\xED\xA0\x80"), "???");       // surrogate
    EXPECT_EQ(Utf8ToCp1252("\xF4\x90\x80\x80"), "????");  // beyond U+10FFFF
    EXPECT_EQ(Utf8ToCp1252("\xFF"), "?");
}
