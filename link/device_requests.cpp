/*
 * Builds the request frames for the device, sends them through ModbusTransaction and checks the
 * length of a reply before taking values from it. Small blocks and paged areas use the maker's
 * functions 100 and 101; inputs, coils and registers use standard Modbus functions. ReadDeviceArea
 * and WriteDeviceArea move large areas page by page and report progress while the transfer form is
 * open. Functions with a single purpose mostly show their exceptions themselves, while the area
 * functions and ReportSlaveId let them pass to the caller.
 */
#include "link/device_requests.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "editions/series.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "model/small_routines.h"
#include "platform/message_box.h"

namespace lumora {

bool gblnTransferFormOpen = false;
TransferProgress gTransferProgress;
Hook<void()> gTransferProgressChanged{"gTransferProgressChanged", "transfer_form"};
RequestHooks gRequestHooks;

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr int16_t kGap = 80;

void ShowException(const std::exception& e, MsgIcon icon = MsgIcon::Exclamation) {
    MsgBox(e.what(), MsgButtons::Ok, icon, icon == MsgIcon::None ? std::string_view{} : kTitle);
}

int PageSize() { return Series().transferPageSize; }

// The mask limits the value to 0 to 255, so the text has at most three digits: 7 gives 07 and 123
// stays 123.
std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value & 0xFF);
    return text;
}

}  // namespace

// For a reply that arrived but has the wrong shape. It shows the message and sets gblnCommError;
// the caller still has to return its own failure value.
void ReportUnusableReply(bool critical) {
    MsgBox(kInvalidReplyText, MsgButtons::Ok, critical ? MsgIcon::Critical : MsgIcon::Exclamation, kTitle);
    gblnCommError = true;
}

void SetTransferProgressRange(int min, int max) {
    if (!gblnTransferFormOpen) return;
    gTransferProgress.min = min;
    gTransferProgress.max = max;
    gTransferProgressChanged();
}

// The value is lifted to the minimum first, because setting the range does not move it, and is
// then capped: in a range of 0 to 128, a step of 64 from 100 stops at 128.
void StepTransferProgress(int step) {
    if (!gblnTransferFormOpen) return;
    TransferProgress& p = gTransferProgress;
    if (p.value < p.min) p.value = p.min;
    p.value = std::min(p.value + step, p.max);
    gTransferProgressChanged();
}

std::vector<uint8_t> BuildMakerRead(uint8_t phase, uint8_t block) {
    return {gbytModbusId, 100, phase, block, 0, 0, 0, 0};
}

// The frame is six header bytes, the data and two bytes for the CRC, so 3 data bytes make 11. The
// data pointer may be null only when count is 0.
std::vector<uint8_t> BuildMakerWrite(uint8_t phase, uint8_t block, uint8_t page, const uint8_t* data, uint8_t count) {
    std::vector<uint8_t> request(size_t{count} + 8, 0);
    request[0] = gbytModbusId;
    request[1] = 101;
    request[2] = phase;
    request[3] = block;
    request[4] = page;
    request[5] = count;
    if (count) std::copy(data, data + count, request.begin() + 6);
    return request;
}

// ---- blocks ----

