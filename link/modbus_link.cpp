#include "link/modbus_link.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "editions/series.h"
#include "link/comm_settings.h"
#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/device_probe.h"
#include "link/device_requests.h"
#include "link/firmware_compatibility.h"
#include "link/port_ready.h"
#include "platform/message_box.h"
#include "platform/pump.h"

namespace lumora {

bool gblnEthernetConnected = false;
bool gblnReplyReady = false;
std::vector<uint8_t> gbytSerialReply;
std::vector<uint8_t> gbytEthernetReply;
std::vector<uint8_t> gbytSendBuffer;
bool gblnCommError = false;
bool gblnProbeMode = false;
bool gblnFastScan = false;
bool gblnDeviceFound = false;
uint8_t gbytProbeStep = 0;
LinkHooks gLinkHooks;

const char* const kInvalidReplyText = "Invalid reponse from device.";
const char* const kSerialFailureText =
    "The communication with the device was unsuccessful because \n"
    "1. The communication cable may be faulty or not connected OR \n"
    "2. The device may not be powered ON.\n"
    "Please verify the proper connection and try again. \n\n"
    "Please also verify the MODBUS ID settings.";
const char* const kEthernetFailureText =
    "The communication with the device was unsuccessful because \n"
    "1. The communication or Ethernet Cable may be faulty or not connected OR \n"
    "2. The device may not be powered ON.\n"
    "Please verify the proper connection and try again. ";

namespace {

// Why the exchange under way failed, when the link knows more than that no valid reply came: a
// reply that overran its frame, a serial port that went away. The failure warning names it.
std::string gFailureCause;
bool gPortGone = false;  // the serial port went away: no further try can reach the device

std::string WithCause(const char* warning, const std::string& cause) {
    return cause.empty() ? std::string(warning) : warning + ("\n\n" + cause);
}

}  // namespace

std::string EthernetFailureText() {
    const TcpTransport* tcp = InstalledTcpTransport();
    if (tcp && tcp->State() == kTcpClosedByPeer)
        return WithCause(kEthernetFailureText, "The device closed the connection.");
    return kEthernetFailureText;
}

std::string CommunicationFailureText() {
    if (!gblnEthernet) return WithCause(kSerialFailureText, gFailureCause);
    const TcpTransport* tcp = InstalledTcpTransport();
    if (tcp && tcp->State() == kTcpClosedByPeer) return EthernetFailureText();
    return WithCause(kEthernetFailureText, gFailureCause);
}

namespace {

constexpr const char* kOverlongReplyText = "The reply is longer than a Modbus frame.";

constexpr std::string_view kTitle = "Lumora";

// The timers of the link, kept as deadlines on the pump's clock.
int gFrameGapMs = 80;          // end-of-frame gap as given by the caller
int gFrameGapIntervalMs = 80;  // the serial end-of-frame timer's interval (scaled by the baud rate)
bool gReplyTimeoutRunning = false;
int64_t gReplyDeadline = 0;
// Serial reception: the receive threshold's events restart the end-of-frame timer.
size_t gSerialSeen = 0;
bool gFrameTimerRunning = false;
int64_t gFrameTimerDeadline = 0;
bool gSingleByteFrame = false;  // the end-of-frame tick took a single byte
bool gOverlongFrame = false;    // more bytes than a frame may hold arrived without a gap
// TCP reception: the same silence gap gathers the segments of one reply.
size_t gTcpSeen = 0;
bool gTcpGapRunning = false;
int64_t gTcpGapDeadline = 0;
bool gTcpLost = false;  // the connection dropped while a reply was awaited
bool gEthernetRequestSent = false;

int64_t Now() { return Pump().MonotonicMicros(); }

SerialTransport* Serial() { return InstalledSerialTransport(); }
TcpTransport* Tcp() { return InstalledTcpTransport(); }

void ShowError(const std::string& description) { MsgBox(description, MsgButtons::Ok, MsgIcon::Exclamation, kTitle); }

size_t ReceiveThreshold() { return static_cast<size_t>(Series().serialReceiveThreshold); }

void StopFrameTimer() { gFrameTimerRunning = false; }
void RestartFrameTimer() {
    gFrameTimerRunning = true;
    gFrameTimerDeadline = Now() + int64_t{gFrameGapIntervalMs} * 1000;
}

// What the serial control's receive event and the end-of-frame tick do, seen at one poll.
void PollSerial() {
    SerialTransport* serial = Serial();
    if (!serial || !serial->IsOpen()) {
        gSerialSeen = 0;
        if (serial && !serial->GoneCause().empty()) {
            // The device went away under the open port: it cannot answer this try or the next.
            StopFrameTimer();
            gPortGone = true;
            gFailureCause = serial->GoneCause();
            return;
        }
        if (gFrameTimerRunning && !gReplyTimeoutRunning) {
            // The port went away after the first bytes came in (a cable pulled out): with the
            // reply time-out already stopped, nothing else would end this try.
            StopFrameTimer();
            gintCommAbort[1] = -1;
        }
        return;
    }
    const size_t waiting = serial->BytesAvailable();
    if (waiting > gSerialSeen && waiting >= ReceiveThreshold()) {
        StopReplyTimeout();
        RestartFrameTimer();
    }
    gSerialSeen = waiting;
    if (waiting > kMaxReplyBytes) {
        // A frame cannot be this long: take it now rather than wait for a gap that may never come.
        gbytSerialReply = serial->ReadAll();
        gSerialSeen = 0;
        StopFrameTimer();
        gOverlongFrame = true;
        return;
    }
    if (gFrameTimerRunning && Now() >= gFrameTimerDeadline) {
        StopFrameTimer();
        if (waiting == 0) return;
        gbytSerialReply = serial->ReadAll();
        gSerialSeen = 0;
        if (gbytSerialReply.size() >= 2) {
            gblnReplyReady = true;
        } else {
            gSingleByteFrame = true;
        }
    }
}

void PollTcp() {
    TcpTransport* tcp = Tcp();
    if (!tcp) return;
    if (tcp->State() != kTcpConnected) {
        gTcpSeen = 0;
        gTcpGapRunning = false;
        if (gblnEthernet && gEthernetRequestSent) gTcpLost = true;
        return;
    }
    const size_t waiting = tcp->BytesAvailable();
    if (waiting > gTcpSeen) {
        gTcpGapRunning = true;
        gTcpGapDeadline = Now() + int64_t{gFrameGapMs} * 1000;
    }
    gTcpSeen = waiting;
    if (waiting > kMaxReplyBytes || (gTcpGapRunning && Now() >= gTcpGapDeadline)) {
        gTcpGapRunning = false;
        if (waiting == 0) return;
        gbytEthernetReply = tcp->ReadAll();
        gTcpSeen = 0;
        gblnReplyReady = true;
    }
}

// How long the wait for a reply may sleep before a timer of the link falls due.
int64_t MicrosToNextTimer() {
    const int64_t now = Now();
    int64_t next = now + kWaitLongestMicros;
    if (gReplyTimeoutRunning) next = std::min(next, gReplyDeadline);
    if (gFrameTimerRunning) next = std::min(next, gFrameTimerDeadline);
    if (gTcpGapRunning) next = std::min(next, gTcpGapDeadline);
    return std::max<int64_t>(next - now, 0);
}

void PollTimeout() {
    if (gReplyTimeoutRunning && Now() >= gReplyDeadline) {
        gReplyTimeoutRunning = false;
        gintCommAbort[1] = -1;
    }
}

}  // namespace

void ResetLinkState() {
    gFrameGapMs = gFrameGapIntervalMs = 80;
    gReplyTimeoutRunning = false;
    gReplyDeadline = 0;
    gFrameTimerRunning = false;
    gFrameTimerDeadline = 0;
    gTcpGapRunning = false;
    gTcpGapDeadline = 0;
    gSerialSeen = gTcpSeen = 0;
    gSingleByteFrame = gOverlongFrame = gTcpLost = false;
    gEthernetRequestSent = false;
    gFailureCause.clear();
    gPortGone = false;
    gblnReplyReady = false;
    gbytSerialReply.clear();
    gbytEthernetReply.clear();
    gbytSendBuffer.clear();
    gintCommAbort[0] = gintCommAbort[1] = 0;
    gCommSettings = CommSettings{};
    gblnEthernet = gblnEthernetConnected = false;
    gblnCommError = gblnProbeMode = gblnFastScan = gblnDeviceFound = false;
    gbytProbeStep = 0;
    gbytTrialId = 1;
    gblnProbeTryAgain = gblnProbeCancel = false;
    gstrDeviceModelName.clear();
    gbytModelSeries = gbytAdoptDeviceModel = 0;
    std::fill(std::begin(gbytDeviceInfo), std::end(gbytDeviceInfo), uint8_t{0});
    for (auto& text : gstrDstSettings) text.clear();
    gblnTransferFormOpen = false;
    gTransferProgress = TransferProgress{};
    gblnFirmwareRefused = false;
    glngUsbCableCount = 0;
}

void WipeBytes(std::vector<uint8_t>& bytes) {
    // The bytes past the size are the remains of longer contents: the resize zeroes them, and
    // explicit_bzero the rest in a way the compiler cannot drop.
    bytes.resize(bytes.capacity());
    if (!bytes.empty()) ::explicit_bzero(bytes.data(), bytes.size());
    bytes.clear();
}

void WipeLinkBuffers() {
    WipeBytes(gbytSendBuffer);
    WipeBytes(gbytSerialReply);
    WipeBytes(gbytEthernetReply);
}

void InstallLinkTransports(SerialTransport* serial, TcpTransport* tcp) {
    InstallSerialTransport(serial);
    InstallTcpTransport(tcp);
    // A serial control the link takes over talks with the link's settings from the start.
    ApplySerialSettings();
    if (tcp) tcp->onError = [](int number, void*) { HandleTcpError(number); };
}

// ---- serial port ----

namespace {

// OpenSerialPort; with quietWhenGone, a port whose device is gone is not shown (the exchange
// that reopens it reports it once, in its failure warning).
bool OpenThePort(bool quietWhenGone) {
    SerialTransport* serial = Serial();
    if (!serial) {
        ShowError("No serial port is available.");
        return false;
    }
    if (serial->IsOpen()) serial->Close();
    serial->SetPortNumber(gintPortSelection & 0x7FFF);
    gSerialSeen = 0;
    StopFrameTimer();
    std::string error;
    if (!serial->Open(error)) {
        if (!quietWhenGone || serial->GoneCause().empty()) ShowError(error);
        return false;
    }
    serial->ReadAll();  // InBufferCount = 0
    return true;
}

}  // namespace

bool OpenSerialPort() { return OpenThePort(false); }

void CloseSerialPort() {
    SerialTransport* serial = Serial();
    if (!serial) return;
    if (serial->IsOpen()) serial->Close();
    if ((gintPortSelection & 0x7FFF) != 0) serial->SetPortNumber(gintPortSelection & 0x7FFF);
    gSerialSeen = 0;
    StopFrameTimer();
}

void ApplySerialSettings() {
    if (SerialTransport* serial = Serial()) serial->SetSettings(gCommSettings.line);
}

bool SerialPortIsOpen() { return Serial() && Serial()->IsOpen(); }

// ---- timers ----

void SetFrameGapTimer(int ms) {
    gFrameGapMs = ms;
    gFrameGapIntervalMs = FrameGapInterval(ms, gCommSettings.line.baudRate);
}

int FrameGapTimerInterval() { return gFrameGapIntervalMs; }

void StartReplyTimeout(int ms) {
    if (!gReplyTimeoutRunning) {
        gReplyTimeoutRunning = true;
        gReplyDeadline = Now() + int64_t{ms} * 1000;
    }
    gintCommAbort[1] = 0;
}

void StopReplyTimeout() { gReplyTimeoutRunning = false; }

bool ReplyTimeoutRunning() { return gReplyTimeoutRunning; }

// ---- sending and receiving ----

int SendSerialRequest(const std::vector<uint8_t>& request) {
    try {
        gbytSendBuffer = request;
        CloseSerialPort();
        OpenThePort(true);
        SerialTransport* serial = Serial();
        if (serial && !serial->IsOpen() && !serial->GoneCause().empty()) {
            // The device is gone: the try ends here, and the exchange with it.
            gPortGone = true;
            gFailureCause = serial->GoneCause();
            return 1;
        }
        if (serial && serial->IsOpen()) {
            serial->ReadAll();
            gSerialSeen = 0;
            gSingleByteFrame = gOverlongFrame = false;
            std::string error;
            if (!serial->Write(gbytSendBuffer.data(), gbytSendBuffer.size(), error)) {
                if (!serial->IsOpen() && !serial->GoneCause().empty()) {
                    gPortGone = true;
                    gFailureCause = serial->GoneCause();
                } else {
                    ShowError(error);
                }
                return 1;
            }
        }
        StopReplyTimeout();
        StartReplyTimeout((gblnProbeMode && gblnFastScan) ? kScanReplyTimeoutMs : kReplyTimeoutMs);
        return 0;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return 1;
    }
}

int SendEthernetRequest(const std::vector<uint8_t>& request) {
    try {
        gbytSendBuffer = request;
        gEthernetRequestSent = false;
        TcpTransport* tcp = Tcp();
        if (tcp && tcp->State() == kTcpConnected) {
            // Bytes left over from an earlier reply would be taken for this one: drop them.
            tcp->ReadAll();
            gTcpSeen = 0;
            gTcpGapRunning = false;
            gTcpLost = false;
            Send(gbytSendBuffer);
            gEthernetRequestSent = true;
            StopReplyTimeout();
            StartReplyTimeout(kReplyTimeoutMs);
        }
        return 0;
    } catch (const std::exception& e) {
        // The device closed the connection under the send: the try ends as a reply that never
        // came, and the failure warning names the cause.
        if (TcpTransport* tcp = Tcp(); tcp && tcp->State() == kTcpClosedByPeer) return 0;
        ShowError(e.what());
        return 1;
    }
}

int WaitForReply(std::vector<uint8_t>& reply) {
    try {
        gblnReplyReady = false;
        if (gblnEthernet && !gEthernetRequestSent) return kWaitTimeout;  // nothing went out
        for (;;) {
            if (gblnReplyReady) {
                gblnReplyReady = false;
                const std::vector<uint8_t>& frame = gblnEthernet ? gbytEthernetReply : gbytSerialReply;
                if (frame.size() == 1) return kWaitSingleByte;
                if (frame.size() > kMaxReplyBytes) {
                    gFailureCause = kOverlongReplyText;
                    return kWaitError;
                }
                reply = frame;
                return kWaitFrame;
            }
            if (gSingleByteFrame) {
                gSingleByteFrame = false;
                return kWaitSingleByte;
            }
            if (gOverlongFrame) {
                // A failed try; the failure warning names the cause when no try succeeds.
                gOverlongFrame = false;
                gFailureCause = kOverlongReplyText;
                return kWaitError;
            }
            if (gPortGone) return kWaitError;
            // Until bytes come in (or another event runs) or the next timer falls due.
            Pump().WaitForEventsMicros(MicrosToNextTimer());
            if (gblnEthernet)
                PollTcp();
            else
                PollSerial();
            PollTimeout();
            if (gintCommAbort[0] == -1) return kWaitAborted;
            if (gintCommAbort[1] == -1) return kWaitTimeout;
            if (gblnEthernet && gTcpLost && !gblnReplyReady) {
                gTcpLost = false;
                return kWaitTimeout;
            }
        }
    } catch (const std::exception& e) {
        ShowError(e.what());
        return kWaitError;
    }
}

// ---- TCP connection ----

bool Connect() {
    TcpTransport* tcp = Tcp();
    if (!tcp) return false;
    try {
        tcp->ConnectTo(gstrIpAddress, glngEthernetPort);
        if (gLinkHooks.connectStarted) gLinkHooks.connectStarted();
        const int64_t deadline = Now() + int64_t{kConnectTimeoutMs} * 1000;
        while (tcp->State() != kTcpConnected) {
            const int state = tcp->State();
            if (state != kTcpConnecting) return false;  // the error handler has told the user
            if (Now() >= deadline) {
                HandleTcpError(kTcpErrorTimedOut);
                return false;
            }
            Pump().WaitMicros(1000);
        }
        if (gLinkHooks.connectFinished) gLinkHooks.connectFinished();
        gblnEthernetConnected = true;
        return true;
    } catch (const std::exception& e) {
        if (tcp->State() != kTcpConnecting && tcp->State() != kTcpConnected) tcp->Close();
        ShowUnexpectedError(e);
        return false;
    }
}

void Send(const std::vector<uint8_t>& txBuff) {
    TcpTransport* tcp = Tcp();
    if (!tcp) return;
    if (tcp->State() == kTcpConnected) {
        std::string error;
        if (!tcp->Write(txBuff.data(), txBuff.size(), error)) throw std::runtime_error(error);
    } else {
        Connect();
    }
}

bool ReconnectClosedConnection() {
    TcpTransport* tcp = Tcp();
    if (!tcp || tcp->State() != kTcpClosedByPeer) return true;
    return Connect();
}

void HandleTcpError(int number) {
    std::string text;
    if (number == kTcpErrorRefused) {
        text = "Invalid Port Number. Please enter a valid Port Number.";
    } else if (number == kTcpErrorAborted) {
        text = "Port Number is busy.\nPlease enter a valid available Port Number.";
    } else {
        text =
            "Connection with Ethernet Port could not be established because \n"
            "1. IP Address may be incorrect or \n"
            "2. Communication cable may be faulty or not connected properly or \n"
            "3. Ethernet cable may be faulty or not connected properly.";
    }
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    if (TcpTransport* tcp = Tcp()) tcp->Close();
    gblnEthernetConnected = false;
    if (gLinkHooks.ethernetDisconnected) gLinkHooks.ethernetDisconnected();
}

// ---- the transaction ----

uint8_t CheckReply(const std::vector<uint8_t>& reply, std::vector<uint8_t>& request) {
    try {
        const uint8_t crc = CheckReplyCrc(reply);
        if (crc != 0) return crc;
        if (request.size() < 2) return kReplyRefused;
        if (reply[0] != request[0]) return kReplyOtherUnit;
        const uint8_t function = reply[1];
        if (IsTelvik() && function == 0xE4) {
            // The device answers the compatibility query with its own four bytes: the next
            // try carries them.
            if (reply.size() == 12 && reply[3] == 14 && reply[5] == 4 && request.size() >= 12 && request[1] == 100 &&
                request[3] == 14) {
                for (int k = 6; k <= 9; ++k) request[k] = reply[k];
            }
            return kReplyRefused;
        }
        if (function == 0xE4) return kReplyException;  // the Mardun build has no 0xE4 step
        if (function & 0x80) {
            return (function == (request[1] | 0x80)) ? kReplyException : kReplyWrongFunction;
        }
        if (function != request[1]) return kReplyWrongFunction;
        return kReplyValid;
    } catch (const std::exception& e) {
        ShowError(e.what());
        return kReplyRefused;
    }
}

bool ModbusTransaction(std::vector<uint8_t>& request, std::vector<uint8_t>& reply, int16_t frameGap, bool& pageFlag) {
    try {
        int tries = 0;
        gintCommAbort[0] = 0;
        gblnCommError = false;
        gFailureCause.clear();
        gPortGone = false;
        SetFrameGapTimer(frameGap);
        if (!gblnEthernet && !SerialPortIsOpen()) return false;
        if (gblnEthernet && !ReconnectClosedConnection()) {
            // The connection the device closed could not be made again; Connect has told the
            // user why, and no try can reach the device.
            gblnCommError = true;
            gintCommAbort[0] = -1;
            return false;
        }
        for (;;) {
            AppendModbusCrc(request);
            const int sent = gblnEthernet ? SendEthernetRequest(request) : SendSerialRequest(request);
            if (sent == 0) {
                const int w = WaitForReply(reply);
                if (w == kWaitFrame) {
                    const uint8_t c = CheckReply(reply, request);
                    if (c == kReplyValid) return true;
                    if (!gblnProbeMode) {
                        if (tries == 2) {
                            MsgBox(kInvalidReplyText, MsgButtons::Ok, MsgIcon::Critical, kTitle);
                            gblnCommError = true;
                            return false;
                        }
                    } else if (reply.size() >= 2 && reply[0] == request[0] && reply[1] == request[1]) {
                        gblnDeviceFound = true;
                    } else {
                        MsgBox(kInvalidReplyText, MsgButtons::Ok, MsgIcon::Critical, kTitle);
                        gblnCommError = true;
                        return false;
                    }
                } else if (w == kWaitAborted && !gblnProbeMode) {
                    if (gLinkHooks.closeCommErrorDialog) gLinkHooks.closeCommErrorDialog();
                    return false;
                }
                // 8, 9, 1 and an abort during a probe: a failed try.
                if (!gblnProbeMode && !gblnFastScan && !gPortGone) Pump().SleepMicros(int64_t{kTryPauseMs} * 1000);
            }
            // A port whose device went away cannot come back within a try: give up now.
            if (gPortGone) break;
            tries += (gblnProbeMode && gblnFastScan) ? 3 : 1;
            if (tries > 2) break;
            if (gintCommAbort[0] == -1 && !gblnProbeMode) return false;
            if (pageFlag && request.size() > 2 && request[2] == 1) request[2] = 2;
        }
        // Give up.
        StopReplyTimeout();
        if (!gblnProbeMode || gPortGone) {
            // A port that went away during a probe is told at once too: the probe's further
            // steps would find it closed and end without a word.
            gblnCommError = true;
            MsgBox(CommunicationFailureText(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
            if (gPortGone) {
                gintCommAbort[0] = -1;
                return false;
            }
        } else if (gbytProbeStep > 1 && !gblnFastScan && !gblnDeviceFound) {
            if (!gblnEthernet) {
                if (gLinkHooks.showCommErrorDialog) gLinkHooks.showCommErrorDialog();
            } else {
                MsgBox(CommunicationFailureText(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
            }
        }
        if (gblnDeviceFound) return true;
        gintCommAbort[0] = -1;
        return false;
    } catch (...) {
        return false;
    }
}

bool ModbusTransaction(std::vector<uint8_t>& request, std::vector<uint8_t>& reply, int16_t frameGap) {
    bool pageFlag = false;
    return ModbusTransaction(request, reply, frameGap, pageFlag);
}

}  // namespace lumora
