/*
 * Carries the ladder program to the simulator's data file and back. WriteSimulatorProgram converts
 * a record of gProgram to the Mardun layout, writes it and keeps the unconverted record in the
 * hand-over. ReadSimulatorProgramBack later reads the file, and TakeSimulatorData lays its
 * contents over that kept record, so Telvik flag bits the simulator does not know survive.
 * gProgram changes only if the record or the extension bits differ from the hand-over.
 */
#include "simpanel/simulator_image.h"

#include "editions/series.h"
#include "model/file_lock.h"
#include "model/program_model.h"
#include "model/undo.h"
#include "model/used_flags.h"
#include "platform/file_reader.h"
#include "simkel/simkel_hour_meter_area.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace lumora {

namespace {

// The simulator's layout (the Mardun record).
const ImageLayout& SimulatorLayout() { return ImageLayoutOf(Edition::Mardun); }

// Counter flags the simulator knows: used, locked, retentive.
constexpr uint8_t kCounterSimulatorFlags = 0x07;
// Analog flags the simulator knows: used, locked, reference compare (bit 3).
constexpr uint8_t kAnalogSimulatorFlags = 0x0F;
// Hour-meter flags the simulator knows: used, locked, the time base (bits 2 and 3).
constexpr uint8_t kHourMeterSimulatorFlags = 0x0F;
// Where the hour-meter area lies in the simulator's record (the file's offset less its header).
constexpr int kHourMeterAreaInRecord = simkel::kHourMeterAreaOffset - kDataFileHeaderSize;
// The area has to start behind the program data and end within kImageSizeTelvik bytes, since
// ToSimulatorLayout writes both into one buffer.
static_assert(kHourMeterAreaInRecord >= kSimulatorAreaSize);
static_assert(kHourMeterAreaInRecord + simkel::kHourMeterAreaSize <= kImageSizeTelvik);

// Bases are byte offsets. Counters cannot go through here, because each layout has its own counter
// entry size.
void CopyEntries(const uint8_t* from, int fromBase, uint8_t* to, int toBase, int count, int size) {
    std::memcpy(to + toBase, from + fromBase, static_cast<size_t>(count) * static_cast<size_t>(size));
}

}  // namespace

// Modes 0 to 3 are shared; from 5 up the simulator's number is one lower, so 9 becomes 8. Mode 4
// becomes 5, the same as mode 6, so the mapping cannot be fully undone.
uint8_t ToSimulatorTimerMode(uint8_t mode) {
    if (mode < 4) return mode;
    if (mode == 4) return 5;
    return static_cast<uint8_t>(mode - 1);
}

// Gives 6 for 5, never 4; FromSimulatorLayout recovers mode 4 by comparing with the hand-over.
uint8_t FromSimulatorTimerMode(uint8_t mode) { return mode < 4 ? mode : static_cast<uint8_t>(mode + 1); }

// out is cleared before record is read, so the two must be different objects. Bytes that the
// conversion does not write stay zero.
void ToSimulatorLayout(const ProgramImage& record, ProgramImage& out) {
    std::memset(out.bytes, 0, sizeof(out.bytes));
    if (IsMardun()) {
        std::memcpy(out.bytes, record.bytes, kSimulatorAreaSize);
        return;
    }
    const ImageLayout& t = ImageLayoutOf(Edition::Telvik);
    const ImageLayout& s = SimulatorLayout();
    std::memcpy(out.bytes, record.bytes, kImageLadderSize);
    for (int i = 0; i < kTimerCount; ++i) {
        const int from = t.timer + i * kTimerEntrySize, to = s.timer + i * kTimerEntrySize;
        std::memcpy(out.bytes + to, record.bytes + from, kTimerEntrySize);
        out.bytes[to + 2] = ToSimulatorTimerMode(record.bytes[from + 2]);
    }
    for (int i = 0; i < kCounterCount; ++i) {
        const int from = t.counter + i * t.counterEntrySize, to = s.counter + i * s.counterEntrySize;
        out.bytes[to] = record.bytes[from] & kCounterSimulatorFlags;
        std::memcpy(out.bytes + to + 1, record.bytes + from + 1, 4);  // the preset
    }
    CopyEntries(record.bytes, t.clock, out.bytes, s.clock, kTimeSwitchCount, kClockEntrySize);
    CopyEntries(record.bytes, t.analog, out.bytes, s.analog, kAnalogCount, kAnalogEntrySize);
    for (int i = 0; i < kAnalogCount; ++i) out.bytes[s.analog + i * kAnalogEntrySize] &= kAnalogSimulatorFlags;
    CopyEntries(record.bytes, t.compare, out.bytes, s.compare, kCompareCount, kCompareEntrySize);
    CopyEntries(record.bytes, t.softText, out.bytes, s.softText, kSoftTextCount, kSoftTextCells);
    // The hour meters go behind the program area, in their own area.
    static_assert(simkel::kHourMeterEntriesSize == kHourMeterCount * kHourMeterEntrySize);
    // out.bytes is passed as the grid, so the ladder must already have been copied into it.
    simkel::BuildHourMeterArea(out.bytes + kHourMeterAreaInRecord, out.bytes, record.bytes + t.hourMeter);
}

