// Random grids and block tables into the checker, the compiler and a few scans: no crash, no
// hang, no read or write outside a table.
#include "editions/series.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "model/used_flags.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "simulation/checker.h"
#include "simulation/compiler.h"
#include "simulation/run_tables.h"
#include "simulation/scan.h"
#include "simulation/sim_reset.h"
#include "strings/string_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <algorithm>

namespace {

using namespace lumora;

// Byte -> cell value, biased towards what a ladder holds.
int16_t CellValue(uint8_t b, const uint8_t* extra) {
    // The 43 entries answer bytes 16 to 58, after the sixteen bytes that give 128 to 143. Bytes 59
    // to 139 then give 199 to 279, 140 to 159 give 40 to 59, and the rest fall to 128.
    static const int16_t kinds[] = {73,  74,  75,  76,  99,  100, 101, 102, 81,  107, 85, 111, 86, 112, 87,
                                    113, 77,  103, 84,  110, 67,  93,  80,  106, 65,  91, 72,  98, 88,  114,
                                    90,  116, 146, 156, 148, 149, 150, 151, 152, 83,  82, 69,  68};
    if (b < 16) return static_cast<int16_t>(128 + b);
    if (b < 16 + sizeof kinds / sizeof kinds[0]) return kinds[b - 16];
    if (b < 140) return static_cast<int16_t>(200 + (b - 60));
    if (b < 160) return static_cast<int16_t>(40 + (b - 140));
    // Byte 255 takes a raw 16-bit value, low byte first, so cell values outside the usual codes
    // occur too. The two bytes are not consumed: the caller reads them again as the next pair's
    // cell number.
    if (b == 255 && extra) return static_cast<int16_t>(extra[0] | (extra[1] << 8));
    return 128;
}

// Answers every request with Ok at once, so a message raised during a run does not wait for a
// user.
struct Quiet : MessageService {
    MsgAnswer Show(const MessageRequest&) override { return MsgAnswer::Ok; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Quiet quiet;
    static FakePump pump;
    static bool once = [] {
        SetMessageService(&quiet);
        gstrCompilerDumpFolder = "/nonexistent-lumora-fuzz";
        return true;
    }();
    (void)once;
    // The first two bytes hold the settings, and the analog inputs below take a remainder by size,
    // which must not be 0.
    if (size < 4) return 0;
    // The edition comes first because the number of models depends on it. The fields of byte 0
    // overlap: 0x15 selects Mardun, model 10 % 4 = 2 and the first extension module alone.
    SelectEdition((data[0] & 1) ? Edition::Mardun : Edition::Telvik);
    NewProgram();
    gintModel = static_cast<int16_t>((data[0] >> 1) % (IsTelvik() ? 6 : 4));
    for (int i = 0; i < 3; ++i) gintExtModules[i] = (data[0] >> (4 + i)) & 1;
    gintLanguageBase = static_cast<int16_t>(((data[1] & 3) * 900));
    // A sparse grid: the input lays (cell, value) pairs, so that short inputs still draw rungs.
    size_t at = 2;
    while (at + 2 < size && at < 2 + 3 * 600) {
        const int cell = ((data[at] << 8) | data[at + 1]) % kLadderCellCount;
        gintLadderCells[cell] = CellValue(data[at + 2], at + 4 < size ? data + at + 3 : nullptr);
        at += 3;
    }
    // What is left fills the block tables and the messages.
    uint8_t* tables[] = {&gbytTimerParams[0][0],   &gbytCounterParams[0][0], &gbytTimeSwitchParams[0][0],
                         &gbytAnalogParams[0][0],  &gbytCompareParams[0][0], &gbytHourMeterParams[0][0],
                         &gbytAnalogScaling[0][0], &gbytSoftText[0][0]};
    // Must keep the order of tables, since sizes[t] bounds the copy into tables[t].
    const size_t sizes[] = {sizeof gbytTimerParams,   sizeof gbytCounterParams, sizeof gbytTimeSwitchParams,
                            sizeof gbytAnalogParams,  sizeof gbytCompareParams, sizeof gbytHourMeterParams,
                            sizeof gbytAnalogScaling, sizeof gbytSoftText};
    for (int t = 0; t < 8 && at < size; ++t) {
        const size_t n = std::min(sizes[t], size - at);
        std::memcpy(tables[t], data + at, n);
        at += n;
    }
    CheckProgram();
    UpdateBlockUsedFlags();
    ResetSimulation();
    ConvertTimerPresets();
    ConvertCounterPresets();
    ConvertHourMeterPresets();
    if (CompileProgram()) {
        for (int i = 0; i < 32; ++i) gintPanelInputs[i] = static_cast<int16_t>((data[1] >> (i % 8)) & 1);
        // A byte gives at most 255 * 4 = 1020. The remainder wraps short inputs back to their
        // start.
        for (int i = 0; i < 8; ++i) gintAnalogInputs[i] = static_cast<int16_t>(data[(i + 2) % size] * 4);
        for (int s = 0; s < 4; ++s) {
            pump.Advance(250'000);
            if (PcScan(0) != kScanDone) break;
        }
    }
    return 0;
}
