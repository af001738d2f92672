#include "maintenance/testing/boot_line.h"

#include "platform/pump.h"

namespace lumora::testing {

namespace {
int64_t Now() { return Pump().MonotonicMicros(); }
}  // namespace

void BootLine::Written(const uint8_t* data, size_t size) {
    std::vector<uint8_t> reply = device_.Handle(std::vector<uint8_t>(data, data + size));
    if (!reply.empty()) deliveries_.push_back({Now() + answerMicros, std::move(reply)});
}

void BootLine::Inject(const std::vector<uint8_t>& bytes, int64_t afterMicros) {
    deliveries_.push_back({Now() + afterMicros, bytes});
}

void BootLine::Deliver() {
    const int64_t now = Now();
    while (!deliveries_.empty() && deliveries_.front().at <= now) {
        received_.insert(received_.end(), deliveries_.front().bytes.begin(), deliveries_.front().bytes.end());
        deliveries_.pop_front();
    }
}

size_t BootLine::Available() {
    Deliver();
    return received_.size();
}

std::vector<uint8_t> BootLine::TakeAll() {
    Deliver();
    std::vector<uint8_t> out;
    out.swap(received_);
    return out;
}

void BootLine::Flush() {
    received_.clear();
    deliveries_.clear();
}

bool FakeFirmwarePort::Open(std::string& error) {
    if (openFails) {
        error = "Port already open";
        return false;
    }
    open_ = true;
    ++opens;
    return true;
}

void FakeFirmwarePort::Close() {
    open_ = false;
    line.Flush();
}

bool FakeFirmwarePort::Write(const uint8_t* data, size_t size, std::string& error) {
    if (!open_) {
        error = "Port is not open";
        return false;
    }
    line.Written(data, size);
    return true;
}

bool FakeBootTcp::Write(const uint8_t* data, size_t size, std::string& error) {
    if (state != kTcpConnected) {
        error = "The connection is not open.";
        return false;
    }
    line.Written(data, size);
    return true;
}

}  // namespace lumora::testing
