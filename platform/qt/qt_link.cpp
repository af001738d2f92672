#include "platform/qt/qt_link.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace lumora {

// ---- event pump ----

QtEventPump::QtEventPump() {
    clock_.start();
    wake_.setSingleShot(true);
    wake_.setTimerType(Qt::PreciseTimer);
}

void QtEventPump::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

int64_t QtEventPump::MonotonicMicros() { return clock_.nsecsElapsed() / 1000 + 1'000'000; }

void QtEventPump::WaitOnce(int64_t deadline, bool exact) {
    const int64_t left = deadline - MonotonicMicros();
    if (left <= 0 || (exact && left < 1000)) {
        // Below the timer's millisecond: slept, then what came in meanwhile runs.
        if (left > 0) QThread::usleep(static_cast<unsigned long>(left));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // An exact wait's timer falls due at the deadline at the latest (whole milliseconds rounded
    // down; the rest is slept on the next turn), another's at the deadline at the earliest.
    const int64_t ms = exact ? left / 1000 : (left + 999) / 1000;
    wake_.start(static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max())));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    wake_.stop();
}

void QtEventPump::WaitMicros(int64_t micros) {
    const int64_t deadline = MonotonicMicros() + std::max<int64_t>(micros, 0);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    while (MonotonicMicros() < deadline) WaitOnce(deadline, false);
}

void QtEventPump::WaitForEventsMicros(int64_t micros) {
    WaitOnce(MonotonicMicros() + std::max<int64_t>(micros, 0), true);
}

void QtEventPump::SleepMicros(int64_t micros) {
    if (micros > 0) QThread::usleep(static_cast<unsigned long>(micros));
}

// ---- COM numbers ----

namespace {
QString ComKey(int com) { return QStringLiteral("ComPorts/COM%1").arg(com); }
}  // namespace

QString DevicePathForCom(int com) {
    QSettings settings;
    const QString mapped = settings.value(ComKey(com)).toString();
    if (!mapped.isEmpty()) return mapped;
    return QStringLiteral("/dev/ttyS%1").arg(com - 1);
}

void RememberComPort(int com, const QString& path) {
    QSettings settings;
    settings.setValue(ComKey(com), path);
}

int ComNumberForPath(const QString& path, bool assign) {
    QSettings settings;
    settings.beginGroup(QStringLiteral("ComPorts"));
    const QStringList keys = settings.childKeys();
    for (const QString& key : keys) {
        if (key.startsWith(QLatin1String("COM")) && settings.value(key).toString() == path) {
            bool ok = false;
            const int com = key.mid(3).toInt(&ok);
            if (ok && com > 0) return com;
        }
    }
    settings.endGroup();
    if (path.startsWith(QLatin1String("/dev/ttyS"))) {
        bool ok = false;
        const int n = path.mid(9).toInt(&ok);
        if (ok && n >= 0 && n < 255 && !settings.contains(ComKey(n + 1))) return n + 1;
    }
    if (!assign) return -1;
    for (int com = 1; com <= 255; ++com) {
        if (settings.contains(ComKey(com))) continue;
        if (QFileInfo::exists(QStringLiteral("/dev/ttyS%1").arg(com - 1))) continue;
        settings.setValue(ComKey(com), path);
        return com;
    }
    return -1;
}

QList<QPair<int, QString>> ListComPorts() {
    QList<QPair<int, QString>> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const int com = ComNumberForPath(info.systemLocation(), true);
        if (com > 0) ports.push_back({com, info.systemLocation()});
    }
    std::sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return ports;
}

// ---- serial port ----

QtSerialTransport::QtSerialTransport() {
    // A device that goes away (a USB cable pulled out) closes the port, which ends the try.
    QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError && port_.isOpen()) port_.close();
    });
}

bool QtSerialTransport::Open(std::string& error) {
    if (port_.isOpen()) port_.close();
    port_.setPortName(DevicePathForCom(com_));
    // The parameters are set before the port opens (a pseudo-terminal refuses some of them after).
    port_.setBaudRate(settings_.baudRate > 0 ? static_cast<qint32>(settings_.baudRate) : 9600);
    port_.setParity(settings_.parity == SerialParity::Even  ? QSerialPort::EvenParity
                    : settings_.parity == SerialParity::Odd ? QSerialPort::OddParity
                                                            : QSerialPort::NoParity);
    port_.setDataBits(settings_.dataBits == 7 ? QSerialPort::Data7 : QSerialPort::Data8);
    port_.setStopBits(settings_.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        error = port_.errorString().toStdString();
        return false;
    }
    port_.clear();
    return true;
}

