// The byte transports of the device link: the serial control (a COM port or the USB cable)
// and the TCP client. Core code sees only these interfaces; the program installs the Qt
// implementations at start-up and tests install fakes. Received bytes are buffered by the
// transport and taken by the link while it waits (the link runs the pump meanwhile).
//
// What a transport keeps is bounded: no reply of the device (a Modbus RTU frame, a bootloader
// frame) is longer than kLongestFrameBytes, so a transport keeps at most kReceiveKeepBytes, one
// byte more, which is enough for the link to see that a reply overran its frame. Whatever
// arrives past that before the link takes the bytes is dropped, so a peer that never stops
// sending cannot fill the memory.
#pragma once

#include "platform/service_slot.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lumora {

// The longest reply frame of the device, in bytes.
inline constexpr size_t kLongestFrameBytes = 256;
// The most received bytes a transport keeps untaken.
inline constexpr size_t kReceiveKeepBytes = kLongestFrameBytes + 1;

class Transport {
public:
    virtual ~Transport() = default;
    // Opens the link; on failure gives the error's description and false.
    virtual bool Open(std::string& error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // Writes all bytes; on failure gives the error's description and false.
    virtual bool Write(const uint8_t* data, size_t size, std::string& error) = 0;
    // Bytes received and not yet taken (at most kReceiveKeepBytes).
    virtual size_t BytesAvailable() = 0;
    // Takes every received byte.
    virtual std::vector<uint8_t> ReadAll() = 0;
};

// Keeps what fits of size bytes at data in a transport's receive buffer, never more than
// kReceiveKeepBytes in all; the rest is dropped.
inline void KeepReceived(std::vector<uint8_t>& kept, const uint8_t* data, size_t size) {
    const size_t room = kept.size() < kReceiveKeepBytes ? kReceiveKeepBytes - kept.size() : 0;
    kept.insert(kept.end(), data, data + (size < room ? size : room));
}

// Parity of a serial line, numbered as the device's settings registers and Config.ini number it.
enum class SerialParity : uint8_t { None = 0, Even = 1, Odd = 2 };

// The line settings of a serial port: baud rate, parity, data bits and stop bits. The serial
// control's default is 9600 baud, no parity, 8 data bits, 1 stop bit.
struct SerialLine {
    uint32_t baudRate = 9600;
    SerialParity parity = SerialParity::None;
    uint8_t dataBits = 8;
    uint8_t stopBits = 1;
    bool operator==(const SerialLine&) const = default;
};

// The serial control: a COM number (mapped to a device by the platform) and its line
// settings. The settings are applied when the port opens.
class SerialTransport : public Transport {
public:
    virtual void SetPortNumber(int com) = 0;
    virtual void SetSettings(const SerialLine& settings) = 0;
    virtual SerialLine Settings() const = 0;
    // Why the port is gone: the device went away under an open port (a hang-up, an I/O error:
    // a cable pulled out, the far end of a pseudo-terminal closed) or its device is not there at
    // an open. Such a port cannot come back within an exchange. Empty while the device is
    // there; an open that succeeds clears it.
    virtual std::string GoneCause() const { return {}; }
};

// TCP client states, numbered as the system's TCP control numbers them.
enum TcpStates : int {
    kTcpClosed = 0,
    kTcpConnecting = 6,
    kTcpConnected = 7,
    kTcpClosedByPeer = 8,  // the device closed (or reset) a connection that was up; no error is raised
    kTcpError = 9,
};

// Socket error numbers the link reports by name.
inline constexpr int kTcpErrorRefused = 10061;
inline constexpr int kTcpErrorAborted = 10053;
inline constexpr int kTcpErrorTimedOut = 10060;

class TcpTransport : public Transport {
public:
    // Starts connecting (Open() is the same with the last host and port).
    virtual void ConnectTo(const std::string& host, int port) = 0;
    virtual int State() const = 0;
    // Called by the transport when a connect fails or the connection breaks (with a socket error
    // number); not when the device closes a connection that was up (that is kTcpClosedByPeer).
    void (*onError)(int number, void* context) = nullptr;
    void* onErrorContext = nullptr;

protected:
    void RaiseError(int number) {
        if (onError) onError(number, onErrorContext);
    }
};

// Identity of one USB programming cable (a USB-serial bridge).
struct UsbCableIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<uint8_t> serial;  // ASCII bytes as the bridge reports them
};

// Discovery of the attached USB programming cables.
class UsbCableFinder {
public:
    virtual ~UsbCableFinder() = default;
    virtual int CountDevices() = 0;
    // False when the device cannot be opened or read.
    virtual bool Identity(int index, UsbCableIdentity& identity) = 0;
    // The COM number of the cable with this identity, -1 when it has none.
    virtual int LookUpPortNumber(const UsbCableIdentity& identity) = 0;
};

// The installed transports; nullptr until installed.
inline ServiceSlot<SerialTransport> gSerialTransportSlot{"SerialTransportSlot"};
inline ServiceSlot<TcpTransport> gTcpTransportSlot{"TcpTransportSlot"};
inline ServiceSlot<UsbCableFinder> gUsbCableFinderSlot{"UsbCableFinderSlot"};
inline SerialTransport* InstalledSerialTransport() { return gSerialTransportSlot.Get(); }
inline TcpTransport* InstalledTcpTransport() { return gTcpTransportSlot.Get(); }
inline UsbCableFinder* InstalledUsbCableFinder() { return gUsbCableFinderSlot.Get(); }
inline void InstallSerialTransport(SerialTransport* serial) { gSerialTransportSlot.Install(serial); }
inline void InstallTcpTransport(TcpTransport* tcp) { gTcpTransportSlot.Install(tcp); }
inline void InstallUsbCableFinder(UsbCableFinder* finder) { gUsbCableFinderSlot.Install(finder); }

}  // namespace lumora
