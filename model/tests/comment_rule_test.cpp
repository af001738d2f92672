// The comment rule: what each kind of comment box may hold, how its characters are counted
// (a line break two, as the project file holds it), what a stored comment keeps, and where a
// comment read from a file is cut.
#include "model/comment_rule.h"

#include <gtest/gtest.h>

#include <string>

namespace lumora {
namespace {

constexpr CommentKind E = CommentKind::Element;
constexpr CommentKind R = CommentKind::Rung;

// Repeats a piece of text rather than a single char, so that lines with their CR LF and multi-byte
// UTF-8 characters can be built up to a limit.
std::string Times(int n, const std::string& piece) {
    std::string s;
    for (int i = 0; i < n; ++i) s += piece;
    return s;
}

TEST(CommentRule, LengthsAndCounts) {
    EXPECT_EQ(CommentLength(E), kElementCommentLength);
    EXPECT_EQ(CommentLength(R), kRungCommentLength);
    // Some literals are split in two because a hex escape takes every hex digit after it: "\xFFa"
    // would be read as one escape, not as a byte and a letter.
    const struct {
        const char* text;
        int characters;
    } cases[] = {
        {"", 0},
        {"Pump 2", 6},
        {"a\r\nb", 4},          // CR LF: two
        {"a\nb", 4},            // a lone LF is a line break too
        {"a\rb", 4},            // and a lone CR
        {"\r\n\r\n", 4},        // two line breaks
        {"\xC3\x98-motor", 7},  // a character outside ASCII is one
        {"\xE2\x82\xAC 5", 3},  // the euro sign is one
        {"\xFF"
         "a",
         2},  // a stray byte is one
    };
    for (const auto& c : cases) EXPECT_EQ(CommentCharacters(c.text), c.characters) << c.text;
}

TEST(CommentRule, KeyFilters) {
    for (char32_t ch : {U'a', U'Z', U'0', U' ', U'.', U'-', U'"', U'\u00F6', U'\b'})
        EXPECT_TRUE(CommentKeyAccepted(E, ch)) << static_cast<int>(ch);
    for (char32_t ch : {U',', U'&'}) EXPECT_FALSE(CommentKeyAccepted(E, ch)) << static_cast<int>(ch);
    // The carriage return passes for a rung, whose comment may have several lines. The hyphen and
    // the letters outside ASCII, accepted for an element, are refused here.
    for (char32_t ch : {U'a', U'Z', U'9', U' ', U'.', U'\r', U'\b'})
        EXPECT_TRUE(CommentKeyAccepted(R, ch)) << static_cast<int>(ch);
    for (char32_t ch : {U',', U'-', U'&', U'\u00F6', U'_'})
        EXPECT_FALSE(CommentKeyAccepted(R, ch)) << static_cast<int>(ch);
}

TEST(CommentRule, WhatIsStoredForWhatABoxHolds) {
    // One character short of the limit, so that adding a two-byte letter lands exactly on it; this
    // fails if bytes are counted instead of characters.
    const std::string fortyNine(kElementCommentLength - 1, 'x');
    // Two short, just the room a CR LF needs. With one more letter the break no longer fits, and
    // the text ends there: the "b" after it is not moved up into the free place.
    const std::string rungLine(kRungCommentLength - 2, 'r');
    // `stored` is what the comment held before. Refused characters survive only as far as it
    // already has them: "a,,b" over a stored "a,b" keeps one comma. The longest rung case counts 5
    // * (98 + 2) + 100 = 600 characters.
    const struct {
        const char* name;
        CommentKind kind;
        std::string text;
        std::string stored;
        std::string clean;
    } cases[] = {
        {"plain element", E, "Pump 2", "", "Pump 2"},
        {"refused keys", E, "a,b&c", "", "abc"},
        {"kept where stored", E, "Hand, Auto & Test 2", "Hand, Auto & Test", "Hand, Auto & Test 2"},
        {"no more than stored", E, "a,,b", "a,b", "a,b"},
        {"no line break in an element", E, "start\r\nstop", "", "startstop"},
        {"no control character", E,
         "a\tb\x01"
         "c\x7F",
         "", "abc"},
        {"no C1 control", E,
         "a\xC2\x85"
         "b",
         "", "ab"},
        {"letters of the file", E, "Verz\xC3\xB6gerung \xE2\x82\xAC", "", "Verz\xC3\xB6gerung \xE2\x82\xAC"},
        {"not in the file", E,
         "Pompa \xC5\x82"
         "adna",
         "", "Pompa adna"},
        {"malformed byte", E,
         "a\xFF"
         "b",
         "", "ab"},
        {"element length", E, std::string(kElementCommentLength + 5, 'x'), "", std::string(kElementCommentLength, 'x')},
        {"element at length", E, fortyNine + "\xC3\x98", "", fortyNine + "\xC3\x98"},
        {"rung characters", R, "Pump 3, line-2.\nnext", "", "Pump 3 line2.\r\nnext"},
        {"rung keeps stored", R, "Pump 3, stage-2 more", "Pump 3, stage-2", "Pump 3, stage-2 more"},
        {"rung line breaks as CR LF", R, "a\rb\nc\r\nd", "", "a\r\nb\r\nc\r\nd"},
        {"rung length", R, std::string(kRungCommentLength + 1, 'a'), "", std::string(kRungCommentLength, 'a')},
        {"rung break at the end fits", R, rungLine + "\r\n", "", rungLine + "\r\n"},
        {"rung break past the end", R, rungLine + "a\r\nb", "", rungLine + "a"},
        {"rung lines to the length", R, Times(5, std::string(98, 'w') + "\r\n") + std::string(100, 'z'), "",
         Times(5, std::string(98, 'w') + "\r\n") + std::string(100, 'z')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CleanComment(c.kind, c.text, c.stored), c.clean);
        // A text is accepted exactly when cleaning leaves it unchanged, so a rung with a lone CR
        // is not accepted although only its line break would be rewritten.
        EXPECT_EQ(CommentAccepted(c.kind, c.text, c.stored), c.clean == c.text);
        EXPECT_LE(CommentCharacters(c.clean), CommentLength(c.kind));
        // What is stored is accepted again as it stands.
        EXPECT_TRUE(CommentAccepted(c.kind, c.clean, c.clean));
    }
}

TEST(CommentRule, AFileCommentIsCutToItsLengthNeverInsideALineBreak) {
    // One short of the limit: a single letter still fits, but a line break needs two places, so
    // the cut falls before the CR and never between CR and LF.
    const std::string line(kRungCommentLength - 1, 'a');
    const struct {
        const char* name;
        CommentKind kind;
        std::string text;
        std::string held;
    } cases[] = {
        {"short", E, "a, b & c", "a, b & c"},
        {"element", E, std::string(kElementCommentLength + 1, 'x'), std::string(kElementCommentLength, 'x')},
        {"rung at length", R, line + "b", line + "b"},
        {"rung break past the end", R, line + "\r\nb", line},
        {"rung over length", R, line + "bc", line + "b"},
        {"characters outside ASCII", E, Times(kElementCommentLength + 2, "\xC3\xB6"),
         Times(kElementCommentLength, "\xC3\xB6")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The function shortens its argument in place and returns whether it cut anything, so each
        // case works on a copy. It only cuts: the comma and ampersand that the key filter refuses
        // stay in a comment from a file.
        std::string text = c.text;
        EXPECT_EQ(HoldCommentToLength(c.kind, text), c.held != c.text);
        EXPECT_EQ(text, c.held);
    }
}

}  // namespace
}  // namespace lumora