// area must hold at least kSimulatorAreaSize bytes, which TakeSimulatorData checks. Starting from
// the handed-over record keeps whatever is not written below, such as the Telvik hour meters.
void FromSimulatorLayout(const uint8_t* area, const ProgramImage& handedOver, ProgramImage& out) {
    out = handedOver;
    if (IsMardun()) {
        std::memcpy(out.bytes, area, kSimulatorAreaSize);
        return;
    }
    const ImageLayout& t = ImageLayoutOf(Edition::Telvik);
    const ImageLayout& s = SimulatorLayout();
    std::memcpy(out.bytes, area, kImageLadderSize);
    for (int i = 0; i < kTimerCount; ++i) {
        const int to = t.timer + i * kTimerEntrySize, from = s.timer + i * kTimerEntrySize;
        // Mode 4 was handed over as 5, so a 5 coming back keeps 4. Where 9 was handed over as 8, a
        // 5 coming back is a change and becomes 6.
        const uint8_t before = handedOver.bytes[to + 2];
        std::memcpy(out.bytes + to, area + from, kTimerEntrySize);
        const uint8_t mode = area[from + 2];
        // A mode the simulator left as it was handed over keeps its Telvik number (mode 4 too).
        out.bytes[to + 2] = mode == ToSimulatorTimerMode(before) ? before : FromSimulatorTimerMode(mode);
    }
    for (int i = 0; i < kCounterCount; ++i) {
        const int to = t.counter + i * t.counterEntrySize, from = s.counter + i * s.counterEntrySize;
        // With flags 0x09 handed over and 0x05 coming back, bit 0x08 is kept and the result is
        // 0x0D.
        out.bytes[to] = static_cast<uint8_t>((handedOver.bytes[to] & ~kCounterSimulatorFlags) |
                                             (area[from] & kCounterSimulatorFlags));
        std::memcpy(out.bytes + to + 1, area + from + 1, 4);
    }
    CopyEntries(area, s.clock, out.bytes, t.clock, kTimeSwitchCount, kClockEntrySize);
    for (int i = 0; i < kAnalogCount; ++i) {
        const int to = t.analog + i * kAnalogEntrySize, from = s.analog + i * kAnalogEntrySize;
        std::memcpy(out.bytes + to, area + from, kAnalogEntrySize);
        // The copy above has overwritten the flags in out, so the upper bits must come from
        // handedOver.
        out.bytes[to] = static_cast<uint8_t>((handedOver.bytes[to] & ~kAnalogSimulatorFlags) |
                                             (area[from] & kAnalogSimulatorFlags));
    }
    CopyEntries(area, s.compare, out.bytes, t.compare, kCompareCount, kCompareEntrySize);
    CopyEntries(area, s.softText, out.bytes, t.softText, kSoftTextCount, kSoftTextCells);
}

