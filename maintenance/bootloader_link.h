// The firmware update's own request routine and transport: application-mode frames to the
// running firmware and bootloader frames to the device's bootloader, sent on the update
// window's own serial port (Comm1) or on the link's TCP connection, with their own tries,
// waits and reply checks. Everything runs on the one thread; waits yield through the pump.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/transport.h"

namespace lumora {

// Update state shared by the update window, the flashing sequences and the checks.
extern uint8_t gbytBootloaderKind;  // 1 or 2: which block size and flashing sequence apply
extern bool gblnDeviceAnswered;     // the application answered the first information query
// The user's Stop (or close) during an update. Unlike the abort flag, which every request
// clears when it starts, it holds until the next Start, so no later request of the same
// update goes out.
extern bool gblnFirmwareStop;

// Result codes of the sends, waits and checks.
enum BootCode : uint8_t {
    kBootDone = 0,
    kBootError = 1,
    kBootAborted = 2,
    kBootOtherUnit = 4,
    kBootErrorBit = 5,
    kBootBadCrc = 6,
    kBootShort = 7,
    kBootSingleByte = 8,
    kBootTimeout = 9,
};

inline constexpr size_t kBootMaxReply = kLongestFrameBytes;
static_assert(kBootMaxReply < kReceiveKeepBytes, "a transport keeps enough to show a reply's overrun");
inline constexpr int kBootSerialTimeoutMs = 5000;
inline constexpr int kBootEthernetTimeoutMs = 3000;
inline constexpr int kBootTryPauseMs = 50;
inline constexpr int kBootTries = 4;
inline constexpr int kBootGapMs = 80;
inline constexpr int kBootCompatibilityGapMs = 50;
inline constexpr int kBootEraseGapMs = 2000;
inline constexpr size_t kBootBufferSize = 256;

// The update window's serial control (separate from the link's); nullptr until installed.
void InstallFirmwareSerial(SerialTransport* serial);
SerialTransport* FirmwareSerial();

// The time-out warning switch: while on, a serial reply time-out also shows a warning box.
void SetTimeoutWarning(bool on);

// The block size of the current bootloader kind (200 or 128; Mardun 240 or 128).
int BootBlockSize();

// CRC and checks.
void BCL_AppendCrc(std::vector<uint8_t>& frame);
uint8_t BCL_CheckCrc(const std::vector<uint8_t>& reply);
uint8_t BCL_CheckAppResponse(const std::vector<uint8_t>& reply);
uint8_t BCL_CheckBootResponse(const std::vector<uint8_t>& reply);

// Timers (deadlines on the pump's clock).
void SetFrameGap(int ms);
void StartTimeOut(int ms);
void StopTimeOut();

// Port handling of Comm1.
bool OpenFirmwarePort();
void CloseFirmwarePort();
bool IsFirmwarePortOpen();

// Transport.
uint8_t BCL_SerialSendQuery(const std::vector<uint8_t>& frame);
uint8_t BCL_SerialGetResponse(std::vector<uint8_t>& reply);
uint8_t BCL_EthernetSendQuery(const std::vector<uint8_t>& frame);
uint8_t BCL_EthernetGetResponse(std::vector<uint8_t>& reply);

// One request: CRC, then up to four tries of send, wait and check. The reply holds the last
// frame received (also one the check refused); it stays empty when nothing arrived.
bool BCL_SendQuery(std::vector<uint8_t>& frame, std::vector<uint8_t>& reply, bool boot);

// Frames.
std::string BCL_SendReadDeviceInfoQry();
bool BCL_EnterBootloader();
bool BCL_ConnectBoot();
bool BCL_ExitBoot();
bool BCL_SendBootCommand(uint8_t command);
uint8_t GetAddressByte(uint32_t address, bool low);
bool BCL_WriteBlock(uint8_t command, std::span<const uint8_t> buffer, int length, uint32_t base, int offset);
uint8_t BCL_ReadBlock(uint8_t command, std::span<uint8_t> buffer, int length, uint32_t base, int offset);
bool BCL_WriteBlocks(uint8_t command, std::span<const uint8_t> buffer, int total, uint32_t base);
uint16_t BCL_ReadBlocks(uint8_t command, std::span<uint8_t> buffer, int total, uint32_t base);

// The serial and Ethernet communication warnings of the update.
std::string FirmwareCommWarning();

// Clears the transport's timers and reception state (Start and tests).
void ResetBootloaderLink();

}  // namespace lumora
