// Modbus RTU frames: the table-driven CRC-16/MODBUS and the small rules of the frame level
// (end-of-frame gap by baud rate, the serial settings text).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

// The two CRC tables of the table-driven Modbus CRC: gvarCrcHi(i) is the low byte and
// gvarCrcLo(i) the high byte of the CRC-16 (0xA001, initial 0) of the single byte i.
extern std::array<uint8_t, 256> gvarCrcHi;
extern std::array<uint8_t, 256> gvarCrcLo;

// Fills both tables; called once when the main window initialises (and by the link on first use).
void BuildCrcTables();

// The CRC-16/MODBUS of the bytes, low byte in the low 8 bits.
uint16_t ModbusCrc(const uint8_t* data, size_t size);

// Writes the CRC of every byte but the last two into the frame's last two bytes (low byte first).
// A frame shorter than 2 bytes is left alone.
void AppendModbusCrc(std::vector<uint8_t>& frame);

// 0: the last two bytes are the CRC of the rest; 6: they are not; 7: fewer than 4 bytes.
uint8_t CheckReplyCrc(const std::vector<uint8_t>& reply);

// The end-of-frame gap in milliseconds for this gap and baud rate: the gap at 9600 baud or
// more, stretched as 9600 / rate below it, to the nearest millisecond. A rate of 0 keeps the gap.
int FrameGapInterval(int gapMs, uint32_t baudRate);

// High and low byte of a 16-bit field, sent high byte first.
inline uint8_t HighByte(unsigned value) { return static_cast<uint8_t>((value >> 8) & 0xFF); }
inline uint8_t LowByte(unsigned value) { return static_cast<uint8_t>(value & 0xFF); }

}  // namespace lumora