// Leaves out alone in the Mardun edition or when the area does not validate against the grid. The
// flags are merged into those already in out, so FromSimulatorLayout must run first.
void FromSimulatorHourMeters(const uint8_t* hourMeterArea, const uint8_t* grid, ProgramImage& out) {
    if (!IsTelvik() || !simkel::HourMeterAreaValid(hourMeterArea, grid)) return;
    const ImageLayout& t = ImageLayoutOf(Edition::Telvik);
    const uint8_t* entries = hourMeterArea + simkel::kHourMeterTagSize;
    for (int i = 0; i < kHourMeterCount; ++i) {
        uint8_t* to = out.bytes + t.hourMeter + i * kHourMeterEntrySize;
        const uint8_t* from = entries + i * kHourMeterEntrySize;
        to[0] = static_cast<uint8_t>((to[0] & ~kHourMeterSimulatorFlags) | (from[0] & kHourMeterSimulatorFlags));
        std::memcpy(to + 1, from + 1, 4);  // the preset
    }
}

void WriteSimulatorProgram(SimulatorHandOver& handOver) {
    auto record = std::make_unique<ProgramImage>();
    FillProgramImage(gProgram, *record, 0);
    auto simulator = std::make_unique<ProgramImage>();
    ToSimulatorLayout(*record, *simulator);
    const std::string path = GetImageFileName(gstrProgramPath);
    const uint8_t bits = ExtensionBitsOf(gProgram);
    WriteSimulatorDataFile(path, *simulator, bits);
    // Filled in only after the write, so if that throws the hand-over stays as it was.
    handOver.path = path;
    handOver.record = std::move(record);
    handOver.extensionBits = bits;
}

// WriteSimulatorProgram must have filled handOver, whose record is both the base and the
// comparison. Returns false, with no undo step, when nothing changed.
bool TakeSimulatorData(const uint8_t* data, size_t size, const SimulatorHandOver& handOver) {
    const size_t needed = kDataFileHeaderSize + kSimulatorAreaSize;
    const size_t withHourMeters = simkel::kHourMeterAreaOffset + simkel::kHourMeterAreaSize;
    if (data == nullptr || size < needed) {
        throw ImageError("The simulator data file is too short (" + std::to_string(size) + " bytes, " +
                         std::to_string(needed) + " needed).");
    }
    const uint8_t bits = data[kDataFileExtensionByte] & 0x07;
    auto record = std::make_unique<ProgramImage>();
    FromSimulatorLayout(data + kDataFileHeaderSize, *handOver.record, *record);
    // A shorter file is still accepted if it holds the program area; the hour meters then keep
    // their handed-over values.
    if (size >= withHourMeters)
        FromSimulatorHourMeters(data + simkel::kHourMeterAreaOffset, data + kDataFileHeaderSize, *record);
    const size_t recordSize = static_cast<size_t>(ProgramImage::size());
    if (bits == handOver.extensionBits && std::memcmp(record->bytes, handOver.record->bytes, recordSize) == 0)
        return false;
    // Checked whole on a scratch copy before the program is touched.
    auto scratch = std::make_unique<ProgramModel>(gProgram);
    TakeProgramImage(*record, 0, *scratch);
    // Comes before gProgram changes, so that undo returns to the old program, and after the
    // scratch run, so that an exception there leaves no undo step.
    RecordUndoStep();
    TakeProgramImage(*record, 0, gProgram);
    // Bits 0 to 2 map to entries 0 to 2: a value of 5 sets entries 0 and 2 and clears entry 1.
    gProgram.gintExtModules[0] = (bits & 1) ? 1 : 0;
    gProgram.gintExtModules[1] = (bits & 2) ? 1 : 0;
    gProgram.gintExtModules[2] = (bits & 4) ? 1 : 0;
    UpdateBlockUsedFlags();
    return true;
}

bool ReadSimulatorProgramBack(const SimulatorHandOver& handOver) {
    FileReadOptions prefix;
    // TakeSimulatorData uses nothing behind the hour-meter area, so the read is bounded there.
    prefix.bound = simkel::kHourMeterAreaOffset + simkel::kHourMeterAreaSize;
    prefix.beyond = BeyondBound::Cut;
    prefix.followLinks = false;
    std::vector<uint8_t> bytes;
    if (const std::error_code error = ReadRegularFile(handOver.path, bytes, prefix))
        throw ImageError("Unable to read the simulator data file " + handOver.path + ": " + error.message());
    return TakeSimulatorData(bytes.data(), bytes.size(), handOver);
}

}  // namespace lumora
