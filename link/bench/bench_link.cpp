// The link's own cost, apart from any wire: the table CRC over a full page frame, the reply
// check, and the whole image written and read back through the emulator on the fake clock
// (so the time measured is the link's and the emulator's processing only).
#include <benchmark/benchmark.h>

#include <vector>

#include "editions/series.h"
#include "link/device_areas.h"
#include "link/modbus_link.h"
#include "link/testing/device_emulator.h"
#include "link/testing/fake_transport.h"
#include "model/program_image.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace {

using namespace lumora;

void BM_CrcOfAPageFrame(benchmark::State& state) {
    std::vector<uint8_t> frame(208);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state) {
        AppendModbusCrc(frame);
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 206);
}
BENCHMARK(BM_CrcOfAPageFrame);

void BM_CheckReply(benchmark::State& state) {
    std::vector<uint8_t> request = {1, 100, 1, 2, 0, 0, 0, 0};
    std::vector<uint8_t> reply(208, 3);
    reply[0] = 1;
    reply[1] = 100;
    AppendModbusCrc(reply);
    for (auto _ : state) benchmark::DoNotOptimize(CheckReply(reply, request));
}
BENCHMARK(BM_CheckReply);

void BM_ImageRoundTripOnTheFakeClock(benchmark::State& state) {
    SelectEdition(Edition::Telvik);
    FakePump pump;
    TestResponder responder;
    testing::DeviceEmulator device;
    testing::FakeSerialPort serial(device);
    InstallLinkTransports(&serial, nullptr);
    gblnEthernet = false;
    gintPortSelection = 1;
    gbytModbusId = 1;
    gCommSettings.line = SerialLine{};
    OpenSerialPort();
    ProgramImage image, back;
    for (int i = 0; i < ProgramImage::size(); ++i) image[i] = static_cast<uint8_t>(i);
    for (auto _ : state) {
        const bool ok =
            WriteLadderArea(image) && WriteBlockDataArea(image) && ReadLadderArea(back) && ReadBlockDataArea(back);
        if (!ok) state.SkipWithError("transfer failed");
    }
    CloseSerialPort();
    InstallLinkTransports(nullptr, nullptr);
}
BENCHMARK(BM_ImageRoundTripOnTheFakeClock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
