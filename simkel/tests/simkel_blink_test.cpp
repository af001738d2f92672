// The cursor's blink on a block screen of a running program: the live fields are redrawn
// on every pass, and the blink puts back what the redraw wrote under the cursor.
#include <algorithm>

#include "simkel/tests/simkel_fixture.h"

using namespace simkel_test;

namespace {
struct BlinkCase {
    const char* name;
    uint8_t kind;  // kT or kC
};

class BlinkTest : public SimkelTest, public ::testing::WithParamInterface<BlinkCase> {
protected:
    // The glyphs of one cell sampled every 100 ms over four blink periods (4.8 s).
    std::vector<uint16_t> Samples(int cell) {
        std::vector<uint16_t> out;
        for (int i = 0; i < 48; ++i) {
            Advance(100);
            out.push_back(Screen()[static_cast<size_t>(cell)]);
        }
        return out;
    }
    // The one cell that holds the block cursor within 1.2 s, or -1.
    int CursorCell() {
        for (int i = 0; i < 24; ++i) {
            auto s = Screen();
            auto it = std::find(s.begin(), s.end(), 0);
            if (it != s.end() && std::count(s.begin(), s.end(), 0) == 1) return static_cast<int>(it - s.begin());
            Advance(50);
        }
        return -1;
    }
};

TEST_P(BlinkTest, TheCursorCellAlternatesWithItsGlyphWhileTheBlockRuns) {
    const BlinkCase& c = GetParam();
    Program p;
    p.Rung(0, {{kI, 1}}, 0, c.kind, 1);
    p.Timer(1, 0, 50);
    p.Counter(1, 40);
    if (c.kind == kC) p.area[3000] = 0;  // only the counter is used
    Start(p, 0);
    Keys({kDown, kOk, kOk, kEsc, kDown, kDown, kOk});  // run, run menu, PAR RUN
    const uint16_t letter = c.kind == kT ? 'T' : 'C';
    In(1);  // the timer runs, the counter counts its first pulse
    const int first = CursorCell();
    ASSERT_GE(first, 0);
    auto s = Samples(first);
    EXPECT_EQ(std::count(s.begin(), s.end(), 0), 24) << "shown for 600 ms of every 1200";
    EXPECT_EQ(std::count(s.begin(), s.end(), letter), 24) << "hidden: the block's letter is back";
    // The cursor moves on; the field it left keeps its glyph, the new one blinks with its own.
    Key(kZ3);
    Key(kZ3);
    const int second = CursorCell();
    ASSERT_GE(second, 0);
    ASSERT_NE(second, first);
    auto left = Samples(first);
    EXPECT_EQ(std::count(left.begin(), left.end(), letter), 48);
    auto s2 = Samples(second);
    EXPECT_EQ(std::count(s2.begin(), s2.end(), 0), 24);
    const uint16_t own = *std::find_if(s2.begin(), s2.end(), [](uint16_t g) { return g != 0; });
    EXPECT_TRUE(own >= '0' && own <= '9') << "a digit of the preset, not a cursor glyph: " << own;
    EXPECT_EQ(std::count(s2.begin(), s2.end(), own), 24);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlinkTest, ::testing::Values(BlinkCase{"Timer", kT}, BlinkCase{"Counter", kC}),
                         [](const ::testing::TestParamInfo<BlinkCase>& i) { return std::string(i.param.name); });
}  // namespace
