// Writes the Config.ini that the program ships beside its executables: the file as the
// program itself writes it for the default settings.
#include "shell/config_ini.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path of Config.ini>\n", argv[0]);
        return 2;
    }
    const std::string text = lumora::DefaultConfigIniText();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
