/*
 * Holds the communication settings and turns the list indexes of the settings dialog into serial
 * line values, with unknown indexes falling back to no parity and one stop bit.
 */
#include "link/comm_settings.h"

namespace lumora {

CommSettings gCommSettings;
bool gblnEthernet = false;
int16_t gintCommAbort[2] = {0, 0};

std::string_view ParityText(SerialParity parity) {
    switch (parity) {
        case SerialParity::Even:
            return "EVEN";
        case SerialParity::Odd:
            return "ODD";
        case SerialParity::None:
            break;
    }
    return "NONE";
}

std::string BaudRateText(uint32_t baudRate) { return std::to_string(baudRate); }

std::string StopBitsText(uint8_t stopBits) { return std::to_string(stopBits); }

SerialParity ParityOfIndex(unsigned index) {
    return index == 1 ? SerialParity::Even : index == 2 ? SerialParity::Odd : SerialParity::None;
}

uint8_t StopBitsOfIndex(unsigned index) { return index == 1 ? 2 : 1; }

void SetSerialChoice(CommSettings& settings, unsigned baudIndex, unsigned parityIndex, unsigned stopIndex) {
    settings.baudIndex = static_cast<uint8_t>(baudIndex);
    // An index outside the list is still stored, but the rate stays as it was: 2 sets 2400, while
    // 5 leaves the old baudRate beside baudIndex 5.
    if (baudIndex < kBaudRateCount) settings.line.baudRate = kBaudRates[baudIndex];
    settings.line.parity = ParityOfIndex(parityIndex);
    settings.line.dataBits = 8;
    settings.line.stopBits = StopBitsOfIndex(stopIndex);
}

}  // namespace lumora
