// The communication settings that Config.ini stores and every device exchange reads.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

inline constexpr int kPortEthernet = 1000;
inline constexpr int kPortUsbFlag = 0x8000;  // bit 15: the USB cable, COM number in the low bits

extern bool gblnEthernet;          // the link is TCP
extern int32_t gintPortSelection;  // 0 none, 1..255 a COM port, 1000 Ethernet, bit 15 USB cable
extern int32_t glngEthernetPort;   // TCP port of the device
extern std::string gstrIpAddress;
extern uint8_t gbytModbusId;  // 1..247; 254 until set
extern uint8_t gbytBaudIndex;
extern std::string gstrBaudRate;  // "9600"
extern uint8_t gbytParityIndex;
extern std::string gstrParity;  // "None", "Even", "Odd"
extern uint8_t gbytStopIndex;
extern std::string gstrStopBits;  // "1", "2"
extern int16_t gintCommAbort[2];  // 0: abort request; 1: reply time-out

}  // namespace lumora
