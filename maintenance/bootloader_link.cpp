/*
 * Exchanges frames with the device during a firmware update, over serial or TCP, and moves blocks
 * of data to and from its boot loader. Requests pass through BCL_SendQuery, which adds the CRC,
 * sends on the link chosen by gblnEthernet, waits for the reply, checks it and tries again where
 * that makes sense. Reception works by polling: PollSerial or PollTcp leaves its findings in
 * shared variables, and AwaitReply picks them up. Those variables hold one exchange, so requests
 * must follow one another. The port must be open or the TCP transport connected before a request
 * is made.
 */
#include "maintenance/bootloader_link.h"

#include <algorithm>
#include <exception>

#include "link/comm_settings.h"
#include "link/device_identity.h"
#include "link/modbus_frame.h"
#include "link/modbus_link.h"
#include "maintenance/firmware_series.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace lumora {

// The value 2 selects kind2BlockSize in BootBlockSize; other values select kind1BlockSize.
uint8_t gbytBootloaderKind = 1;
bool gblnDeviceAnswered = false;
// Nothing here clears this flag, so once it is set BCL_SendQuery refuses each request until it is
// cleared from outside.
bool gblnFirmwareStop = false;

namespace {

constexpr std::string_view kTitle = "Lumora";
constexpr int64_t kPollMicros = 500;
// Segments of one TCP reply that arrive this close together are taken as one frame.
constexpr int64_t kTcpSettleMicros = 20'000;
constexpr size_t kInfoReplyMin = 22;  // bytes 0 to 19 and the CRC

// Borrowed, not owned: it may be null and is never deleted here.
SerialTransport* gComm1 = nullptr;
// Decides only whether a serial timeout shows a box; the exchange is aborted either way.
bool gTimeoutWarning = false;

// The silence in milliseconds that marks the end of a serial frame. SendFrame sets it for each
// request.
int gFrameGapMs = kBootGapMs;
bool gTimeOutRunning = false;
// Deadlines are absolute monotonic times in microseconds and count only while their running flag
// is set.
int64_t gTimeOutDeadline = 0;
bool gFrameTimerRunning = false;
int64_t gFrameTimerDeadline = 0;
// The number of waiting bytes at the last poll; a larger number at the next one means that new
// bytes have arrived.
size_t gSerialSeen = 0;
bool gReplyReady = false;
bool gSingleByte = false;
bool gOverlong = false;
std::vector<uint8_t> gReply;
// TCP reception.
bool gTcpTimeOutRunning = false;
int64_t gTcpTimeOutDeadline = 0;
size_t gTcpSeen = 0;
int64_t gTcpSettleDeadline = 0;

int64_t Now() { return Pump().MonotonicMicros(); }

void ShowWarning(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, kTitle); }

bool Aborted() { return gintCommAbort[0] == -1 || gblnFirmwareStop; }

// Asked after a failed try, to tell whether another one could reach the device at all.
bool LinkUsable() {
    if (gblnEthernet) {
        TcpTransport* tcp = InstalledTcpTransport();
        return tcp && tcp->State() == kTcpConnected;
    }
    return IsFirmwarePortOpen();
}

// Sorts what was received into a reply, a single byte or an overlong one. Empty input changes
// nothing, so the wait goes on. Only a real reply stops the timeout.
void TakeFrame(std::vector<uint8_t> bytes) {
    if (bytes.size() > kBootMaxReply) {
        gOverlong = true;
    } else if (bytes.size() >= 2) {
        gReply = std::move(bytes);
        gReplyReady = true;
        StopTimeOut();
    } else if (bytes.size() == 1) {
        gSingleByte = true;
    }
}