std::string FormatLongTime(uint8_t hour, uint8_t minute, uint8_t second) {
    // The installed formatter comes first. When it is absent or gives no text, the fixed form is
    // used: 9, 5 and 0 become 09:05:00.
    if (LongTimeFormatService* format = LongTimeFormatSlot().Get())
        if (auto text = format->Format(hour, minute, second)) return *text;
    return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

std::string ReadDeviceBlock(uint8_t block) {
    try {
        std::vector<uint8_t> request = BuildMakerRead(0, block), reply;
        if (!ModbusTransaction(request, reply, kGap)) return {};
        // The three values lie at bytes 6 to 8; with the CRC that makes 11. Any block other than
        // kBlockDate is formatted as a time.
        if (reply.size() < 11) {
            ReportUnusableReply();
            return {};
        }
        if (block == kBlockDate) return FormatDeviceDate(reply[6], reply[7], reply[8]);
        return FormatLongTime(reply[6], reply[7], reply[8]);
    } catch (const std::exception& e) {
        ShowException(e);
        return {};
    }
}

bool WriteDeviceBlock(const DeviceDateTime& value, uint8_t block) {
    try {
        uint8_t data[3];
        if (block == kBlockDate) {
            data[0] = static_cast<uint8_t>(value.day);
            data[1] = static_cast<uint8_t>(value.month);
            // Only the last two digits of the year are sent: 2031 goes out as 31.
            data[2] = static_cast<uint8_t>(value.year % 100);
        } else {
            data[0] = static_cast<uint8_t>(value.hour);
            data[1] = static_cast<uint8_t>(value.minute);
            data[2] = static_cast<uint8_t>(value.second);
        }
        std::vector<uint8_t> request = BuildMakerWrite(0, block, 0, data, 3), reply;
        return ModbusTransaction(request, reply, kGap);
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

bool WriteDeviceByte(uint8_t value) {
    try {
        std::vector<uint8_t> request = BuildMakerWrite(0, kBlockMode, 0, &value, 1), reply;
        return ModbusTransaction(request, reply, kGap);
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

bool SendDeviceBlock8Command() {
    try {
        // With a count of 0 the null data pointer is not read, and the frame is just the header
        // and the CRC bytes.
        std::vector<uint8_t> request = BuildMakerWrite(0, kBlockCommand8, 0, nullptr, 0), reply;
        return ModbusTransaction(request, reply, kGap);
    } catch (const std::exception& e) {
        ShowException(e, MsgIcon::None);
        return false;
    }
}

// False can mean a status byte of zero, no answer or a reply that is too short; the return value
// does not tell them apart. The port handling is included, so this can be called with the serial
// port closed.
bool ReadDeviceStatus() {
    try {
        if (!gblnEthernet) OpenSerialPort();
        std::vector<uint8_t> request = BuildMakerRead(0, kBlockStatus), reply;
        bool result = false;
        if (ModbusTransaction(request, reply, kGap)) {
            if (reply.size() < 7) {
                ReportUnusableReply();
            } else {
                result = reply[4] != 0;
            }
        }
        if (!gblnEthernet) CloseSerialPort();
        return result;
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

std::string ReadDeviceDateTime(uint8_t block) { return ReadDeviceBlock(block); }
bool WriteDeviceDateTime(const DeviceDateTime& value, uint8_t block) { return WriteDeviceBlock(value, block); }
bool SetDeviceMode(uint8_t mode) { return WriteDeviceByte(mode); }

// ---- paged areas ----

uint8_t ReadAreaPageCount(uint8_t area, std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
    request = BuildMakerRead(0, area);
    if (!ModbusTransaction(request, reply, kGap)) return 0;
    // The reply must repeat the area asked for, so an answer about another area is not taken as
    // this page count. A result of 0 covers both failure and an area without pages, and
    // ReadDeviceArea stops on either.
    if (reply.size() < 7 || reply[3] != area) {
        ReportUnusableReply();
        return 0;
    }
    return reply[4];
}

uint8_t ReadAreaPage(uint8_t phase, uint8_t area, std::vector<uint8_t>& request, std::vector<uint8_t>& reply) {
    request.assign(8, 0);
    request[0] = gbytModbusId;
    request[1] = 100;
    request[2] = phase;
    request[3] = area;
    if (!ModbusTransaction(request, reply, kGap)) return 0;
    // The length byte comes from the device and is checked twice: it may not exceed a page, and
    // the frame must really hold that much. With a length of 64 the frame needs 72 bytes: six of
    // header, 64 of data and two of CRC. The copy in ReadDeviceArea relies on this.
    if (reply.size() < 8 || reply[3] != area || reply[5] > PageSize() || reply.size() < size_t{reply[5]} + 8) {
        ReportUnusableReply();
        return 0;
    }
    return reply[5];
}

namespace {
// Frames of an area (the settings record among them, with the device password) are wiped
// when the exchange ends, however it ends.
struct WipedFrames {
    std::vector<uint8_t> request, reply;
    ~WipedFrames() {
        WipeBytes(request);
        WipeBytes(reply);
    }
};
}  // namespace

// Returns the number of bytes received, or 0 on failure. The buffer is sized for all announced
// pages, so it can be longer than the result: with 64-byte pages, three pages of which the last
// holds 10 bytes give 138 in a buffer of 192, the rest zero. After a failure part way, the buffer
// may already hold some pages, so the result has to be tested before the bytes are used.
int ReadDeviceArea(uint8_t area, std::vector<uint8_t>& bytes) {
    WipedFrames frames;
    std::vector<uint8_t>& request = frames.request;
    std::vector<uint8_t>& reply = frames.reply;
    const int pages = ReadAreaPageCount(area, request, reply);
    if (pages == 0) return 0;
    const int size = pages * PageSize();
    SetTransferProgressRange(0, size);
    bytes.assign(static_cast<size_t>(size), 0);
    // The first page is fetched before the loop, so the loop body can treat the first and the
    // following pages alike.
    int k = ReadAreaPage(kPhaseFirst, area, request, reply);
    int total = 0;
    int page = 1;
    int nextRequests = 0;
    for (;;) {
        StepTransferProgress(k);
        if (k == 0) return 0;
        // Tested before the copy, because the buffer has room only for the announced pages.
        if (total + k > size) {
            // More data than the announced pages hold.
            ReportUnusableReply();
            return 0;
        }
        std::copy(reply.begin() + 6, reply.begin() + 6 + k, bytes.begin() + total);
        total += k;
        // The transfer ends at the announced page count or at the device's own last-page mark,
        // whichever comes first.
        if (page == pages || reply[2] == kPhaseLast) return total;
        if (gintCommAbort[0] == -1) return 0;
        ++nextRequests;
        k = ReadAreaPage(kPhaseNext, area, request, reply);
        ++page;
        if (reply.size() >= 5 && reply[2] == 1 && reply[3] == 2 && reply[4] == 2 && nextRequests >= 2) return 0;
    }
}

bool WriteAreaPage(uint8_t area, const std::vector<uint8_t>& bytes, int count, int offset, uint8_t phase,
                   uint8_t page) {
    // The pointer arithmetic and the one-byte count below depend on this check. The exception is
    // not caught here or in WriteDeviceArea, so it reaches that function's caller.
    if (count < 0 || count > 255 || offset < 0 || static_cast<size_t>(offset) + count > bytes.size()) {
        throw std::out_of_range("The page lies outside the data to write.");
    }
    WipedFrames frames;
    frames.request = BuildMakerWrite(phase, area, page, bytes.data() + offset, static_cast<uint8_t>(count));
    bool pageFlag = true;
    return ModbusTransaction(frames.request, frames.reply, kGap, pageFlag);
}

bool WriteDeviceArea(uint8_t area, const std::vector<uint8_t>& bytes, int count) {
    const int p = PageSize();
    if (count <= 0 || static_cast<size_t>(count) > bytes.size()) return false;
    // Rounds up to whole pages: with a page size of 64, 130 bytes give 193 / 64 = 3 pages and 128
    // bytes give 2.
    const int pages = (count + p - 1) / p;
    int written = std::min(count, p);
    // The first page is sent with kPhaseFirst even when it is the only one; kPhaseLast appears
    // from the second page on.
    bool accepted = WriteAreaPage(area, bytes, written, 0, kPhaseFirst, 1);
    for (int page = 2; page <= pages && accepted; ++page) {
        // Progress trails by one page: a page is counted once it has been accepted, and the final
        // one is counted after the loop.
        StepTransferProgress(written);
        const bool last = page == pages;
        // The last page holds the remainder: 130 bytes with 64-byte pages leave 2. A remainder of
        // 0 means a full page, not an empty one, so 128 bytes end with 64.
        written = last ? (count % p == 0 ? p : count % p) : p;
        accepted = WriteAreaPage(area, bytes, written, (page - 1) * p, last ? kPhaseLast : kPhaseNext,
                                 static_cast<uint8_t>(page));
        if (gintCommAbort[0] == -1) return false;
    }
    if (!accepted) return false;
    StepTransferProgress(written);
    return true;
}

// ---- standard functions ----

bool ReadDiscreteInputs(uint16_t start, uint16_t quantity, uint8_t byteCount, std::vector<uint8_t>& values) {
    try {
        if (IsTelvik() && !gblnEthernet) OpenSerialPort();
        std::vector<uint8_t> request = {
            gbytModbusId, 2, HighByte(start), LowByte(start), HighByte(quantity), LowByte(quantity), 0, 0};
        std::vector<uint8_t> reply;
        if (IsTelvik() && !gblnEthernet) OpenSerialPort();
        if (!ModbusTransaction(request, reply, kGap)) return false;
        // Three header bytes, the values and the CRC: a byte count of 2 needs at least 7 bytes.
        // The device's own count in byte 2 must cover the request as well.
        if (reply.size() < size_t{byteCount} + 5 || reply[2] < byteCount) {
            ReportUnusableReply();
            return false;
        }
        // The vector is only enlarged, so a longer one keeps its old bytes beyond byteCount.
        if (values.size() < byteCount) values.resize(byteCount);
        std::copy(reply.begin() + 3, reply.begin() + 3 + byteCount, values.begin());
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

// The size of values on entry decides how many registers are evaluated, so the caller must set it
// beforehand. The request itself is fixed at eight registers starting at 64.
bool ReadAnalogRegisters(std::vector<uint16_t>& values) {
    try {
        std::vector<uint8_t> request = {gbytModbusId, 4, 0, 64, 0, 8, 0, 0}, reply;
        if (!ModbusTransaction(request, reply, kGap)) return false;
        if (reply.size() < 5 + 2 * values.size() || reply[2] < 2 * values.size()) {
            ReportUnusableReply();
            return false;
        }
        for (size_t i = 0; i < values.size(); ++i) {
            // High byte first: 3 and 255 give 1023, the largest value accepted, while 4 and 0 give
            // 1024 and are refused.
            const unsigned value = reply[3 + 2 * i] * 256u + reply[4 + 2 * i];
            if (value <= 1023) {
                values[i] = static_cast<uint16_t>(value);
                continue;
            }
            if (i > 7) continue;
            // Two inputs share one text: 0 and 1 belong to the base, 2 and 3 to extension A, and
            // input 5 gives 5 / 2 = 2, extension B. Values before the refused one have already
            // been stored.
            static const int kTexts[4] = {4252, 4253, 4254, 4255};
            static const char* const kFallback[4] = {
                "Incorrect ADC values received from Base.", "Incorrect ADC values received from Extension A.",
                "Incorrect ADC values received from Extension B. ", "Incorrect ADC values received from Extension C."};
            MsgBox(LinkText(kTexts[i / 2], kFallback[i / 2]), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

bool WriteOutputCoils(uint16_t start, uint16_t quantity, uint8_t byteCount, const std::vector<uint8_t>& data) {
    try {
        // Protects the copy below from reading past the data. The exception is shown by this
        // function's own handler, and nothing has been sent by then.
        if (data.size() < byteCount) throw std::out_of_range("Fewer coil bytes than the byte count.");
        std::vector<uint8_t> request(size_t{byteCount} + 9, 0);
        request[0] = gbytModbusId;
        request[1] = 15;
        request[2] = HighByte(start);
        request[3] = LowByte(start);
        request[4] = HighByte(quantity);
        request[5] = LowByte(quantity);
        request[6] = byteCount;
        std::copy(data.begin(), data.begin() + byteCount, request.begin() + 7);
        std::vector<uint8_t> reply;
        return ModbusTransaction(request, reply, kGap);
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

// Returns the byte count the device states, or 0 without a usable answer. That count can exceed
// what arrived, so a caller has to check reply.size() too before indexing, as ReadIdentification
// does.
uint8_t ReportSlaveId(std::vector<uint8_t>& reply) {
    std::vector<uint8_t> request = {gbytModbusId, 17, 0, 0};
    if (!ModbusTransaction(request, reply, kGap)) return 0;
    return reply.size() >= 3 ? reply[2] : 0;
}

// Addresses and quantities go high byte first: register 1000 becomes 3 and 232, as 3 * 256 + 232 =
// 1000.
std::vector<uint8_t> BuildReadHolding(uint8_t unit, uint16_t first, uint16_t quantity) {
    return {unit, 3, HighByte(first), LowByte(first), HighByte(quantity), LowByte(quantity), 0, 0};
}

std::vector<uint8_t> BuildWriteHolding(uint8_t unit, uint16_t first, uint16_t quantity, uint8_t byteCount,
                                       const std::vector<uint16_t>& values) {
    // Too many values would run into the CRC bytes and past the frame. Fewer are allowed and leave
    // zeros at the end. The quantity is not compared with byteCount, so the caller must keep them
    // in step. Callers build the frame inside their try block, since this can throw.
    if (values.size() * 2 > byteCount) throw std::out_of_range("More register values than the byte count.");
    std::vector<uint8_t> request(size_t{byteCount} + 9, 0);
    request[0] = unit;
    request[1] = 16;
    request[2] = HighByte(first);
    request[3] = LowByte(first);
    request[4] = HighByte(quantity);
    request[5] = LowByte(quantity);
    request[6] = byteCount;
    for (size_t i = 0; i < values.size(); ++i) {
        // Four values with a byte count of 8 give a 17-byte frame, the last value at bytes 13 and
        // 14.
        request[7 + 2 * i] = HighByte(values[i]);
        request[8 + 2 * i] = LowByte(values[i]);
    }
    return request;
}

bool ReadClockRegisters() {
    try {
        std::vector<uint8_t> request = BuildReadHolding(gbytModbusId, Series().clockRegister, 6), reply;
        if (!ModbusTransaction(request, reply, kGap)) return false;
        // Six registers are 12 data bytes; three header bytes and the CRC make 17.
        if (reply.size() < 17 || reply[2] < 12) {
            ReportUnusableReply();
            return false;
        }
        // Without an installed hook the function still returns true, but the values read go
        // nowhere.
        if (gRequestHooks.setClockSettings) gRequestHooks.setClockSettings(reply, 4);
        return true;
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

bool ReadDstRegisters() {
    try {
        std::vector<uint8_t> request = BuildReadHolding(gbytModbusId, Series().clockSettingRegister, 13), reply;
        if (!ModbusTransaction(request, reply, kGap)) return false;
        // Thirteen registers are 26 data bytes, 31 with the header and the CRC.
        if (reply.size() < 31 || reply[2] < 26) {
            ReportUnusableReply();
            return false;
        }
        DstSettingsService* dialog = DstSettingsSlot().Required();
        // True needs more than a good reply: the service must be installed and must accept the
        // values.
        return dialog && dialog->SetDstSettings(reply);
    } catch (const std::exception& e) {
        ShowException(e);
        return false;
    }
}

// Writes from the register where ReadClockRegisters starts reading. More values than byteCount
// covers end in the message box below, with nothing sent.
bool WriteClockRegisters(uint16_t quantity, uint8_t byteCount, const std::vector<uint16_t>& values) {
    try {
        std::vector<uint8_t> request =
            BuildWriteHolding(gbytModbusId, Series().clockRegister, quantity, byteCount, values);
        std::vector<uint8_t> reply;
        return ModbusTransaction(request, reply, kGap);
    } catch (const std::exception& e) {
        ShowException(e, MsgIcon::None);
        return false;
    }
}

// Starts at the register ReadDstRegisters reads from, with the same limits on values as
// WriteClockRegisters.
bool WriteDstRegisters(uint16_t quantity, uint8_t byteCount, const std::vector<uint16_t>& values) {
    try {
        std::vector<uint8_t> request =
            BuildWriteHolding(gbytModbusId, Series().clockSettingRegister, quantity, byteCount, values);
        std::vector<uint8_t> reply;
        return ModbusTransaction(request, reply, kGap);
    } catch (const std::exception& e) {
        ShowException(e, MsgIcon::None);
        return false;
    }
}

// The frame has a fixed length with two data bytes, both zero, ahead of the CRC bytes. It
// therefore fits one register: quantity 1 and byte count 2.
bool WriteDstDisable(uint16_t quantity, uint8_t byteCount) {
    try {
        const uint16_t first = Series().clockSettingRegister;
        std::vector<uint8_t> request = {gbytModbusId,
                                        16,
                                        HighByte(first),
                                        LowByte(first),
                                        HighByte(quantity),
                                        LowByte(quantity),
                                        byteCount,
                                        0,
                                        0,
                                        0,
                                        0};
        std::vector<uint8_t> reply;
        return ModbusTransaction(request, reply, kGap);
    } catch (const std::exception& e) {
        ShowException(e, MsgIcon::None);
        return false;
    }
}

}  // namespace lumora
