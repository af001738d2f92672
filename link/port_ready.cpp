/*
 * Decides whether the chosen link can be used and runs the settings record transfer on top of that
 * decision. MakePortReady turns gintPortSelection into an answer: Ethernet passes at once, a COM
 * port is opened as a trial, and a USB cable is counted and then looked up. The look-up writes its
 * result back to gintPortSelection. TransferSettingsRecord calls MakePortReady first, then opens
 * the serial port itself, since a successful trial leaves it closed.
 */
#include "link/port_ready.h"

#include <exception>

#include "link/device_areas.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "model/program_image.h"
#include "platform/message_box.h"

namespace lumora {

// Set by CountUsbCables and used as the loop bound in FindUsbCablePort, so the count has to run
// before the look-up.
int32_t glngUsbCableCount = 0;
Hook<void(bool busy)> gSetWaitCursor{"gSetWaitCursor"};

const char* const kUsbNotConnectedText = "The USB cable is not connected. Please connect it and try again.";
const char* const kUsbUnavailableText =
    "USB Port is unavailable, it may be busy or cable driver are not properly installed.\n\n"
    "Please check details and try again.";

namespace {

constexpr std::string_view kTitle = "Lumora";

// The failure box; a port that did not open adds its reason (missing, busy, permission
// denied and the group to join, not a serial port) on a line of its own.
bool Fail(const std::string& cause = {}) {
    // The inner parentheses make "\n\n" + cause a std::string first; without them the expression
    // would add two char pointers and not compile.
    const std::string text = cause.empty() ? std::string(kSerialFailureText) : kSerialFailureText + ("\n\n" + cause);
    MsgBox(text, MsgButtons::Ok, MsgIcon::Critical, kTitle);
    return false;
}

}  // namespace

void CountUsbCables() {
    UsbCableFinder* finder = InstalledUsbCableFinder();
    glngUsbCableCount = finder ? finder->CountDevices() : 0;
}

void FindUsbCablePort() {
    UsbCableFinder* finder = InstalledUsbCableFinder();
    if (!finder) return;
    for (int i = 0; i < glngUsbCableCount; ++i) {
        UsbCableIdentity identity;
        if (!finder->Identity(i, identity)) identity = UsbCableIdentity{};
        // A cable with neither a vendor nor a serial number cannot be told apart, so it skips the
        // look-up and counts as having no port.
        const int com = (identity.vendorId == 0 && identity.serial.empty()) ? -1 : finder->LookUpPortNumber(identity);
        // The look-up replaces the COM number as a whole, so a cable that moved is followed.
        if (com > 0 && com <= 0x7FFF) {
            // The limit of 0x7FFF keeps the COM number clear of the sign bit of the 16-bit
            // selection.
            gintPortSelection = static_cast<int16_t>(kPortUsbFlag | com);
        } else {
            // -1 has every bit set, so the USB flag still tests as set and the next MakePortReady
            // looks for the cable again.
            gintPortSelection = -1;
        }
    }
}

// Stops at the shorter of count and the buffer; zero bytes are copied like others and do not end
// the text.
std::string BytesToText(const std::vector<uint8_t>& bytes, size_t count) {
    std::string text;
    for (size_t k = 0; k < count && k < bytes.size(); ++k) text += static_cast<char>(bytes[k]);
    return text;
}

std::string GetWindowsVersionName(int platformId, int major, int minor, int build) {
    if (platformId == 1) {
        if (minor == 0) return "Windows 95";
        // Build 2182 gives "Windows 98" and build 2183 gives "Windows 98 SE".
        if (minor == 10) return build < 2183 ? "Windows 98" : "Windows 98 SE";
        if (minor == 90) return "Windows Millennium Edition";
        return {};
    }
    if (platformId == 2) {
        if (major == 3) return "Windows NT 3.51";
        if (major == 4) return "Windows NT 4.0";
        if (major == 5) {
            if (minor == 0) return "Windows 2000";
            if (minor == 1) return "Windows XP";
            return "Windows Server 2003";
        }
        return {};
    }
    return "Unknown OS";
}

bool MakePortReady() {
    if (gintPortSelection == 0) {
        if (gLinkHooks.showCommPortSettings) gLinkHooks.showCommPortSettings();
        if (gintPortSelection == 0) return false;
    }
    try {
        // Port 1000 is the Ethernet link, also before Connect has run since the start.
        if (gblnEthernet || gintPortSelection == kPortEthernet) {
            // Callers read gblnEthernet after this to decide whether to open a serial port, so it
            // must agree with the selection.
            gblnEthernet = true;
            return true;
        }
        if ((gintPortSelection & kPortUsbFlag) == 0) {
            SerialTransport* serial = InstalledSerialTransport();
            if (!serial) return Fail();
            // The port is released before its number changes, so the trial opening below tests the
            // newly chosen one.
            if (serial->IsOpen()) serial->Close();
            serial->SetPortNumber(gintPortSelection & 0x7FFF);
            std::string error;
            if (!serial->Open(error)) return Fail(error);
            serial->Close();
            return true;
        }
        CountUsbCables();
        if (glngUsbCableCount == 0) {
            MsgBox(kUsbNotConnectedText, MsgButtons::Ok, MsgIcon::Information, kTitle);
            return false;
        }
        if (glngUsbCableCount == 1) {
            FindUsbCablePort();
            if (gintPortSelection == -1) {
                MsgBox(kUsbUnavailableText, MsgButtons::Ok, MsgIcon::Critical, kTitle);
                return false;
            }
            return true;
        }
        MsgBox(LinkText(333, "Multiple USB-Serial cables detected.") + "\n" +
                   LinkText(332,
                            "Please either remove all cables and plug-in only one cable for device, or select "
                            "serial port instead of USB port for communication."),
               MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        return false;
    } catch (const std::exception&) {
        return Fail();
    }
}

bool TransferSettingsRecord(DeviceSettingsRecord& record, bool read) {
    gSetWaitCursor(true);
    bool result = false;
    try {
        if (MakePortReady()) {
            // Read after MakePortReady, which may set the flag, and kept so that opening and
            // closing follow the same choice.
            const bool ethernet = gblnEthernet;
            bool go = true;
            if (!ethernet) go = OpenSerialPort();
            if (go) {
                gintCommAbort[0] = 0;
                if (read) {
                    if (ReadSettingsArea(record)) {
                        // The password is swapped after a read and before a write, so the swap
                        // sits on the caller's side of the exchange both ways.
                        SwapWordIfBigEndian(record.Password, gblnBigEndian);
                        result = true;
                    }
                } else {
                    SwapWordIfBigEndian(record.Password, gblnBigEndian);
                    result = WriteSettingsArea(record);
                }
            }
            if (!ethernet) CloseSerialPort();
        }
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
    }
    // Placed after the catch so that a refused port or a caught exception also restores the
    // pointer.
    gSetWaitCursor(false);
    return result;
}

}  // namespace lumora