// The receive events and the end-of-frame tick of Comm1, seen at one poll.
void PollSerial() {
    SerialTransport* serial = gComm1;
    if (!serial || !serial->IsOpen()) return;
    const size_t waiting = serial->BytesAvailable();
    // Each growth moves the end of the frame: with a gap of 10 ms, bytes at 0 ms and 6 ms move the
    // deadline from 10 ms to 16 ms. A lone byte starts no gap timer, so the request timeout ends
    // that wait.
    if (waiting > gSerialSeen && waiting >= 2) {
        gFrameTimerRunning = true;
        gFrameTimerDeadline = Now() + int64_t{gFrameGapMs} * 1000;
        if (FirmwareSeriesSettings().receiveRenewsTimeout) {
            // The stop is needed first, because StartTimeOut ignores a call while the timeout is
            // running.
            StopTimeOut();
            StartTimeOut(kBootSerialTimeoutMs);
        }
    }
    gSerialSeen = waiting;
    if (waiting > kBootMaxReply) {
        // No frame is this long: drop it now rather than wait for a gap that may never come.
        serial->ReadAll();
        gSerialSeen = 0;
        gFrameTimerRunning = false;
        gOverlong = true;
        return;
    }
    if (gFrameTimerRunning && Now() >= gFrameTimerDeadline) {
        gFrameTimerRunning = false;
        if (waiting == 0) return;
        // ReadAll empties the port, so the count must start from 0 or the first bytes of the next
        // reply would not be seen as growth.
        gSerialSeen = 0;
        TakeFrame(serial->ReadAll());
    }
}

// A serial timeout is recorded in slot 0, the same one a stop uses. The wait therefore ends as
// kBootAborted and BCL_SendQuery gives up without another try, unlike on TCP.
void PollSerialTimeOut() {
    if (gTimeOutRunning && Now() >= gTimeOutDeadline) {
        gTimeOutRunning = false;
        gintCommAbort[0] = -1;
        if (gTimeoutWarning) ShowWarning(kSerialFailureText);
    }
}

void PollTcp() {
    TcpTransport* tcp = InstalledTcpTransport();
    if (!tcp || tcp->State() != kTcpConnected) return;
    const size_t waiting = tcp->BytesAvailable();
    if (waiting > gTcpSeen) {
        gTcpSettleDeadline = Now() + kTcpSettleMicros;
        // From here on the settle time alone decides when the reply is complete.
        gTcpTimeOutRunning = false;  // the device has answered
    }
    gTcpSeen = waiting;
    if (waiting > kBootMaxReply) {
        tcp->ReadAll();
        gTcpSeen = 0;
        gOverlong = true;
        return;
    }
    // Segments at 0 ms and 15 ms move the deadline from 20 ms to 35 ms and are then taken
    // together. A reply of one byte also ends here and leads to another try.
    if (waiting > 0 && Now() >= gTcpSettleDeadline) {
        gTcpSeen = 0;
        std::vector<uint8_t> bytes = tcp->ReadAll();
        if (bytes.size() >= 2) {
            gReply = std::move(bytes);
            gReplyReady = true;
        } else if (bytes.size() == 1) {
            gSingleByte = true;
        }
    }
}

// Called before each send so that remains of an earlier reply are not taken for the answer to the
// new request. The timeouts and the contents of gReply are left alone.
void ResetReception() {
    gReplyReady = gSingleByte = gOverlong = false;
    gFrameTimerRunning = false;
    gSerialSeen = gTcpSeen = 0;
}

// Runs a frame through one request and tells whether it succeeded.
bool SendFrame(std::vector<uint8_t> body, int gap, bool boot, std::vector<uint8_t>& reply) {
    // The body is taken by value because it grows here and BCL_AppendCrc then changes it in place.
    body.push_back(0);
    body.push_back(0);
    SetFrameGap(gap);
    return BCL_SendQuery(body, reply, boot);
}

}  // namespace

std::string FirmwareCommWarning() { return gblnEthernet ? EthernetFailureText() : kSerialFailureText; }

// A null pointer is accepted: IsFirmwarePortOpen then reports false, and OpenFirmwarePort shows a
// warning.
void InstallFirmwareSerial(SerialTransport* serial) { gComm1 = serial; }
SerialTransport* FirmwareSerial() { return gComm1; }

void SetTimeoutWarning(bool on) { gTimeoutWarning = on; }

