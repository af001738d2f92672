// Random data files fed to the device start and a few hundred firmware passes with keys,
// inputs and voltages taken from the same data.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "simkel/simkel_state.h"
#include "simkel/simkel_surface.h"

using namespace lumora::simkel;

namespace {
void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/simkel-fuzz-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    const std::string path = dir + "/FUZZ.LAD";
    // The first 40 bytes drive the passes; the rest is the data file, the retained file
    // being made of the last 160 bytes.
    const size_t control = size < 40 ? size : 40;
    Write(path, data + control, size - control);
    Write(dir + "/RET.LAD", size > 160 ? data + size - 160 : data, size > 160 ? 160 : size);
    uint8_t mode = control ? data[0] % 4 : 0;
    gHost.dataPath = path;
    gHost.retainedPath = dir + "/RET.LAD";
    InitialiseSimulator();
    gFw.SimulatorMode = mode;
    SetTestClock(true, 0);
    SetTestLocalTime(true, 2026, 1, 1, 23, 59, 0);
    gHost.timerRunning = true;
    gHost.nextTickAt = 50;
    uint64_t now = 0;
    static uint32_t pixels[160 * 200];
    SimkelSurface surface{160, 200, 640, pixels};
    for (int pass = 0; pass < 400; ++pass) {
        uint8_t c = control ? data[pass % control] : 0;
        now += 50 + (c & 0x80 ? 1000 : 0);
        SetTestClock(true, now);
        CatchUpTicks();
        switch (c % 6) {
            case 0:
                gFw.KeyCode = static_cast<uint8_t>(c >> 3 & 7);
                gFw.KeyPressState = mode < 2 ? 1 : 0;
                if (mode >= 2) gFw.KeyCode = static_cast<uint8_t>(c >> 3 & 3);
                break;
            case 1:
                gFw.KeyPressState = 0;
                break;
            case 2:
                gFw.InputByte[c >> 6] = c;
                break;
            case 3:
                gFw.AnalogValue[1 + (c >> 5 & 7)] = static_cast<uint16_t>(c * 5);
                break;
            default:
                break;
        }
        SetSurface(reinterpret_cast<intptr_t>(&surface));
        FirmwarePass();
        LcdRefreshStep();
    }
    SetSurface(0);
    return 0;
}
