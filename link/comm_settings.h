// The communication settings that Config.ini stores and every device exchange reads: one
// value, held in gCommSettings. The system's names of its parts refer into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/transport.h"

namespace lumora {

inline constexpr int kPortEthernet = 1000;
inline constexpr int kPortUsbFlag = 0x8000;  // bit 15: the USB cable, COM number in the low bits

// The baud rates of the Comm Port Settings list and of the device's settings register, by index.
inline constexpr uint32_t kBaudRates[] = {9600, 4800, 2400, 1200};
inline constexpr uint8_t kBaudRateCount = 4;

struct CommSettings {
    int32_t portSelection = 0;   // 0 none, 1..255 a COM port, 1000 Ethernet, bit 15 USB cable
    int32_t ethernetPort = 502;  // TCP port of the device
    std::string ipAddress;       // dotted decimal; empty or "1.1.1.1": none
    uint8_t modbusId = 254;      // 1..247; 254 until set
    // The baud rate's entry in the list (0..3; Config.ini may hold up to 5). The program sets
    // it together with line.baudRate; Config.ini stores both.
    uint8_t baudIndex = 0;
    SerialLine line;  // baud rate, parity, 8 data bits, stop bits
    bool operator==(const CommSettings&) const = default;
};

extern CommSettings gCommSettings;

// The parts of gCommSettings by their system names.
inline int32_t& gintPortSelection = gCommSettings.portSelection;
inline int32_t& glngEthernetPort = gCommSettings.ethernetPort;
inline std::string& gstrIpAddress = gCommSettings.ipAddress;
inline uint8_t& gbytModbusId = gCommSettings.modbusId;

extern bool gblnEthernet;         // the link is TCP (not stored in Config.ini)
extern int16_t gintCommAbort[2];  // 0: abort request; 1: reply time-out

// The texts the windows and Config.ini show for a setting: "NONE", "EVEN", "ODD"; "9600";
// "1", "2".
std::string_view ParityText(SerialParity parity);
std::string BaudRateText(uint32_t baudRate);
std::string StopBitsText(uint8_t stopBits);
// The parity of a parity index (0 none, 1 even, 2 odd); any other index gives none.
SerialParity ParityOfIndex(unsigned index);
// The stop bits of a stop-bit index (0 one, 1 two); any other index gives one.
uint8_t StopBitsOfIndex(unsigned index);
inline uint8_t StopBitIndex(uint8_t stopBits) { return stopBits == 2 ? 1 : 0; }
// Takes the list entries of the Comm Port Settings dialog (and of the device's settings
// registers): baud index (its rate too, when in the list), parity index and stop-bit index.
void SetSerialChoice(CommSettings& settings, unsigned baudIndex, unsigned parityIndex, unsigned stopIndex);

}  // namespace lumora