// Used as the step of the block loops. The size must lie between 1 and 255, as the length travels
// in one byte.
int BootBlockSize() {
    const FirmwareSeries& s = FirmwareSeriesSettings();
    return gbytBootloaderKind == 2 ? s.kind2BlockSize : s.kind1BlockSize;
}

// Returns reception, timeouts and frame gap to their state before a first request. The port, the
// abort slots and gblnFirmwareStop are not touched.
void ResetBootloaderLink() {
    ResetReception();
    gTimeOutRunning = gTcpTimeOutRunning = false;
    gFrameGapMs = kBootGapMs;
    gReply.clear();
}

// ---- CRC and checks ----

void BCL_AppendCrc(std::vector<uint8_t>& frame) { AppendModbusCrc(frame); }

uint8_t BCL_CheckCrc(const std::vector<uint8_t>& reply) { return CheckReplyCrc(reply); }

// The CRC comes first, so the other bytes are judged only in an undamaged reply. The top bit of
// the function byte marks an error: a request 0x64 answered with 0xE4 gives kBootErrorBit.
uint8_t BCL_CheckAppResponse(const std::vector<uint8_t>& reply) {
    const uint8_t crc = BCL_CheckCrc(reply);
    if (crc != kBootDone) return crc;
    if (reply[0] != gbytModbusId) return kBootOtherUnit;
    if (reply[1] & 0x80) return kBootErrorBit;
    return kBootDone;
}

// Boot loader frames carry no unit number, so none is compared, and the error bit is looked for in
// byte 0 instead of byte 1.
uint8_t BCL_CheckBootResponse(const std::vector<uint8_t>& reply) {
    const uint8_t crc = BCL_CheckCrc(reply);
    if (crc != kBootDone) return crc;
    if (reply[0] & 0x80) return kBootErrorBit;
    return kBootDone;
}

// ---- timers ----

void SetFrameGap(int ms) { gFrameGapMs = ms; }

// A running timeout keeps its deadline; a caller that wants a new one must call StopTimeOut first.
void StartTimeOut(int ms) {
    if (gTimeOutRunning) return;
    gTimeOutRunning = true;
    gTimeOutDeadline = Now() + int64_t{ms} * 1000;
}

void StopTimeOut() { gTimeOutRunning = false; }

// ---- Comm1 ----

bool OpenFirmwarePort() {
    try {
        if (!gComm1) {
            ShowWarning("No serial port is available.");
            return false;
        }
        // An open port is closed first, so the number and line settings are always applied to a
        // closed one.
        if (gComm1->IsOpen()) gComm1->Close();
        // The mask drops the top bit of the 16-bit selection, so 0x8003 opens port 3.
        gComm1->SetPortNumber(gintPortSelection & 0x7FFF);
        // The update always talks at 9600 baud, no parity, 8 data bits, 1 stop bit.
        gComm1->SetSettings(SerialLine{});
        ResetReception();
        std::string error;
        if (!gComm1->Open(error)) {
            ShowWarning(error);
            return false;
        }
        // Drops what came in while the port was opening, before any request was sent.
        gComm1->ReadAll();
        return true;
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        return false;
    }
}

void CloseFirmwarePort() {
    try {
        if (!gComm1) return;
        if (gComm1->IsOpen()) gComm1->Close();
        if ((gintPortSelection & 0x7FFF) != 0) gComm1->SetPortNumber(gintPortSelection & 0x7FFF);
        ResetReception();
    } catch (const std::exception& e) {
        ShowWarning(e.what());
    }
}

bool IsFirmwarePortOpen() { return gComm1 && gComm1->IsOpen(); }

// ---- transport ----

uint8_t BCL_SerialSendQuery(const std::vector<uint8_t>& frame) {
    try {
        if (!IsFirmwarePortOpen()) return kBootError;
        gComm1->ReadAll();  // whatever was waiting belongs to no request of ours
        ResetReception();
        std::string error;
        if (!gComm1->Write(frame.data(), frame.size(), error)) {
            ShowWarning(error);
            return kBootError;
        }
        StopTimeOut();
        // Counted from after the write, so the time spent in Write does not shorten the wait.
        StartTimeOut(kBootSerialTimeoutMs);
        return kBootDone;
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        return kBootError;
    }
}

