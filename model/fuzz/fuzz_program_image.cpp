// Reads arbitrary bytes as a simulator data file in both editions. A refused file must leave
// the model exactly as it was; a taken one must convert back into an image (or be refused with
// ImageError) and read again without fault.
#include "editions/series.h"
#include "model/program_image.h"
#include "model/program_model.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

bool SameTables(const lumora::ProgramModel& a, const lumora::ProgramModel& b) {
    return std::memcmp(a.gintLadderCells, b.gintLadderCells, sizeof a.gintLadderCells) == 0 &&
           std::memcmp(a.gbytTimerParams, b.gbytTimerParams, sizeof a.gbytTimerParams) == 0 &&
           std::memcmp(a.gbytCounterParams, b.gbytCounterParams, sizeof a.gbytCounterParams) == 0 &&
           std::memcmp(a.gbytTimeSwitchParams, b.gbytTimeSwitchParams, sizeof a.gbytTimeSwitchParams) == 0 &&
           std::memcmp(a.gbytAnalogParams, b.gbytAnalogParams, sizeof a.gbytAnalogParams) == 0 &&
           std::memcmp(a.gbytCompareParams, b.gbytCompareParams, sizeof a.gbytCompareParams) == 0 &&
           std::memcmp(a.gbytHourMeterParams, b.gbytHourMeterParams, sizeof a.gbytHourMeterParams) == 0 &&
           std::memcmp(a.gbytAnalogScaling, b.gbytAnalogScaling, sizeof a.gbytAnalogScaling) == 0 &&
           std::memcmp(a.gbytSoftText, b.gbytSoftText, sizeof a.gbytSoftText) == 0 &&
           std::memcmp(a.gintExtModules, b.gintExtModules, sizeof a.gintExtModules) == 0;
}

void RunOne(lumora::Edition edition, const uint8_t* data, size_t size) {
    using namespace lumora;
    SelectEdition(edition);
    auto model = std::make_unique<ProgramModel>();
    ResetProgramTables(*model);
    auto before = std::make_unique<ProgramModel>(*model);
    try {
        ParseSimulatorData(data, size, *model);
    } catch (const ImageError&) {
        if (!SameTables(*model, *before)) std::abort();  // a refused file was half taken
        return;
    }
    auto record = std::make_unique<ProgramImage>();
    try {
        FillProgramImage(*model, *record, size % 2 ? -1 : 0);
    } catch (const ImageError&) {
        return;
    }
    try {
        TakeProgramImage(*record, size % 2 ? -1 : 0, *model);
    } catch (const ImageError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RunOne(lumora::Edition::Telvik, data, size);
    RunOne(lumora::Edition::Mardun, data, size);
    return 0;
}
