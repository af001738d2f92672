// Pictures of the simulated LCD after a few key presses, written as PNG files into the
// build folder so that a person can look at them.
#include <array>

#include "simkel/tests/simkel_fixture.h"

using namespace simkel_test;

namespace {
// A tiny PNG writer: RGB rows in stored (uncompressed) deflate blocks.
uint32_t Crc(const uint8_t* p, size_t n, uint32_t c = 0xFFFFFFFFu) {
    // The table is built on the first call and then reused. The function returns the running CRC
    // without the final inversion, which Chunk applies.
    static std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t v = i;
            for (int k = 0; k < 8; ++k) v = v & 1 ? 0xEDB88320u ^ (v >> 1) : v >> 1;
            t[i] = v;
        }
        return t;
    }();
    for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c;
}

void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length field counts the data alone, while the CRC covers the type and the data. The type
// must have at least four characters.
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    Be32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Be32(png, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

std::vector<uint8_t> Png(const std::vector<uint32_t>& argb, int w, int h, int scale) {
    const int W = w * scale, H = h * scale;
    std::vector<uint8_t> raw;
    for (int y = 0; y < H; ++y) {
        // Each PNG row starts with a filter byte; 0 means the pixels follow unfiltered. A row
        // therefore takes 1 + 3 * W bytes.
        raw.push_back(0);
        for (int x = 0; x < W; ++x) {
            uint32_t p = argb[static_cast<size_t>((y / scale) * w + x / scale)];
            raw.push_back(static_cast<uint8_t>(p >> 16));
            raw.push_back(static_cast<uint8_t>(p >> 8));
            raw.push_back(static_cast<uint8_t>(p));
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block has a 16-bit length, so it holds at most 65535 bytes. The 680 x 340 picture
    // gives 693940 raw bytes, hence ten full blocks and a last one of 38590 that carries the final
    // flag. Empty input still gets one empty final block, and the break ends the loop.
    for (size_t off = 0; off < raw.size() || raw.empty(); off += 65535) {
        size_t n = std::min<size_t>(65535, raw.size() - off);
        z.push_back(off + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(off), raw.begin() + static_cast<long>(off + n));
        if (raw.empty()) break;
    }
    // Adler-32 is taken over the raw rows, not over the blocks with their headers, and goes behind
    // the last block in big-endian order.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Be32(z, (b << 16) | a);
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Be32(ihdr, static_cast<uint32_t>(W));
    Be32(ihdr, static_cast<uint32_t>(H));
    // Eight bits per channel and colour type 2 (RGB), matching the three bytes written per pixel;
    // the zeros select the standard compression and filter methods and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(png, "IHDR", ihdr);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}
}  // namespace

class PictureTest : public SimkelTest {
protected:
    void Save(const char* name) {
        Passes(12);  // one full refresh of the LCD
        // The display area of the surface: x 0..170, y 110..195.
        const int x0 = 0, y0 = 110, w = 170, h = 85;
        std::vector<uint32_t> crop;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) crop.push_back(Pixel(x, y));
        auto png = Png(crop, w, h, 4);
        std::string out = std::string(SIMKEL_TEST_OUTPUT_DIR) + "/" + name;
        WriteFile(out, png);
        auto back = ReadFile(out);
        // A failed ASSERT leaves only Save, not the calling test, but it keeps back[1] from being
        // read in a file of the wrong size.
        ASSERT_EQ(back.size(), png.size());
        EXPECT_EQ(back[1], 'P');
        EXPECT_GT(std::count(crop.begin(), crop.end(), 0xFF000000u), 200) << "dots were drawn";
    }
};

TEST_F(PictureTest, TimerScreenAndLadderEditor) {
    Program p;
    p.Rung(0, {{kI, 1}, {kINc, 2}}, 0, kT, 3);
    p.Rung(1, {{kT, 3}}, 0, kQ, 1);
    p.Timer(3, 0, 125);
    Start(p, 0);
    Save("simkel_main.png");
    Keys({kDown, kDown, kOk});  // PARAMETERS: the timer screen
    Save("simkel_timer.png");
    // ESC opens the edit menu, where two steps down reach EXIT. MAIN then highlights PARAMETERS,
    // so two steps up lead to PROGRAM.
    Keys({kEsc, kDown, kDown, kOk, kUp, kUp, kOk, kOk, kDown});  // EXIT, PROGRAM > EDIT, rung 2
    Advance(700);                                                // let the cursor blink show
    Save("simkel_ladder.png");
}