namespace {

// The wait for a reply on either link: a whole reply, a single byte or an overlong reply ends
// it; between two looks `step` polls the link and gives kBootDone to go on waiting or the
// result that ends the wait (aborted, timed out, the link gone).
template <typename Step>
uint8_t AwaitReply(std::vector<uint8_t>& reply, Step step) {
    try {
        gReplyReady = false;
        for (;;) {
            if (gReplyReady) {
                gReplyReady = false;
                reply = gReply;
                return kBootDone;
            }
            if (gSingleByte) {
                gSingleByte = false;
                return kBootSingleByte;
            }
            if (gOverlong) {
                gOverlong = false;
                ShowWarning("The reply is longer than a frame may be.");
                return kBootError;
            }
            // The flags are filled by step, so a frame found in this turn is handed over at the
            // start of the next. If step ends the wait in the same turn, its result wins over the
            // frame.
            Pump().WaitMicros(kPollMicros);
            if (const uint8_t ended = step(); ended != kBootDone) return ended;
        }
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        return kBootError;
    }
}

}  // namespace

uint8_t BCL_SerialGetResponse(std::vector<uint8_t>& reply) {
    return AwaitReply(reply, [] {
        // Reception is polled before the timeout: a frame completed in this turn stops the
        // timeout, which then cannot abort the exchange.
        PollSerial();
        PollSerialTimeOut();
        if (Aborted()) return kBootAborted;
        // The port closed under the wait (a cable pulled out, the window closing): nothing
        // more can arrive.
        if (!IsFirmwarePortOpen()) return kBootError;
        return kBootDone;
    });
}

uint8_t BCL_EthernetSendQuery(const std::vector<uint8_t>& frame) {
    try {
        TcpTransport* tcp = InstalledTcpTransport();
        // An unconnected link sends nothing: the try fails at once.
        if (!tcp || tcp->State() != kTcpConnected) return kBootError;
        tcp->ReadAll();
        ResetReception();
        std::string error;
        if (!tcp->Write(frame.data(), frame.size(), error)) {
            ShowWarning(error);
            return kBootError;
        }
        gTcpTimeOutRunning = true;
        gTcpTimeOutDeadline = Now() + int64_t{kBootEthernetTimeoutMs} * 1000;
        // Slot 1 belongs to a single try, so the timeout of the try before must not end this one.
        // Slot 0 stands for the whole request and is left alone.
        gintCommAbort[1] = 0;
        return kBootDone;
    } catch (const std::exception& e) {
        ShowWarning(e.what());
        return kBootError;
    }
}

uint8_t BCL_EthernetGetResponse(std::vector<uint8_t>& reply) {
    return AwaitReply(reply, [] {
        PollTcp();
        if (gTcpTimeOutRunning && Now() >= gTcpTimeOutDeadline) {
            gTcpTimeOutRunning = false;
            gintCommAbort[1] = -1;
        }
        // A stop is looked at before the timeout because the two lead to different ends:
        // kBootAborted finishes the request, while kBootTimeout allows another try.
        if (Aborted()) return kBootAborted;
        if (gintCommAbort[1] == -1) return kBootTimeout;
        TcpTransport* tcp = InstalledTcpTransport();
        if (!tcp || tcp->State() != kTcpConnected) return kBootError;  // the connection dropped
        return kBootDone;
    });
}

