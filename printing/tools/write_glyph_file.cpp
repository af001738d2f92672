// Writes the glyph file of Program In Short ("pascii2.txt") to the path given.
#include "printing/glyphs.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path of pascii2.txt>\n", argv[0]);
        return 2;
    }
    if (!lumora::WriteGlyphFile(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
