// Firmware compatibility before a transfer. The Mardun build's probe: one maker-defined
// request that a Mardun device answers by echoing its marker byte when its firmware works with
// this program; both directions of the Transfer dialog send it in that build. The Telvik
// build's query (CheckFirmwareCompatibility, device_identity.h) shows its refusal itself and
// leaves gblnFirmwareRefused set, so that the transfer ends without a second box.
#pragma once

#include <cstdint>

namespace lumora {

// Set by CheckFirmwareCompatibility when it has told the user that the device's firmware
// refuses this program; cleared when the query starts.
extern bool gblnFirmwareRefused;

inline constexpr uint8_t kCompatibilityMarker = 0xA5;

enum CompatibilityProbeResult : uint8_t {
    kFirmwareSupported = 0,
    kFirmwareNotSupported = 1,
    kFirmwareNoReply = 2,
};

// 0 the device's firmware works with this program, 1 it does not, 2 no reply. Takes the
// Modbus ID and the link from the communication settings; the port is the caller's.
uint8_t ProbeDeviceCompatibility();

}  // namespace lumora