// Returns true only for a reply that passed its check; on false the contents of reply must not be
// used. The CRC is added once, before the loop, so each try sends the same bytes and callers must
// pass a frame without it.
bool BCL_SendQuery(std::vector<uint8_t>& frame, std::vector<uint8_t>& reply, bool boot) {
    BCL_AppendCrc(frame);
    gintCommAbort[0] = 0;
    reply.clear();
    // The line above has just cleared slot 0, so a stop requested between two requests survives
    // only in this flag, which puts the -1 back.
    if (gblnFirmwareStop) {
        gintCommAbort[0] = -1;
        return false;
    }
    if (!gblnEthernet && !IsFirmwarePortOpen()) return false;
    for (int tries = 0;;) {
        const uint8_t sent = gblnEthernet ? BCL_EthernetSendQuery(frame) : BCL_SerialSendQuery(frame);
        if (sent == kBootDone) {
            const uint8_t waited = gblnEthernet ? BCL_EthernetGetResponse(reply) : BCL_SerialGetResponse(reply);
            // Both timers are stopped whichever link is in use, so neither can run on into the
            // pause or the next try.
            StopTimeOut();
            gTcpTimeOutRunning = false;
            if (waited == kBootAborted) return false;
            if (waited == kBootDone) {
                // A wrong CRC, another unit's reply or an error bit costs one try, and the same
                // frame is sent again after the pause.
                const uint8_t checked = boot ? BCL_CheckBootResponse(reply) : BCL_CheckAppResponse(reply);
                if (checked == kBootDone) return true;
            }
            Pump().SleepMicros(int64_t{kBootTryPauseMs} * 1000);
        }
        ++tries;
        if (tries >= kBootTries) {
            // Tells the callers that the tries are used up: Aborted turns true, and the block
            // loops end at once.
            gintCommAbort[0] = -1;
            return false;
        }
        if (Aborted()) return false;
        if (!LinkUsable()) return false;
    }
}

// ---- frames ----

std::string BCL_SendReadDeviceInfoQry() {
    std::string text;
    try {
        std::vector<uint8_t> reply;
        if (!SendFrame({gbytModbusId, 0x64, 0x00, 0x01, 0x00, 0x00}, kBootGapMs, false, reply)) return text;
        if (reply.size() < kInfoReplyMin) return text;  // too short to hold the version and the information
        // Bytes 6 to 14 are the nine characters of the version, and bytes 15 to 19 go into
        // gbytDeviceInfo. With the two CRC bytes that makes the minimum of 22. An empty result
        // means that the query failed.
        text.assign(reply.begin() + 6, reply.begin() + 15);
        for (int k = 0; k < 5; ++k) gbytDeviceInfo[k] = reply[15 + static_cast<size_t>(k)];
    } catch (...) {}
    return text;
}

// Still an ordinary request with the unit number in front, checked by the application's rules; the
// boot loader's frames start with the command byte instead.
bool BCL_EnterBootloader() {
    std::vector<uint8_t> reply;
    return SendFrame({gbytModbusId, 0x65, 0x00, 0x0B, 0x00, 0x00}, kBootGapMs, false, reply);
}

bool BCL_ConnectBoot() {
    std::vector<uint8_t> reply;
    return SendFrame({0x0E, 0, 0, 0}, kBootGapMs, true, reply);
}

bool BCL_ExitBoot() {
    std::vector<uint8_t> reply;
    return SendFrame({0x0D, 0, 0, 0}, kBootGapMs, true, reply);
}

bool BCL_SendBootCommand(uint8_t command) {
    std::vector<uint8_t> reply;
    // Waits for a longer or shorter silence of its own, kBootEraseGapMs; the next request sets the
    // gap again, so nothing has to be put back.
    return SendFrame({command, 0, 0, 0}, kBootEraseGapMs, true, reply);
}

// Only the low 16 bits are sent: 0x12345 is cut to 0x2345, whose low byte is 0x45 and high byte
// 0x23.
uint8_t GetAddressByte(uint32_t address, bool low) {
    const uint32_t a = address & 0xFFFF;
    return static_cast<uint8_t>(low ? (a & 0xFF) : (a >> 8));
}

bool BCL_WriteBlock(uint8_t command, std::span<const uint8_t> buffer, int length, uint32_t base, int offset) {
    // A block carries 1 to 255 bytes, all of them inside the buffer.
    if (length < 1 || length > 255 || offset < 0 ||
        static_cast<size_t>(offset) + static_cast<size_t>(length) > buffer.size())
        return false;
    // The offset counts in the buffer and on the device alike: base 0x2000 with offset 0x180 gives
    // 0x2180, sent as 0x80 and then 0x21.
    const uint32_t address = base + static_cast<uint32_t>(offset);
    std::vector<uint8_t> body = {command, GetAddressByte(address, true), GetAddressByte(address, false),
                                 static_cast<uint8_t>(length)};
    body.insert(body.end(), buffer.begin() + offset, buffer.begin() + offset + length);
    std::vector<uint8_t> reply;
    return SendFrame(std::move(body), kBootGapMs, true, reply);
}

