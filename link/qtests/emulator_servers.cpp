/*
 * Puts a DeviceEmulator behind real transports for tests, and supplies a source of endless-looking
 * traffic. EmulatorEndpoint cuts the incoming byte stream into requests and sends the emulator's
 * replies with their delays; the pseudo-terminal and TCP servers feed it from readyRead and hand
 * it a function that writes back. These servers work through Qt signals and timers, so their
 * thread needs a running event loop. SocatPair provides the linked pair of pseudo-terminals.
 * Flooder instead writes from its own thread with plain system calls, independent of the event
 * loop.
 */
#include "link/qtests/emulator_servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QThread>
#include <QTimer>

namespace lumora::testing {

// Collects bytes until a whole request is held, then answers each complete one in turn. An 8-byte
// request arriving as 5 and 3 bytes is kept after the first call and handled in the second.
// Delayed sends are tied to context, so destroying it cancels them before they can use a dead port
// or socket.
void EmulatorEndpoint::Received(const QByteArray& bytes, QObject* context,
                                const std::function<void(const QByteArray&)>& send) {
    pending_ += bytes;
    for (;;) {
        // Fetched again on each pass, because removing a request from pending_ can move or shift
        // the bytes.
        const auto* data = reinterpret_cast<const uint8_t*>(pending_.constData());
        const size_t length = DeviceEmulator::RequestLength(data, static_cast<size_t>(pending_.size()));
        if (length == 0 || length > static_cast<size_t>(pending_.size())) return;
        if (hangUpInstead && hangUpInstead()) {
            pending_.clear();
            return;
        }
        std::vector<uint8_t> frame(data, data + length);
        pending_.remove(0, static_cast<qsizetype>(length));
        const EmulatorReply reply = device_.Handle(frame);
        // Counts requests handed to the emulator, including those whose empty reply sends nothing.
        ++requestsAnswered;
        requestBytes += static_cast<int64_t>(length);
        replyBytes += static_cast<int64_t>(reply.first.size() + reply.second.size());
        if (reply.first.empty()) continue;
        const QByteArray first(reinterpret_cast<const char*>(reply.first.data()),
                               static_cast<qsizetype>(reply.first.size()));
        const QByteArray second(reinterpret_cast<const char*>(reply.second.data()),
                                static_cast<qsizetype>(reply.second.size()));
        // The division drops fractions of a millisecond: 2500 µs waits 2 ms, and 900 µs becomes 0
        // and is sent at once.
        const int delayMs = static_cast<int>(reply.delayMicros / 1000);
        const int gapMs = static_cast<int>(reply.splitGapMicros / 1000);
        // Captures copies, since a delayed call runs after Received has returned. The gap is timed
        // from the sending of the first part.
        auto sendFirst = [send, first, second, gapMs, context] {
            send(first);
            if (second.isEmpty()) return;
            QTimer::singleShot(gapMs, Qt::PreciseTimer, context, [send, second] { send(second); });
        };
        if (delayMs == 0)
            sendFirst();
        else
            QTimer::singleShot(delayMs, Qt::PreciseTimer, context, sendFirst);
    }
}

SocatPair::SocatPair() = default;

SocatPair::~SocatPair() { Stop(); }

// Asks socat to end, and kills it if it has not done so within 2 seconds; the last wait lets
// QProcess collect the ended process.
void SocatPair::Stop() {
    if (socat_.state() == QProcess::NotRunning) return;
    socat_.terminate();
    if (!socat_.waitForFinished(2000)) socat_.kill();
    socat_.waitForFinished(2000);
}

bool SocatPair::Start() {
    if (!dir_.isValid()) return false;
    socat_.setProgram(QStringLiteral("socat"));
    socat_.setArguments(
        {QStringLiteral("pty,raw,echo=0,link=") + portA(), QStringLiteral("pty,raw,echo=0,link=") + portB()});
    socat_.start();
    if (!socat_.waitForStarted(3000)) return false;
    QElapsedTimer clock;
    clock.start();
    // A started process has not yet made its links, so both are polled for up to 5 seconds.
    // exists() follows a link, so true also means that its terminal is there.
    while (clock.elapsed() < 5000) {
        if (QFileInfo::exists(portA()) && QFileInfo::exists(portB())) return true;
        QThread::msleep(10);
    }
    return false;
}

PtyEmulatorServer::PtyEmulatorServer(DeviceEmulator& device, const QString& path) : endpoint_(device) {
    port_.setPortName(path);
    QObject::connect(&port_, &QSerialPort::readyRead, &port_, [this] {
        endpoint_.Received(port_.readAll(), &port_, [this](const QByteArray& bytes) {
            port_.write(bytes);
            port_.flush();
        });
    });
}

bool PtyEmulatorServer::Open() { return port_.open(QIODevice::ReadWrite); }

TcpEmulatorServer::TcpEmulatorServer(DeviceEmulator& device) : endpoint_(device) {
    endpoint_.hangUpInstead = [this] {
        // The equality lets this fire for one request. With requests_ counting from 0 and
        // closeAtRequest 3, two requests are answered, the third closes the connection, and the
        // fourth, on a new connection, is answered again.
        if (++requests_ != closeAtRequest) return false;
        DropClient();
        return true;
    };
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            // A new connection replaces the current one; deleteLater puts off the deletion until
            // control is back in the event loop.
            if (client_) client_->deleteLater();
            client_ = socket;
            ++connections_;
            // Turns off the joining of small writes, so the second part of a split reply is not
            // held back.
            client_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            QObject::connect(client_, &QTcpSocket::readyRead, client_, [this, socket] {
                endpoint_.Received(socket->readAll(), socket, [socket](const QByteArray& bytes) {
                    socket->write(bytes);
                    socket->flush();
                });
            });
        }
    });
}

