/*
 * Cuts the bytes written to a fake line into request frames, asks the far end for each reply and
 * queues it with a due time on the pump's clock. Nothing runs in the background: replies and TCP
 * state changes take effect only when a caller polls, so a test moves them on by advancing that
 * clock. The serial and TCP fakes keep their own open state and pass their bytes through the line,
 * which they flush on closing.
 */
#include "link/testing/fake_transport.h"

#include "platform/pump.h"

namespace lumora::testing {

namespace {
int64_t Now() { return Pump().MonotonicMicros(); }
}  // namespace

// The lambda holds a reference, so the device must outlive the line; changes a test makes to it
// show in later replies.
FarEnd FarEndOf(DeviceEmulator& device) {
    return {DeviceEmulator::RequestLength,
            [&device](const std::vector<uint8_t>& frame) { return device.Handle(frame); }};
}

void EmulatedLine::Written(const uint8_t* data, size_t size) {
    pending_.insert(pending_.end(), data, data + size);
    while (!pending_.empty()) {
        const size_t length =
            farEnd_.requestLength ? farEnd_.requestLength(pending_.data(), pending_.size()) : pending_.size();
        // An incomplete frame stays in pending_ for the next write, and one write may also carry
        // several frames. Stopping at length 0 also keeps the loop from spinning without consuming
        // bytes.
        if (length == 0 || length > pending_.size()) return;
        std::vector<uint8_t> frame(pending_.begin(), pending_.begin() + static_cast<long>(length));
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(length));
        written.push_back(frame);
        EmulatorReply reply = farEnd_.answer(frame);
        // With the default 2000 µs, a write at 1000 and a delay of 5000, the first part is due at
        // 8000; a split gap of 300 puts the second at 8300.
        const int64_t at = Now() + answerMicros + reply.delayMicros;
        if (!reply.first.empty()) deliveries_.push_back({at, reply.first});
        if (!reply.second.empty()) deliveries_.push_back({at + reply.splitGapMicros, reply.second});
    }
}

void EmulatedLine::Inject(const std::vector<uint8_t>& bytes, int64_t afterMicros) {
    deliveries_.push_back({Now() + afterMicros, bytes});
}

void EmulatedLine::Deliver() {
    const int64_t now = Now();
    // The queue is not sorted by due time, so it is scanned to the end: a late reply must not hold
    // up a later entry that is already due.
    for (auto it = deliveries_.begin(); it != deliveries_.end();) {
        if (it->at <= now) {
            received_.insert(received_.end(), it->bytes.begin(), it->bytes.end());
            it = deliveries_.erase(it);
        } else {
            ++it;
        }
    }
}

size_t EmulatedLine::Available() {
    Deliver();
    return received_.size();
}

std::vector<uint8_t> EmulatedLine::TakeAll() {
    Deliver();
    std::vector<uint8_t> out;
    out.swap(received_);
    return out;
}

void EmulatedLine::Flush() {
    received_.clear();
    deliveries_.clear();
    // A half-written request goes too, or its bytes would be joined to the next request.
    pending_.clear();
}

bool FakeSerialPort::Open(std::string& error) {
    // Checked before openFails, so the cause of a vanished device wins. Failed opens are not
    // counted in opens.
    if (!gone.empty()) {
        error = gone;
        return false;
    }
    if (openFails) {
        error = "The port is already open.";
        return false;
    }
    open_ = true;
    ++opens;
    openedPorts.push_back(port_);
    return true;
}

void FakeSerialPort::Vanish(const std::string& cause) {
    gone = cause;
    open_ = false;
    line.Flush();
}

void FakeSerialPort::Close() {
    // Closing the port drops what the driver buffered; a reply still on its way is lost too.
    open_ = false;
    line.Flush();
}

bool FakeSerialPort::Write(const uint8_t* data, size_t size, std::string& error) {
    if (!open_ || writeFails) {
        error = "The device does not accept data.";
        return false;
    }
    line.Written(data, size);
    return true;
}

void FakeTcpClient::Tick() const {
    const int64_t now = Now();
    // State() and IsOpen() are const but must still move the connection on, hence the cast for the
    // members that are not mutable.
    auto* self = const_cast<FakeTcpClient*>(this);
    if (state_ == kTcpConnecting && outcome != ConnectOutcome::Never && now >= connectAt_) {
        if (outcome == ConnectOutcome::Succeed) {
            state_ = kTcpConnected;
        } else {
            state_ = kTcpError;
            self->RaiseError(kTcpErrorRefused);
        }
    }
    if (state_ == kTcpConnected && dropAt > 0 && now >= dropAt) {
        state_ = kTcpClosedByPeer;
        // Cleared so that a later reconnection is not dropped at once.
        self->dropAt = 0;
    }
}

int FakeTcpClient::State() const {
    Tick();
    return state_;
}

void FakeTcpClient::ConnectTo(const std::string& h, int p) {
    host = h;
    port = p;
    state_ = kTcpConnecting;
    connectAt_ = Now() + connectMicros;
}

bool FakeTcpClient::Open(std::string&) {
    ConnectTo(host, port);
    return true;
}

void FakeTcpClient::Close() {
    state_ = kTcpClosed;
    line.Flush();
}

bool FakeTcpClient::Write(const uint8_t* data, size_t size, std::string& error) {
    if (State() != kTcpConnected) {
        error = "The connection is not open.";
        return false;
    }
    line.Written(data, size);
    return true;
}

size_t FakeTcpClient::BytesAvailable() {
    Tick();
    return state_ == kTcpConnected ? line.Available() : 0;
}

// Not tied to the connected state, so bytes that came before the peer closed can still be read
// although BytesAvailable() gives 0.
std::vector<uint8_t> FakeTcpClient::ReadAll() {
    Tick();
    return line.TakeAll();
}

}  // namespace lumora::testing