// Returns the number of bytes stored, with 0 for any failure. Unlike a write, a length that
// reaches past the buffer is allowed, as the count is cut to fit below.
uint8_t BCL_ReadBlock(uint8_t command, std::span<uint8_t> buffer, int length, uint32_t base, int offset) {
    if (length < 1 || length > 255 || offset < 0 || static_cast<size_t>(offset) >= buffer.size()) return 0;
    const uint32_t address = base + static_cast<uint32_t>(offset);
    std::vector<uint8_t> reply;
    if (!SendFrame(
            {command, GetAddressByte(address, true), GetAddressByte(address, false), static_cast<uint8_t>(length)},
            kBootGapMs, true, reply))
        return 0;
    // The smallest useful reply has the command, the count, one data byte and two CRC bytes.
    if (reply.size() < 5) return 0;
    // The data lie between the count byte and the CRC; no more is taken than was asked for,
    // than the device says it sent, or than the buffer holds.
    size_t count = std::min<size_t>(reply[1], reply.size() - 4);
    // With 64 bytes asked for, a 40-byte reply that claims 50 gives min(50, 36) = 36; if the
    // buffer has room for only 30 more, 30 are copied.
    count = std::min<size_t>(count, static_cast<size_t>(length));
    count = std::min<size_t>(count, buffer.size() - static_cast<size_t>(offset));
    std::copy_n(reply.begin() + 2, count, buffer.begin() + offset);
    return static_cast<uint8_t>(count);
}

// Sends the buffer in order and stops at the first block that fails; the blocks before it have
// already been sent. A total larger than the buffer is refused, not cut.
bool BCL_WriteBlocks(uint8_t command, std::span<const uint8_t> buffer, int total, uint32_t base) {
    if (total <= 0 || static_cast<size_t>(total) > buffer.size()) return false;
    const int size = BootBlockSize();
    for (int offset = 0; offset < total; offset += size) {
        // The last block carries the rest: 300 bytes in steps of 128 go out as 128, 128 and 44.
        const int length = std::min(size, total - offset);
        bool written = false;
        for (int attempt = 0; attempt < 6 && !written; ++attempt) {
            written = BCL_WriteBlock(command, buffer, length, base, offset);
            if (Aborted()) return false;
            if (!written && !LinkUsable()) return false;
        }
        if (!written) return false;
    }
    return true;
}

// Cuts total to the size of the buffer and returns the bytes read. A failure gives 0 even when
// earlier blocks are already in the buffer. The result has 16 bits, so total must not exceed
// 65535.
uint16_t BCL_ReadBlocks(uint8_t command, std::span<uint8_t> buffer, int total, uint32_t base) {
    if (total <= 0) return 0;
    total = std::min<int>(total, static_cast<int>(buffer.size()));
    const int size = BootBlockSize();
    int offset = 0;
    while (offset < total) {
        const int length = std::min(size, total - offset);
        uint8_t count = 0;
        // The further attempts serve a device that answers correctly but without data; an abort or
        // a lost link ends the read at once.
        for (int attempt = 0; attempt < 5 && count == 0; ++attempt) {
            count = BCL_ReadBlock(command, buffer, length, base, offset);
            if (count == 0 && (Aborted() || !LinkUsable())) return 0;
        }
        // A device that keeps answering with no data ends the read instead of being asked forever.
        if (count == 0) return 0;
        // Moves on by what arrived, not by what was asked for: if 100 of 128 bytes came, the next
        // request starts at offset 100 and leaves no hole.
        offset += count;
        if (Aborted()) return 0;
    }
    return static_cast<uint16_t>(offset);
}

}  // namespace lumora
