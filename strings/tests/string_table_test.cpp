/*
 * Checks the compiled-in string tables and their look-up for the edition each case runs under.
 * Some cases go through LoadText and TryLoadText, which add the global language base to a message
 * number; others read raw entries or walk all rows of the table. The base is shared state: cases
 * set it freely, and the fixture puts English back afterwards. A UTF-8 checker written here is
 * itself tested first and then applied to every row.
 */
#include "strings/string_table.h"

#include "editions/series.h"
#include "model/tests/edition_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace lumora {
namespace {

// The order matters: SampleRowsInAllFourLanguages uses one index for this array and for the text
// columns of its rows.
constexpr int16_t kBases[] = {kLanguageEnglish, kLanguagePortuguese, kLanguagePolish, kLanguageSpanish};

// Restores the language and edition that a case changed.
class StringTableTest : public testing::EditionTest {
protected:
    // The language base is a global, so a case that left Polish set would change what the next
    // case reads.
    void TearDown() override {
        gintLanguageBase = kLanguageEnglish;
        EditionTest::TearDown();
    }
    // The base stays set after the call, so later LoadText calls in the same case use that
    // language until it is changed again.
    static std::string In(int16_t base, int number) {
        gintLanguageBase = base;
        return LoadText(number);
    }
};

// A strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        // The cast keeps bytes from 0x80 up positive; where char is signed, 0xC3 would be negative
        // and pass the ASCII test below.
        const auto c = static_cast<unsigned char>(s[i]);
        int len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The high bits of the lead byte give the sequence length, and its remaining bits start
        // the code point: 0xC3 gives length 2 and the value 3. A lone continuation byte matches no
        // pattern and is refused.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else
            return false;
        // This comes before the loop reads ahead: "\xC3" at the end of a text claims 2 bytes where
        // 1 is left.
        if (i + len > s.size()) return false;
        for (int k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            // A continuation byte has the form 10xxxxxx and adds six bits to the code point.
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Indexed by length, the smallest code point that needs that many bytes. The bytes C0 AF
        // decode to 0x2F, below 0x80, so they are overlong; ED A0 80 decodes to 0xD800, the first
        // surrogate.
        const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

// EveryRowIsCleanOrderedAndInItsBlock relies on this helper, so each kind of refusal is tried
// here. In the Latin-1 sample, E9 announces three bytes but the "t" after it is no continuation
// byte.
TEST(Utf8Check, RejectsBrokenSequences) {
    EXPECT_TRUE(IsValidUtf8("Zakończ … ąćęłńśźżŁŚ"));
    EXPECT_FALSE(IsValidUtf8("\xC3"));          // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(IsValidUtf8("\xE9t\xE9"));     // Latin-1, not UTF-8
}

TEST_P(StringTableTest, SampleRowsInAllFourLanguages) {
    struct Row {
        int number;
        const char* text[4];
    };
    const Row rows[] = {
        {101, {"&File", "&Arquivo", "Plik", "&Archivo"}},
        {114, {"E&xit", "Sa&ir", "Zakoncz", "Ce&rrar"}},
        {4040, {"Comments", "Comentários", "Komentarze", "Comentarios"}},
        {4085, {"Ca&ncel", "Cancelar", "Anuluj", "&Cancelar"}},
        {4213,
         {"Please restart the application to reflect the language change.",
          "Por favor reinicie a aplicaçao para atualizar a mudança do idioma.",
          "Proszę uruchom ponownie aplikację w celu zmiany języka.",
          "Reinicie la aplicación para reflejar el cambio de idioma."}},
    };
    for (const auto& row : rows)
        for (int lang = 0; lang < 4; ++lang)
            EXPECT_EQ(In(kBases[lang], row.number), row.text[lang]) << row.number << " base " << kBases[lang];
}

TEST_P(StringTableTest, LookupAddsTheCurrentBase) {
    gintLanguageBase = kLanguageSpanish;
    // Under the Spanish base this reads entry 263 + 2700 = 2963.
    EXPECT_EQ(LoadText(263), "&English");
    EXPECT_EQ(LoadText(4191), "Main Unit");
    // The lookup is entry (number + base): asking for 4040 + 900 under English is the Portuguese text.
    gintLanguageBase = kLanguageEnglish;
    EXPECT_EQ(LoadText(4940), "Comentários");
    // StringTableEntry takes the finished entry number and ignores the current base: 4040 + 1800 =
    // 5840 is Polish even though English is set.
    EXPECT_EQ(*StringTableEntry(4040 + kLanguagePolish), "Komentarze");
    // The language is read at every lookup, nothing is cached.
    EXPECT_EQ(In(kLanguagePolish, 4040), "Komentarze");
    EXPECT_EQ(In(kLanguageEnglish, 4040), "Comments");
}

TEST_P(StringTableTest, EnglishTextsKeepTheirOwnSpacing) {
    // Double and trailing blanks belong to the stored texts. The comparison is exact, so tidying a
    // row in the table fails here.
    EXPECT_EQ(In(0, 243), "&About  Lumora");
    EXPECT_EQ(In(0, 4210), "Do you want to end simulation before exit? ");
    EXPECT_EQ(In(0, 4294), "String Length  is more than Characters available");
    EXPECT_EQ(In(0, 4242), "Please select \"From\" Weekday");
    EXPECT_EQ(In(0, 311), "February ");
    EXPECT_EQ(In(0, 4226), "Unable to open file.");
}

TEST_P(StringTableTest, MissingEntryThrows) {
    gintLanguageBase = kLanguageEnglish;
    // The numbers lie before the first entry, in gaps, and just outside the ranges: 3999 is one
    // below the upper range and 4326 one past its Telvik end. The throwing and the non-throwing
    // look-up must agree on each.
    for (int number : {0, 100, 250, 260, 280, 378, 3999, 4326, 9000}) {
        EXPECT_THROW(LoadText(number), MissingTextError) << number;
        EXPECT_FALSE(TryLoadText(number).has_value()) << number;
    }
    try {
        LoadText(280);
        FAIL() << "no exception";
    } catch (const MissingTextError& e) {
        // The exception carries the entry number, which is the message number plus the base; under
        // English the two are equal.
        EXPECT_EQ(e.entry(), 280);
    }
    // Portuguese has no entries 270 to 279 and none where English has none.
    gintLanguageBase = kLanguagePortuguese;
    // The same numbers are looked up 900 higher here, so 270 asks for entry 1170.
    for (int number : {250, 270, 275, 279, 280}) EXPECT_THROW(LoadText(number), MissingTextError) << number;
    gintLanguageBase = kLanguagePolish;
    for (int number : {250, 255, 260, 280}) EXPECT_THROW(LoadText(number), MissingTextError) << number;
}

TEST_P(StringTableTest, SumIsSixteenBit) {
    // A base that pushes the sum past 32767 wraps like the table's 16-bit numbering, and finds nothing.
    gintLanguageBase = 32000;
    EXPECT_THROW(LoadText(4040), MissingTextError);
    try {
        LoadText(4040);
    } catch (const MissingTextError& e) {
        EXPECT_EQ(e.entry(), static_cast<int16_t>(36040));
    }
}

TEST_P(StringTableTest, SpareEntriesHoldSpaces) {
    // Spanish holds spaces where English has no entry.
    for (int number : {250, 255, 260, 280})
        EXPECT_EQ(In(kLanguageSpanish, number).find_first_not_of(' '), std::string::npos);
    // Numbers in the ranges without a use are spaces in every language that has the entry.
    for (int16_t base : kBases) {
        const std::string spare = In(base, 4012);
        EXPECT_FALSE(spare.empty());
        EXPECT_LE(spare.size(), 2u);
        EXPECT_EQ(spare.find_first_not_of(' '), std::string::npos);
    }
    // Portuguese has no entry for 275, as MissingEntryThrows checks, while Spanish holds spaces
    // there.
    EXPECT_EQ(In(kLanguageSpanish, 275).find_first_not_of(' '), std::string::npos);
}

TEST_P(StringTableTest, EditionDifferences) {
    // The expected text has three meanings: nullptr for no entry, "" for an entry of spaces only,
    // and anything else for an exact match.
    struct Diff {
        int number;
        const char* telvik;  // nullptr: no entry
        const char* mardun;  // nullptr: no entry, "" spare
    };
    // One number can carry different messages in the two editions: 345 is a question in Telvik and
    // a language name in Mardun. Code that uses such a number has to know its edition.
    const Diff diffs[] = {
        {343, "&Analog", "Do you want to move the device in Run Mode ?"},
        {344, "&What's New?", "LCD"},
        {345, "Do you want to move the device in Run Mode?", "&Spanish"},
        {346, "LCD", nullptr},
        {347, "&Spanish", nullptr},
        {377, "8: 24 VAC/DC", nullptr},
        {4110, "RA-KM10", "RA-KM9"},
        {4111, "RB-KM10", "RB-KM9"},
        {4279, "If device is in  run mode, the requested operation will move the device out from the Run Mode.",
         "If device is in a run mode,the requested operation will move the device out from the Run Mode."},
        {4309, "Enable: Active", "Unable to insert a data on present data."},
        {4310, "Enable: Not Active", "RA-KM9X"},
        {4311, "Enable: Unconnected", "RB-KM9X"},
        {4312, "Reset All: Active", nullptr},
        {4323, "Unable to insert a data on present data.", nullptr},
        {4325, "RB-KM10X", nullptr},
        {111, "DST Start Date and DST End Date can not be same.", ""},
        {269, "USB Cable Drivers Installation &Video", ""},
        {4226, "Unable to open file.", "Unable to open file."},
    };
    const char* expected_raw[2];
    for (const auto& d : diffs) {
        expected_raw[0] = d.telvik;
        expected_raw[1] = d.mardun;
        const char* expected = expected_raw[telvik() ? 0 : 1];
        gintLanguageBase = kLanguageEnglish;
        auto text = TryLoadText(d.number);
        if (expected == nullptr) {
            EXPECT_FALSE(text.has_value()) << d.number;
            // Beyond the edition's range no language has the entry.
            for (int16_t base : kBases) EXPECT_FALSE(StringTableEntry(d.number + base).has_value()) << d.number;
        } else if (*expected == '\0') {
            // This must be an ASSERT, because the next line dereferences the optional.
            ASSERT_TRUE(text.has_value()) << d.number;
            EXPECT_EQ(text->find_first_not_of(' '), std::string::npos) << d.number;
        } else {
            EXPECT_EQ(text.value_or("<none>"), expected) << d.number;
        }
    }
    // The file-type message names three types in the Telvik English text only.
    const std::string wrong_type = In(kLanguageEnglish, 4302);
    // Comparing with telvik() checks both ways: the extension must be in the Telvik text and must
    // not be in the Mardun one.
    EXPECT_EQ(wrong_type.find(".LX4") != std::string::npos, telvik());
    for (int16_t base : {kLanguagePortuguese, kLanguagePolish, kLanguageSpanish})
        EXPECT_EQ(In(base, 4302).find(".LX4"), std::string::npos);
}

TEST_P(StringTableTest, RangesOfEachEdition) {
    // Each language has two ranges, from 101 and from 4000, whose ends depend on the edition. The
    // bases are 900 apart and the longest range has 326 numbers, so one past an end falls in a gap
    // and not in the next language.
    const int last_low = telvik() ? 377 : 345;
    const int last_high = telvik() ? 4325 : 4311;
    for (int16_t base : kBases) {
        EXPECT_TRUE(StringTableEntry(101 + base).has_value());
        EXPECT_TRUE(StringTableEntry(4000 + base).has_value());
        EXPECT_TRUE(StringTableEntry(last_high + base).has_value());
        EXPECT_FALSE(StringTableEntry(last_high + 1 + base).has_value());
        EXPECT_TRUE(StringTableEntry(last_low + base).has_value());
        EXPECT_FALSE(StringTableEntry(last_low + 1 + base).has_value());
        EXPECT_FALSE(StringTableEntry(100 + base).has_value());
    }
}

TEST_P(StringTableTest, EveryRowIsCleanOrderedAndInItsBlock) {
    const auto rows = StringTableRows(GetParam());
    // Without rows the loop below would pass without checking anything.
    ASSERT_FALSE(rows.empty());
    const int last_low = telvik() ? 377 : 345;
    const int last_high = telvik() ? 4325 : 4311;
    std::set<int> english;
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        if (i > 0) {
            EXPECT_LT(rows[i - 1].number, row.number) << "after " << rows[i - 1].number;
        }
        const std::string_view text(row.text);
        // The look-up treats an empty text as no entry, so an empty row could never be shown; a
        // spare row has to hold a space.
        EXPECT_FALSE(text.empty()) << row.number;
        EXPECT_TRUE(IsValidUtf8(text)) << row.number;
        EXPECT_EQ(text.find_first_of("\r\n\t"), std::string_view::npos) << row.number;
        EXPECT_LE(text.size(), 400u) << row.number;
        // Each entry lies in one language block, inside the edition's ranges.
        const int first = row.number < 4000 ? 101 : 4000;
        // The whole-number division finds the language block: row 5840 gives (5840 - 4000) / 900 =
        // 2, so base 1800 and message number 4040. The lower range ends at 377 + 2700 = 3077 at
        // most, so 4000 separates the two ranges in every language.
        const int base = (row.number - first) / 900 * 900;
        const int n = row.number - base;
        EXPECT_TRUE((n >= 101 && n <= last_low) || (n >= 4000 && n <= last_high)) << row.number;
        if (base == 0) english.insert(n);
    }
    EXPECT_EQ(english.count(250), 0u);
    EXPECT_EQ(english.count(4000), 1u);
}

TEST_P(StringTableTest, UsedTextsAreTranslated) {
    // A used number has a text in every language, and no language holds spaces where English has words.
    const auto rows = StringTableRows(GetParam());
    int used = 0;
    for (const auto& row : rows) {
        // Only English rows pass these two tests: those below 900 and those from 4000 to 4899. The
        // other languages are reached from them by adding a base.
        if (row.number >= 900 && row.number < 4000) continue;
        if (row.number >= 4900) continue;
        const std::string_view en(row.text);
        // Spare English rows hold only spaces and ask for no translation.
        if (en.find_first_not_of(' ') == std::string_view::npos) continue;
        ++used;
        for (int16_t base : {kLanguagePortuguese, kLanguagePolish, kLanguageSpanish}) {
            auto other = StringTableEntry(row.number + base);
            ASSERT_TRUE(other.has_value()) << row.number << " base " << base;
            EXPECT_NE(other->find_first_not_of(' '), std::string_view::npos) << row.number << " base " << base;
        }
    }
    // A least count makes sure that the filters above did not skip nearly the whole table.
    EXPECT_GT(used, telvik() ? 400 : 350);
}

TEST_P(StringTableTest, PolishUsesItsOwnLetters) {
    // Polish texts are real Unicode: at least some carry letters outside Latin-1.
    int with_polish_letters = 0;
    for (const auto& row : StringTableRows(GetParam())) {
        const std::string_view text(row.text);
        // These are the Polish ranges: 101 to 377 and 4000 to 4325, each raised by 1800. The
        // Mardun ranges end earlier, and Spanish begins only at 2801 and 6700, so the same limits
        // serve both editions.
        if (row.number < 1901 || (row.number > 2177 && row.number < 5800) || row.number > 6125) continue;
        for (const char* letter : {"ą", "ć", "ę", "ł", "ń", "ś", "ź", "ż", "Ł", "Ś"})
            if (text.find(letter) != std::string_view::npos) {
                // A row counts once, however many of the letters it holds.
                ++with_polish_letters;
                break;
            }
    }
    EXPECT_GT(with_polish_letters, 50);
}

// The suite is instantiated per edition, and telvik() and GetParam() above select the expectations
// that belong to each one.
INSTANTIATE_EDITIONS(StringTableTest);

}  // namespace
}  // namespace lumora
