// Reading and writing a full Telvik program: 250 rungs of contacts and coils, every block
// table filled, every comment and rung comment written.
#include "editions/series.h"
#include "model/program_model.h"
#include "model/project_file.h"
#include "platform/message_box.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <random>
#include <string>

using namespace lumora;
namespace fs = std::filesystem;

namespace {

// Leaves the global program in the same state for each benchmark that calls it. The generator has
// the fixed seed 7, so the random table bytes do not change from run to run and timings of
// separate runs compare like with like.
void FillFullProgram() {
    SelectEdition(Edition::Telvik);
    ResetProgram();
    NewProgram();
    gstrAppVersion = "1.6.16";
    std::mt19937 rng(7);
    for (int r = 0; r < kRungCount; ++r) {
        // Four of the twelve cells move with the rung at different periods, so the rungs are not
        // all alike. Rung index 45 gives 215 (45 % 8 = 5), 223 twice (45 % 16 = 13) and 255 (45 %
        // 64 = 45).
        const int16_t row[12] = {73,
                                 static_cast<int16_t>(210 + r % 8),
                                 133,
                                 103,
                                 static_cast<int16_t>(210 + r % 16),
                                 133,
                                 84,
                                 static_cast<int16_t>(210 + r % 16),
                                 133,
                                 148,
                                 77,
                                 static_cast<int16_t>(210 + r % 64)};
        // The loop reads kRungCells entries of a row of twelve, so kRungCells must not grow past
        // 12 without a longer row.
        for (int c = 0; c < kRungCells; ++c) gintLadderCells[CellIndex(r, c)] = row[c];
        gstrRungComments[r] =
            "Rung " + std::to_string(r + 1) + ": start the conveyor when the guard is shut\r\nand the line is clear";
    }
    // Generic, because the tables differ in size. The bytes run over 0..255 without regard to what
    // a column means, so a digit column can hold 200.
    auto fill = [&](auto& table) {
        for (auto& row : table)
            for (auto& v : row) v = static_cast<uint8_t>(rng() % 256);
    };
    fill(gbytTimerParams), fill(gbytCounterParams), fill(gbytTimeSwitchParams), fill(gbytAnalogParams);
    fill(gbytCompareParams), fill(gbytHourMeterParams), fill(gbytAnalogScaling), fill(gbytSoftText);
    for (auto& s : gstrMarkerComments) s = "Auxiliary relay comment, fifty characters long....";
    // Two accented letters bring non-ASCII text into the file.
    for (auto& s : gstrTimerComments) s = "Timer comment \u00E9\u00F3";
    for (auto& s : gstrInputComments) s = "Input comment";
    for (auto& s : gstrProjectInfo) s = "Project string";
    gstrProgramName = "bench.lx4";
}

// The folder the files go to: LUMORA_BENCH_DIR when set (a folder on the disk under test),
// else the system's temporary folder.
fs::path BenchBase() {
    // A variable that is set but empty counts as unset; otherwise the files would land in the
    // current folder.
    if (const char* dir = std::getenv("LUMORA_BENCH_DIR"); dir && *dir) return dir;
    return fs::temp_directory_path();
}

// Owns a scratch folder for the length of one benchmark and deletes it with its contents at the
// end. The random number in the name keeps runs side by side apart.
class Folder {
public:
    Folder() : path_(BenchBase() / ("lumora-bench-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    std::string File(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// The program and the folder are prepared before the loop, so only the saves are timed. The path
// stays the same: the first pass creates the file, later ones replace it.
void BM_WriteProgramFile(benchmark::State& state) {
    FillFullProgram();
    Folder folder;
    const std::string path = folder.File("bench.lx4");
    for (auto _ : state) {
        if (!WriteProgramFile(path)) state.SkipWithError("write failed");
    }
    // The size is taken from the finished file, so this has to come after the loop and before the
    // folder goes away.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}
// A synced save mostly waits for the disk, which CPU time would not show, hence wall-clock time.
BENCHMARK(BM_WriteProgramFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The yardstick of the durable save: the same bytes written to one file and synced, with a
// bare loop (no temporary file, no rename, no folder sync).
void BM_BareWriteAndSync(benchmark::State& state) {
    FillFullProgram();
    Folder folder;
    const std::string path = folder.File("bare.lx4");
    // Built once outside the loop, so the yardstick holds no formatting cost.
    const std::string text = ProgramFileText(gProgram);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        size_t done = 0;
        // write may take fewer bytes than offered, so it is called again for the rest. An error or
        // a zero result leaves done short, which the check below reports.
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        // The sync is tried only when the whole text was written.
        if (done != text.size() || ::fsync(fd) != 0) state.SkipWithError("write failed");
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_BareWriteAndSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

// An undo snapshot: the same replacement without the syncs.
void BM_WriteSnapshotFast(benchmark::State& state) {
    FillFullProgram();
    Folder folder;
    const std::string path = folder.File("snapshot.lx4");
    for (auto _ : state) {
        if (!WriteProgramFile(path, gProgram, Durability::Fast)) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_WriteSnapshotFast)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ReadProgramFile(benchmark::State& state) {
    FillFullProgram();
    Folder folder;
    const std::string path = folder.File("bench.lx4");
    WriteProgramFile(path);
    for (auto _ : state) {
        if (!ReadProgramFile(path)) state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fs::file_size(path)));
}
// Without UseRealTime the measure is CPU time, unlike the write benchmarks.
BENCHMARK(BM_ReadProgramFile)->Unit(benchmark::kMicrosecond);

// The same two without the file system: the text alone.
void BM_ProgramFileText(benchmark::State& state) {
    FillFullProgram();
    // DoNotOptimize keeps the compiler from dropping a result that nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(ProgramFileText(gProgram));
}
BENCHMARK(BM_ProgramFileText)->Unit(benchmark::kMicrosecond);

void BM_ReadProgramText(benchmark::State& state) {
    FillFullProgram();
    const std::string text = ProgramFileText(gProgram);
    // The text is parsed into a copy, which leaves gProgram out of the timed loop.
    ProgramModel scratch = gProgram;
    for (auto _ : state) {
        if (!ReadProgramText(text, scratch, false)) state.SkipWithError("read failed");
    }
}
BENCHMARK(BM_ReadProgramText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
