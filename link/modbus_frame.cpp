/*
 * Computes and checks the CRC that closes a Modbus RTU frame, and stretches the end-of-frame gap
 * for slow lines. Appending and checking both go through ModbusCrc, which builds the tables on
 * first use, so the two sides agree on the byte order.
 */
#include "link/modbus_frame.h"

#include <charconv>
#include <cmath>

namespace lumora {

std::array<uint8_t, 256> gvarCrcHi{};
std::array<uint8_t, 256> gvarCrcLo{};

namespace {
bool gCrcTablesBuilt = false;
}

void BuildCrcTables() {
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        // For i = 1 the register ends as 0xC0C1, so gvarCrcHi[1] is 0xC1 and gvarCrcLo[1] is 0xC0.
        gvarCrcHi[i] = static_cast<uint8_t>(crc & 0xFF);
        gvarCrcLo[i] = static_cast<uint8_t>(crc >> 8);
    }
    gCrcTablesBuilt = true;
}

uint16_t ModbusCrc(const uint8_t* data, size_t size) {
    if (!gCrcTablesBuilt) BuildCrcTables();
    uint8_t first = 0xFF;   // sent first: the low byte of the register
    uint8_t second = 0xFF;  // the high byte
    for (size_t k = 0; k < size; ++k) {
        const uint8_t i = first ^ data[k];
        // The register's old high byte moves down into the low one, so second must be read here
        // before the next line replaces it.
        first = gvarCrcHi[i] ^ second;
        second = gvarCrcLo[i];
    }
    return static_cast<uint16_t>(first | (second << 8));
}

void AppendModbusCrc(std::vector<uint8_t>& frame) {
    if (frame.size() < 2) return;
    const uint16_t crc = ModbusCrc(frame.data(), frame.size() - 2);
    frame[frame.size() - 2] = LowByte(crc);
    frame[frame.size() - 1] = HighByte(crc);
}

uint8_t CheckReplyCrc(const std::vector<uint8_t>& reply) {
    if (reply.size() < 4) return 7;
    const uint16_t crc = ModbusCrc(reply.data(), reply.size() - 2);
    return (reply[reply.size() - 2] == LowByte(crc) && reply[reply.size() - 1] == HighByte(crc)) ? 0 : 6;
}

int FrameGapInterval(int gapMs, uint32_t baudRate) {
    if (baudRate == 0 || baudRate >= 9600) return gapMs;
    // At 4800 baud a gap of 80 ms becomes 160.
    return static_cast<int>(std::lround(9600.0 / static_cast<double>(baudRate) * gapMs));
}

}  // namespace lumora
