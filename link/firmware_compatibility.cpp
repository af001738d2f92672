/*
 * Sends one function 100 frame and judges the reply by two bytes: the function code at index 1 and
 * the echoed marker at index 6.
 */
#include "link/firmware_compatibility.h"

#include <exception>
#include <vector>

#include "link/comm_settings.h"
#include "link/modbus_link.h"
#include "platform/message_box.h"

namespace lumora {

bool gblnFirmwareRefused = false;

uint8_t ProbeDeviceCompatibility() {
    uint8_t result = kFirmwareNoReply;
    try {
        std::vector<uint8_t> request = {gbytModbusId, 0x64, 0x00, 0x0E, 0x00, 0x01, kCompatibilityMarker, 0, 0};
        std::vector<uint8_t> reply;
        bool pageFlag = false;
        ModbusTransaction(request, reply, 80, pageFlag);
        // Judged from the last reply received, also one the transaction refused.
        if (reply.empty()) return kFirmwareNoReply;
        // 0xE4 is 0x64 with the high bit set, the Modbus form of an exception reply: the device
        // answered but refused the request.
        if (reply.size() > 1 && reply[1] == 0xE4) return kFirmwareNotSupported;
        return reply.size() > 6 && reply[6] == kCompatibilityMarker ? kFirmwareSupported : kFirmwareNotSupported;
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::None);
    }
    return result;
}

}  // namespace lumora
