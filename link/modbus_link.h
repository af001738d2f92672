// The device link: link state, the serial and TCP transports as the link drives them, the
// end-of-frame and reply time-out timers, and the Modbus transaction with its tries.
// Everything runs on the one thread; waits yield through the installed EventPump.
#pragma once

#include "platform/hook.h"

#include <cstdint>
#include <string>
#include <vector>

#include "link/comm_settings.h"
#include "link/modbus_frame.h"
#include "platform/transport.h"

namespace lumora {

// Link state shared by the transports, the transaction and the operations above them.
extern bool gblnEthernetConnected;              // the Comm Port Settings' Connect succeeded
extern bool gblnReplyReady;                     // a complete reply frame waits
extern std::vector<uint8_t> gbytSerialReply;    // the last frame taken from the serial control
extern std::vector<uint8_t> gbytEthernetReply;  // the last frame taken from the TCP connection
extern std::vector<uint8_t> gbytSendBuffer;     // a copy of the request last sent
extern bool gblnCommError;                      // the user has been told of a failed exchange
// Device probe and Modbus ID scan state (set by the probe, read by the transaction).
extern bool gblnProbeMode;
extern bool gblnFastScan;
extern bool gblnDeviceFound;
extern uint8_t gbytProbeStep;

// Windows above the core that the link calls; unset hooks do nothing.
struct LinkHooks {
    // frmCommunicationErrorMsg, shown modally when the probe's last step found no device (serial).
    Hook<void()> showCommErrorDialog{"LinkHooks.showCommErrorDialog"};
    // Closes frmCommunicationErrorMsg when it is loaded (the user's abort outside a probe).
    Hook<void()> closeCommErrorDialog{"LinkHooks.closeCommErrorDialog"};
    // The TCP connection was closed after an error: the Comm Port Settings dialog takes its
    // unconnected look.
    Hook<void()> ethernetDisconnected{"LinkHooks.ethernetDisconnected", "ser_setting_form"};
    // Shows the Comm Port Settings dialog modally (MakePortReady with no link chosen).
    Hook<void()> showCommPortSettings{"LinkHooks.showCommPortSettings"};
    // Connect has started (the dialog disables OK, Connect and the parameters, hourglass) and
    // has reached the connected state (the dialog enables them again, default pointer).
    Hook<void()> connectStarted{"LinkHooks.connectStarted", "ser_setting_form"};
    Hook<void()> connectFinished{"LinkHooks.connectFinished", "ser_setting_form"};
};
extern LinkHooks gLinkHooks;

// Installs the transports the link uses (the serial one gets the link's serial settings) and
// routes TCP errors to HandleTcpError.
void InstallLinkTransports(SerialTransport* serial, TcpTransport* tcp);

// Texts of the link.
extern const char* const kInvalidReplyText;     // "Invalid reponse from device."
extern const char* const kSerialFailureText;    // the serial failure warning
extern const char* const kEthernetFailureText;  // the Ethernet failure warning
// The Ethernet failure warning, with the cause when the device closed the connection.
std::string EthernetFailureText();
// The failure warning of the transport in use for the last exchange, with its cause on a line of
// its own when the link knows it: the device closed the connection, a reply overran its frame,
// the serial port went away.
std::string CommunicationFailureText();

// Serial port.
bool OpenSerialPort();
void CloseSerialPort();
// Gives the serial control the settings of gCommSettings.line; they take effect when the port
// next opens. Called when the ladder window loads, after every Config.ini write and after the
// Comm Port Settings dialog's own exchanges at 9600 baud.
void ApplySerialSettings();
bool SerialPortIsOpen();

// Timers. The frame gap is the end-of-frame silence; the reply time-out ends a try.
void SetFrameGapTimer(int ms);
int FrameGapTimerInterval();
void StartReplyTimeout(int ms);
void StopReplyTimeout();
bool ReplyTimeoutRunning();

// Sending and receiving: 0 sent (or nothing to send), 1 error.
int SendSerialRequest(const std::vector<uint8_t>& request);
int SendEthernetRequest(const std::vector<uint8_t>& request);
// Wait results.
enum WaitResult : int { kWaitFrame = 0, kWaitError = 1, kWaitAborted = 2, kWaitSingleByte = 8, kWaitTimeout = 9 };
int WaitForReply(std::vector<uint8_t>& reply);

// The TCP connection: Connect waits until it is connected or has failed (true when connected);
// Send writes only while connected, else starts a connection and sends nothing.
bool Connect();
void Send(const std::vector<uint8_t>& txBuff);
// The TCP error handler: tells the user, closes the connection, clears gblnEthernetConnected.
void HandleTcpError(int number);
// A connection the device closed (kTcpClosedByPeer) is made again, to gstrIpAddress and
// glngEthernetPort, when the link is next used: false when that Connect failed (its error was
// shown, and the exchange that asked ends without a further box). True at once in every other
// state.
bool ReconnectClosedConnection();
// The time a Connect may take before it is given up (ms).
inline constexpr int kConnectTimeoutMs = 3000;

// Results of CheckReply.
enum ReplyCheck : uint8_t {
    kReplyValid = 0,
    kReplyRefused = 1,        // function 0xE4, or an unexpected error
    kReplyWrongFunction = 3,  // neither the request's function nor its exception form
    kReplyOtherUnit = 4,
    kReplyException = 5,
    kReplyBadCrc = 6,
    kReplyShort = 7,
};
uint8_t CheckReply(const std::vector<uint8_t>& reply, std::vector<uint8_t>& request);

// One device request with up to three tries; true when a valid reply is in reply. A reply that
// overruns the frame fails its try; a serial port whose device goes away ends the tries at
// once. Either way the one failure warning names the cause.
bool ModbusTransaction(std::vector<uint8_t>& request, std::vector<uint8_t>& reply, int16_t frameGap, bool& pageFlag);
// The same for the callers that pass no page flag.
bool ModbusTransaction(std::vector<uint8_t>& request, std::vector<uint8_t>& reply, int16_t frameGap = 80);

// Timing constants of the link.
inline constexpr int kReplyTimeoutMs = 3000;
inline constexpr int kScanReplyTimeoutMs = 250;
inline constexpr int kTryPauseMs = 50;
inline constexpr size_t kMaxReplyBytes = kLongestFrameBytes;
static_assert(kMaxReplyBytes < kReceiveKeepBytes, "a transport keeps enough to show a reply's overrun");
// The longest the wait for a reply sleeps without looking at the transports (µs) while no
// timer of the link falls due sooner; bytes coming in wake it at once.
inline constexpr int64_t kWaitLongestMicros = 100'000;

// Puts every value the link folder holds into its state at start-up: the timers and reception
// state, the communication settings, the device's identity and the probe, gate and transfer
// state. The hook tables, the installed transports and the CRC tables stay. For tests.
void ResetLinkState();

// Overwrites every byte a buffer holds or has held (its whole capacity) and empties it.
void WipeBytes(std::vector<uint8_t>& bytes);
// Wipes the link's copies of the last request and of the last replies: the end of an exchange
// that carried a secret (the settings record with the device password).
void WipeLinkBuffers();

}  // namespace lumora
