/*
 * Adapts the emulator to the fake line and cuts the TCP link at a chosen write.
 */
#include "maintenance/testing/boot_line.h"

namespace lumora::testing {

FarEnd BootFarEnd(BootloaderEmulator& device) {
    // No request length: the update writes each request whole.
    return {nullptr, [&device](const std::vector<uint8_t>& frame) {
                EmulatorReply reply;
                reply.first = device.Handle(frame);
                return reply;
            }};
}

bool FakeBootTcp::Write(const uint8_t* data, size_t size, std::string& error) {
    if (state != kTcpConnected) {
        error = "The connection is not open.";
        return false;
    }
    // With closeAtWrite 3, the third connected write still returns true but never reaches the
    // device; only the state shows the loss.
    if (++writes == closeAtWrite) {
        state = kTcpClosedByPeer;
        return true;
    }
    line.Written(data, size);
    return true;
}

}  // namespace lumora::testing