void QtSerialTransport::Close() {
    if (port_.isOpen()) port_.close();
}

bool QtSerialTransport::IsOpen() const { return port_.isOpen(); }

bool QtSerialTransport::Write(const uint8_t* data, size_t size, std::string& error) {
    const qint64 written = port_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    if (written != static_cast<qint64>(size)) {
        error = port_.errorString().toStdString();
        return false;
    }
    port_.flush();
    return true;
}

size_t QtSerialTransport::BytesAvailable() { return port_.isOpen() ? static_cast<size_t>(port_.bytesAvailable()) : 0; }

std::vector<uint8_t> QtSerialTransport::ReadAll() {
    if (!port_.isOpen()) return {};
    const QByteArray bytes = port_.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// ---- TCP client ----

QtTcpTransport::QtTcpTransport() {
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(&socket_, &QAbstractSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
        failed_ = true;
        RaiseError(ErrorNumber(error));
    });
}

int QtTcpTransport::ErrorNumber(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return kTcpErrorRefused;
        case QAbstractSocket::RemoteHostClosedError:
            return kTcpErrorAborted;
        case QAbstractSocket::HostNotFoundError:
            return 11001;
        default:
            return kTcpErrorTimedOut;
    }
}

void QtTcpTransport::ConnectTo(const std::string& host, int port) {
    host_ = QString::fromStdString(host);
    port_ = static_cast<quint16>(port);
    failed_ = false;
    socket_.abort();
    socket_.connectToHost(host_, port_);
}

bool QtTcpTransport::Open(std::string&) {
    ConnectTo(host_.toStdString(), port_);
    return true;
}

void QtTcpTransport::Close() { socket_.abort(); }

bool QtTcpTransport::IsOpen() const { return State() == kTcpConnected; }

int QtTcpTransport::State() const {
    switch (socket_.state()) {
        case QAbstractSocket::HostLookupState:
        case QAbstractSocket::ConnectingState:
            return kTcpConnecting;
        case QAbstractSocket::ConnectedState:
            return kTcpConnected;
        case QAbstractSocket::ClosingState:
            return 8;
        default:
            return failed_ ? kTcpError : kTcpClosed;
    }
}

bool QtTcpTransport::Write(const uint8_t* data, size_t size, std::string& error) {
    const qint64 written = socket_.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    if (written != static_cast<qint64>(size)) {
        error = socket_.errorString().toStdString();
        return false;
    }
    socket_.flush();
    return true;
}

size_t QtTcpTransport::BytesAvailable() { return static_cast<size_t>(socket_.bytesAvailable()); }

std::vector<uint8_t> QtTcpTransport::ReadAll() {
    const QByteArray bytes = socket_.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// ---- USB cable ----

namespace {
QList<QSerialPortInfo> Cables() {
    QList<QSerialPortInfo> cables;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        if (info.hasVendorIdentifier() && info.hasProductIdentifier() &&
            info.vendorIdentifier() == QtUsbCableFinder::kVendorId &&
            info.productIdentifier() == QtUsbCableFinder::kProductId) {
            cables.push_back(info);
        }
    }
    return cables;
}
}  // namespace

int QtUsbCableFinder::CountDevices() { return static_cast<int>(Cables().size()); }

bool QtUsbCableFinder::Identity(int index, UsbCableIdentity& identity) {
    const QList<QSerialPortInfo> cables = Cables();
    if (index < 0 || index >= cables.size()) return false;
    const QSerialPortInfo& info = cables[index];
    identity.vendorId = info.vendorIdentifier();
    identity.productId = info.productIdentifier();
    const QByteArray serial = info.serialNumber().toLatin1();
    identity.serial.assign(serial.begin(), serial.end());
    return true;
}

int QtUsbCableFinder::LookUpPortNumber(const UsbCableIdentity& identity) {
    const QByteArray serial(reinterpret_cast<const char*>(identity.serial.data()),
                            static_cast<qsizetype>(identity.serial.size()));
    for (const QSerialPortInfo& info : Cables()) {
        if (info.vendorIdentifier() == identity.vendorId && info.productIdentifier() == identity.productId &&
            info.serialNumber().toLatin1() == serial) {
            return ComNumberForPath(info.systemLocation(), true);
        }
    }
    return -1;
}

}  // namespace lumora