// Port 0 lets the system pick a free port on the loopback address.
bool TcpEmulatorServer::Listen() { return server_.listen(QHostAddress::LocalHost, 0); }

void TcpEmulatorServer::DropClient() {
    if (client_) {
        client_->disconnectFromHost();
        client_ = nullptr;
    }
}

Flooder::~Flooder() {
    // The thread polls in 50 ms slices and sees the flag between them; it must be joined before
    // listener_ is closed, because it may still be polling it.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
}

bool Flooder::ListenTcp() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the number the system chose has to be read back with
    // getsockname after the bind.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds_);
        while (!stop_ && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0) continue;
            const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // Run takes over the descriptor, starts a time limit of its own and sets finished_
                // when it ends.
                Run(fd, true);
                return;
            }
        }
        finished_ = true;
    });
    return true;
}

bool Flooder::FloodFile(const QString& path) {
    // O_NOCTTY keeps a terminal from becoming the process's controlling one; O_NONBLOCK keeps a
    // full buffer from blocking the thread past its deadline.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    thread_ = std::thread([this, fd] { Run(fd, false); });
    return true;
}

void Flooder::Run(int fd, bool socket) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds_);
    std::vector<char> block(65536);
    // Fills the block with a repeating run of printable characters, 0x30 to 0x6C.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(0x30 + i % 61);
    while (!stop_ && sent_ < bytes_ && std::chrono::steady_clock::now() < deadline) {
        // The last block is cut to what is left: with bytes_ at 100000, a full write of 65536 is
        // followed by one of 34464.
        const size_t size = static_cast<size_t>(std::min<int64_t>(bytes_ - sent_, static_cast<int64_t>(block.size())));
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test process.
        const ssize_t n = socket ? ::send(fd, block.data(), size, MSG_NOSIGNAL) : ::write(fd, block.data(), size);
        if (n > 0) {
            sent_ += n;
            continue;
        }
        // A full buffer or an interrupted call is tried again after the poll; other errors end the
        // flood.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        pollfd ready{fd, POLLOUT, 0};
        ::poll(&ready, 1, 50);
    }
    ::close(fd);
    // Set after the descriptor is closed, so a reader that sees it knows no more bytes will
    // follow.
    finished_ = true;
}

}  // namespace lumora::testing
