// Config.ini is edited by hand: any text read as Config.ini leaves every setting in its range,
// and the file written from those settings reads back to the same numbers without a problem.
#include "editions/series.h"
#include "link/comm_settings.h"
#include "model/program_image.h"
#include "shell/config_ini.h"
#include "strings/string_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct Numbers {
    int32_t port, ethernetPort;
    bool bigEndian;
    uint8_t modbusId, languageDlg, baud;
    lumora::SerialLine line;
    int16_t language, usbDriver;
    bool operator==(const Numbers&) const = default;
};

Numbers Current() {
    using namespace lumora;
    return {gintPortSelection,       glngEthernetPort,   gblnBigEndian,    gbytModbusId,     gbytLanguageDlg,
            gCommSettings.baudIndex, gCommSettings.line, gintLanguageBase, gintUsbDriverFlag};
}

void CheckRanges() {
    using namespace lumora;
    const int16_t l = gintLanguageBase;
    if (l != kLanguageEnglish && l != kLanguagePortuguese && l != kLanguagePolish && l != kLanguageSpanish)
        __builtin_trap();
    if (gbytModbusId == 0) __builtin_trap();
    if (IsMardun() && gbytModbusId > 247 && gbytModbusId != 254) __builtin_trap();
    const SerialLine& line = gCommSettings.line;
    if (gCommSettings.baudIndex >= 6 || static_cast<int>(line.parity) >= 3) __builtin_trap();
    if (line.baudRate == 0 || line.dataBits != 8 || (line.stopBits != 1 && line.stopBits != 2)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lumora;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SelectEdition(size % 2 ? Edition::Telvik : Edition::Mardun);
    // Config.ini is read once, at start-up: each input starts from the settings of a program
    // just started, so that an input found here fails again on its own.
    gCommSettings = CommSettings{};
    gintUsbDriverFlag = 0;
    SetConfigDefaults();
    std::string problems;
    ReadConfigText(text, problems);
    CheckRanges();
    // A value written as text is read back through the same key search; one that holds ":="
    // can stand for another key, so only then may the numbers differ.
    if (gstrIpAddress.find(":=") != std::string::npos) return 0;
    Numbers before = Current();
    // The Mardun reader lowers an ID above 247, the unset 254 of the defaults too.
    if (IsMardun() && before.modbusId > 247) before.modbusId = 247;
    const std::string written = ConfigIniText();
    SetConfigDefaults();
    std::string again;
    ReadConfigText(written, again);
    if (!again.empty() || !(Current() == before)) __builtin_trap();
    return 0;
}
