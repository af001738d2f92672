/*
 * Plays a device in memory: it takes one framed request and gives the bytes to send back, with no
 * transport or clock of its own. Handle records the request, picks the first fault rule that fits,
 * lets Answer work on the device's state, then damages, splits or delays the reply. Answer drops
 * what has a bad CRC or is meant for another unit, and hands functions 100 and 101 to AnswerMaker
 * and the holding registers to AnswerHolding. The edition is read at construction and again while
 * answering, so it must be selected first and stay the same while the emulator is in use.
 */
#include "link/testing/device_emulator.h"

#include <algorithm>

#include "editions/series.h"
#include "link/modbus_frame.h"

namespace lumora::testing {

namespace {

// Takes a frame without its CRC. The two zeros make room for it, since AppendModbusCrc fills the
// last two bytes in place: a time answer is 6 + 3 + 2 = 11 bytes.
std::vector<uint8_t> Finish(std::vector<uint8_t> frame) {
    frame.push_back(0);
    frame.push_back(0);
    AppendModbusCrc(frame);
    return frame;
}

// Recomputes the CRC of a frame that already ends in two CRC bytes, so an altered reply is wrong
// in its content and not in its checksum.
void Reseal(std::vector<uint8_t>& frame) {
    if (frame.size() >= 2) AppendModbusCrc(frame);
}

uint16_t Word(const std::vector<uint8_t>& r, size_t at) { return static_cast<uint16_t>(r[at] << 8 | r[at + 1]); }

}  // namespace

DeviceEmulator::DeviceEmulator() : pageSize(Series().transferPageSize) {
    if (IsMardun()) {
        ladder.assign(static_cast<size_t>(Series().imageSize), 0);
        modelName = "RB-KM9   ";
    } else {
        // The image is cut at byte 3000 into two areas, each paged from page 1; on Mardun the
        // ladder area holds it whole.
        ladder.assign(3000, 0);
        blockData.assign(static_cast<size_t>(Series().imageSize - 3000), 0);
    }
}

// Null means the edition has no such area, which AnswerMaker answers with exception 2.
std::vector<uint8_t>* DeviceEmulator::Area(int area) {
    if (area == 2) return &ladder;
    if (area == 3 && !IsMardun()) return &blockData;
    return nullptr;
}

// Returns the full length of the request starting at b, or 0 while too few bytes are in to tell.
// The result can exceed n, so a caller must still wait for the rest.
size_t DeviceEmulator::RequestLength(const uint8_t* b, size_t n) {
    if (n < 2) return 0;
    switch (b[1]) {
        case 100:
        case 101:
            // Six header bytes, the payload counted in byte 5, and two CRC bytes.
            return n < 6 ? 0 : 8 + size_t{b[5]};
        case 102:
        case 17:
            return 4;
        case 2:
        case 3:
        case 4:
            return 8;
        case 15:
        case 16:
            return n < 7 ? 0 : 9 + size_t{b[6]};
        default:
            // The length of an unknown function cannot be told, so all the bytes at hand count as
            // one request.
            return n;
    }
}

std::vector<uint8_t> DeviceEmulator::AnswerMaker(const std::vector<uint8_t>& r) {
    const uint8_t u = r[0], fn = r[1], phase = r[2], block = r[3];
    if (fn == 100) {
        if (block == 2 || block == 3 || block == 4) {
            // The settings are copied into a vector so that the paging below serves all three
            // areas alike.
            std::vector<uint8_t> settingsBytes(settings.begin(), settings.end());
            std::vector<uint8_t>* data = block == 4 ? &settingsBytes : Area(block);
            if (!data) return Finish({u, static_cast<uint8_t>(fn | 0x80), 2});
            // A reportedBytes entry of 0 or more replaces the real size; bytes beyond the real
            // data are then sent as zeros.
            const int size = reportedBytes[block] >= 0 ? reportedBytes[block] : static_cast<int>(data->size());
            // Rounded up: 3000 bytes in pages of 80 make 38 pages, the last one holding 40 bytes.
            const int pages = (size + pageSize - 1) / pageSize;
            if (phase == 0) return Finish({u, 100, 0, block, static_cast<uint8_t>(pages), 0});
            // Phase 4 starts again at page 1 and phase 1 asks for the page after the last one
            // served, so the position has to be kept per block between requests.
            int page = phase == 4 ? 1 : readPage_[block] + 1;
            if (phase != 4 && phase != 1) return Finish({u, static_cast<uint8_t>(fn | 0x80), 3});
            readPage_[block] = page;
            const int offset = (page - 1) * pageSize;
            // Past the end this gives 0, and the reply is an empty page marked as the last.
            const int k = std::clamp(size - offset, 0, pageSize);
            const bool last = page >= pages || page == markLastAtPage;
            // The last-page mark 3 wins over the first-page mark 4, so an area of a single page is
            // answered with 3. markLastAtPage ends the transfer early.
            std::vector<uint8_t> reply = {u,
                                          100,
                                          static_cast<uint8_t>(last ? 3 : (page == 1 ? 4 : 1)),
                                          block,
                                          static_cast<uint8_t>(page),
                                          static_cast<uint8_t>(k)};
            for (int i = 0; i < k; ++i) {
                const size_t at = static_cast<size_t>(offset + i);
                reply.push_back(at < data->size() ? (*data)[at] : 0);
            }
            return Finish(reply);
        }
        switch (block) {
            case 1: {
                std::vector<uint8_t> reply = {u, 100, 0, 1, 0, 14};
                for (int i = 0; i < 9; ++i) reply.push_back(i < static_cast<int>(version.size()) ? version[i] : ' ');
                reply.insert(reply.end(), info.begin(), info.end());
                return Finish(reply);
            }
            case 5:
                return Finish({u, 100, 0, 5, 0, 3, date[0], date[1], date[2]});
            case 6:
                return Finish({u, 100, 0, 6, 0, 3, time[0], time[1], time[2]});
            case 13:
                return Finish({u, 100, 0, 13, status, 0});
            case 14:
                // The Mardun probe: one marker byte, echoed by a device whose firmware suits.
                if (r.size() >= 9 && r[5] == 1) return Finish({u, 100, phase, 14, 0, 1, compatibilityEcho});
                // Any other request for block 14 gets the four compatibility bytes.
                return Finish(
                    {u, 100, phase, 14, 0, 4, compatibility[0], compatibility[1], compatibility[2], compatibility[3]});
            default:
                return Finish({u, static_cast<uint8_t>(fn | 0x80), 2});
        }
    }
    // Function 101.
    const uint8_t page = r[4], count = r[5];
    // Answer has checked that the frame holds count payload bytes and the CRC.
    const uint8_t* payload = r.data() + 6;
    if (block == 2 || block == 3 || block == 4) {
        std::vector<uint8_t>* data = block == 4 ? nullptr : Area(block);
        if (block != 4 && !data) return Finish({u, static_cast<uint8_t>(fn | 0x80), 2});
        // Pages count from 1, and page 0 is taken as page 1: with pages of 80, page 3 starts at
        // byte 160. Bytes that fall past the end of the area are dropped, while the reply still
        // echoes the full count.
        const size_t offset = static_cast<size_t>(page > 0 ? page - 1 : 0) * static_cast<size_t>(pageSize);
        for (size_t i = 0; i < count; ++i) {
            if (block == 4) {
                if (offset + i < settings.size()) settings[offset + i] = payload[i];
            } else if (offset + i < data->size()) {
                (*data)[offset + i] = payload[i];
            }
        }
    } else if ((block == 5 || block == 6) && count >= 3) {
        auto& target = block == 5 ? date : time;
        std::copy(payload, payload + 3, target.begin());
    } else if (block == 9 && count >= 1) {
        mode = payload[0];
    } else if (block == 8) {
        ++command8Count;
    } else {
        // Also reached by a date, time or mode write whose payload is too short.
        return Finish({u, static_cast<uint8_t>(fn | 0x80), 2});
    }
    return Finish({u, 101, phase, block, page, count});
}

std::vector<uint8_t> DeviceEmulator::AnswerHolding(const std::vector<uint8_t>& r) {
    const uint8_t u = r[0], fn = r[1];
    const uint16_t first = Word(r, 2), quantity = Word(r, 4);
    // Maps a register address to the field that stores it, or null outside the three ranges.
    auto reg = [&](uint16_t address) -> uint16_t* {
        const uint16_t clockBase = Series().clockRegister, dstBase = Series().clockSettingRegister;
        if (address >= clockBase && address < clockBase + 6) return &clock[address - clockBase];
        if (address >= dstBase && address < dstBase + 13) return &dst[address - dstBase];
        if (address >= 1000 && address < 1004) return &comm[address - 1000];
        return nullptr;
    };
    // Every address is checked before anything is written, so a refused request leaves all
    // registers as they were, and reg can be dereferenced below.
    for (uint16_t k = 0; k < quantity; ++k) {
        if (!reg(static_cast<uint16_t>(first + k))) return Finish({u, static_cast<uint8_t>(fn | 0x80), 2});
    }
    if (fn == 3) {
        std::vector<uint8_t> reply = {u, 3, static_cast<uint8_t>(quantity * 2)};
        for (uint16_t k = 0; k < quantity; ++k) {
            const uint16_t v = *reg(static_cast<uint16_t>(first + k));
            reply.push_back(static_cast<uint8_t>(v >> 8));
            reply.push_back(static_cast<uint8_t>(v & 0xFF));
        }
        return Finish(reply);
    }
    // Value k lies in bytes 7 + 2k and 8 + 2k, which must come before the CRC: two values make a
    // 13-byte frame, where k = 1 ends at byte 10.
    for (size_t k = 0; k < quantity && 8 + 2 * k < r.size() - 2; ++k)
        *reg(static_cast<uint16_t>(first + k)) = Word(r, 7 + 2 * k);
    std::vector<uint8_t> reply = Finish({u, 16, r[2], r[3], r[4], r[5]});
    // Writing register 1000 moves the device to a new unit number if it is within 1 to 247. This
    // reply still carries the old number; later requests need the new one.
    if (first <= 1000 && first + quantity > 1000 && comm[0] >= 1 && comm[0] <= 247)
        unit = static_cast<uint8_t>(comm[0]);
    return reply;
}

// An empty result means the device stays silent, as opposed to an exception reply.
std::vector<uint8_t> DeviceEmulator::Answer(const std::vector<uint8_t>& r) {
    if (r.size() < 4 || CheckReplyCrc(r) != 0) return {};
    const uint8_t fn = r[1];
    // Requests starting at registers 1000 to 1003 are answered at unit 1 too, so the unit number
    // can be read without knowing it. With unit 7, a function 100 request to unit 1 gets no
    // answer.
    const bool commRegisters = (fn == 3 || fn == 16) && r.size() >= 8 && Word(r, 2) >= 1000 && Word(r, 2) < 1004;
    if (r[0] != unit && !(r[0] == 1 && commRegisters)) return {};
    const uint8_t u = r[0];
    switch (fn) {
        case 100:
            if (r.size() < 8) return {};
            return AnswerMaker(r);
        case 101:
            if (r.size() < 8 || r.size() < size_t{r[5]} + 8) return {};
            return AnswerMaker(r);
        case 102:
            return Finish({u, 102});
        case 17: {
            std::vector<uint8_t> reply = {u, 17, 48};
            std::vector<uint8_t> data(48, 0);
            // The name fills data bytes 32 to 40, padded with spaces.
            for (size_t i = 0; i < 9; ++i) data[32 + i] = i < modelName.size() ? modelName[i] : ' ';
            data[44] = modelCode;
            reply.insert(reply.end(), data.begin(), data.end());
            return Finish(reply);
        }
        case 2: {
            const uint16_t quantity = Word(r, 4);
            // Eight inputs to a byte, rounded up: 10 inputs take 2 bytes.
            const size_t count = std::min<size_t>((quantity + 7) / 8, inputs.size());
            std::vector<uint8_t> reply = {u, 2, static_cast<uint8_t>(count)};
            reply.insert(reply.end(), inputs.begin(), inputs.begin() + count);
            return Finish(reply);
        }
        case 4: {
            const uint16_t first = Word(r, 2), quantity = Word(r, 4);
            // Only registers 64 to 71 exist; register 66 is analog[2].
            if (first < 64 || first + quantity > 72) return Finish({u, 0x84, 2});
            std::vector<uint8_t> reply = {u, 4, static_cast<uint8_t>(quantity * 2)};
            for (uint16_t k = 0; k < quantity; ++k) {
                reply.push_back(static_cast<uint8_t>(analog[first - 64 + k] >> 8));
                reply.push_back(static_cast<uint8_t>(analog[first - 64 + k] & 0xFF));
            }
            return Finish(reply);
        }
        case 15: {
            const uint8_t count = r[6];
            for (size_t i = 0; i < count && i < coils.size() && 7 + i < r.size() - 2; ++i) coils[i] = r[7 + i];
            return Finish({u, 15, r[2], r[3], r[4], r[5]});
        }
        case 3:
        case 16:
            return AnswerHolding(r);
        default:
            return Finish({u, static_cast<uint8_t>(fn | 0x80), 1});
    }
}

// Does not wait itself: delays and gaps are returned for the caller to carry out. An empty first
// part means no reply.
EmulatorReply DeviceEmulator::Handle(const std::vector<uint8_t>& request) {
    requests.push_back(request);
    EmulatorReply out;
    const FaultRule* rule = nullptr;
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (request.size() < 4) break;
        // A negative function, phase or block in a rule matches any request.
        if (it->function >= 0 && it->function != request[1]) continue;
        if (it->phase >= 0 && it->phase != request[2]) continue;
        if (it->block >= 0 && it->block != request[3]) continue;
        rule = &*it;
        break;
    }
    FaultRule applied;
    if (rule) {
        // Copied because the erase below may remove the rule from the list.
        applied = *rule;
        // A positive count is used up by each match, even if Answer then gives no reply; otherwise
        // the rule stays until cleared.
        if (rule->count > 0) {
            auto it = faults_.begin() + (rule - &faults_.front());
            if (--it->count == 0) faults_.erase(it);
        }
        // A lost request changes nothing on the device.
        if (applied.fault == Fault::Silence) return out;
    }
    // For the other faults the request takes effect, so a write is stored even when its reply is
    // spoiled.
    std::vector<uint8_t> reply = Answer(request);
    if (reply.empty()) return out;
    if (!rule) {
        out.first = std::move(reply);
        return out;
    }
    switch (applied.fault) {
        case Fault::Silence:
            break;
        case Fault::BadCrc:
            // Flipping bits with a nonzero mask always changes the byte, so the CRC cannot match.
            reply.back() ^= 0x5A;
            break;
        case Fault::OtherUnit:
            reply[0] = static_cast<uint8_t>(reply[0] == 247 ? 246 : reply[0] + 1);
            Reseal(reply);
            break;
        case Fault::Exception:
            reply = Finish({reply[0], static_cast<uint8_t>(request[1] | 0x80), applied.exceptionCode});
            break;
        case Fault::FunctionE4:
            reply = Finish({reply[0], 0xE4, request[2], request[3], 0, 4, applied.e4Bytes[0], applied.e4Bytes[1],
                            applied.e4Bytes[2], applied.e4Bytes[3]});
            break;
        case Fault::WrongFunction:
            // Always differs from the function asked for.
            reply[1] = static_cast<uint8_t>(request[1] == 3 ? 4 : 3);
            Reseal(reply);
            break;
        case Fault::SingleByte:
            reply.resize(1);
            break;
        case Fault::Split:
            // An 11-byte reply with splitAt 4 goes out as 4 and 7 bytes; a splitAt at or beyond
            // the end leaves it whole.
            if (applied.splitAt < reply.size()) {
                out.second.assign(reply.begin() + static_cast<long>(applied.splitAt), reply.end());
                reply.resize(applied.splitAt);
                out.splitGapMicros = applied.splitGapMicros;
            }
            break;
        case Fault::Late:
            out.delayMicros = applied.delayMicros;
            break;
        case Fault::Truncated:
            // The kept bytes get a valid CRC of their own: keepBytes 5 gives a 7-byte frame,
            // shorter than its function calls for but with a matching checksum.
            reply.resize(std::min(applied.keepBytes, reply.size()));
            reply.push_back(0);
            reply.push_back(0);
            Reseal(reply);
            break;
    }
    out.first = std::move(reply);
    return out;
}

}  // namespace lumora::testing
