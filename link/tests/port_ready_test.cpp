// Port readiness: the settings dialog when no link is chosen, the COM port trial, the USB
// cable, and port 1000.
#include "link/port_ready.h"
#include "platform/hook_testing.h"
#include "link/tests/link_fixture.h"

namespace lumora::testing {
namespace {

// Stands in for the attached USB cables. Identity hides the cable's index in the third serial byte
// as '1' + index, and LookUpPortNumber takes it out again: index 1 gives '2', and '2' - '1' picks
// comOfCable[1]. A test attaches or removes cables by assigning comOfCable between calls.
struct FakeFinder : UsbCableFinder {
    std::vector<int> comOfCable;  // one entry per attached cable; -1 without a COM port
    bool identityFails = false;
    int CountDevices() override { return static_cast<int>(comOfCable.size()); }
    bool Identity(int index, UsbCableIdentity& identity) override {
        if (identityFails) return false;
        identity.vendorId = 0x10C4;
        identity.productId = 0xEA60;
        identity.serial = {'0', '0', static_cast<uint8_t>('1' + index)};
        return true;
    }
    int LookUpPortNumber(const UsbCableIdentity& identity) override {
        return comOfCable[static_cast<size_t>(identity.serial[2] - '1')];
    }
};

TEST_F(LinkTest, NoLinkChosenAndTheDialogCancelled) {
    gintPortSelection = 0;
    // Static because the listener captures nothing. The separate assignment below sets it back to
    // 0 when the test is run again in the same process.
    static int shown = 0;
    shown = 0;
    // The listener leaves gintPortSelection at 0, which is how MakePortReady sees a dialog that
    // was cancelled.
    SoleListener(gLinkHooks.showCommPortSettings, [] { ++shown; });
    EXPECT_FALSE(MakePortReady());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(gintPortSelection, 0);
    EXPECT_TRUE(h->responder.shown().empty());
}

TEST_F(LinkTest, ComPortIsTriedByOpeningAndClosing) {
    gintPortSelection = 3;
    EXPECT_TRUE(MakePortReady());
    EXPECT_EQ(h->serial.openedPorts, std::vector<int>{3});
    EXPECT_FALSE(h->serial.IsOpen());
    h->serial.openFails = true;
    EXPECT_FALSE(MakePortReady());
    // The warning, then the port's own reason on a line of its own.
    EXPECT_EQ(h->responder.lastText(), std::string(kSerialFailureText) + "\n\nThe port is already open.");
    EXPECT_EQ(h->responder.shown().back().icon, MsgIcon::Critical);
}

TEST_F(LinkTest, UsbCable) {
    FakeFinder finder;
    InstallUsbCableFinder(&finder);
    // -32768 means a USB cable without a known COM number; the number found is added to it, so COM
    // 12 gives -32756.
    gintPortSelection = -32768;
    EXPECT_FALSE(MakePortReady());
    EXPECT_EQ(h->responder.lastText(), kUsbNotConnectedText);
    finder.comOfCable = {4, 6};
    EXPECT_FALSE(MakePortReady());
    EXPECT_TRUE(h->responder.anyContains("Multiple USB-Serial cables detected.\nPlease either remove all cables"));
    finder.comOfCable = {12};
    EXPECT_TRUE(MakePortReady());
    EXPECT_EQ(gintPortSelection, -32768 + 12);
    finder.comOfCable = {3};
    EXPECT_TRUE(MakePortReady());
    EXPECT_EQ(gintPortSelection, -32768 + 3);
    finder.comOfCable = {-1};
    EXPECT_FALSE(MakePortReady());
    // A cable without a COM port turns the selection into -1. That still counts as the USB choice,
    // as the next call finds COM 5 starting from it.
    EXPECT_EQ(gintPortSelection, -1);
    EXPECT_EQ(h->responder.lastText(), kUsbUnavailableText);
    finder.comOfCable = {5};
    EXPECT_TRUE(MakePortReady());
    EXPECT_EQ(gintPortSelection, -32768 + 5);
    finder.identityFails = true;
    EXPECT_FALSE(MakePortReady());
    EXPECT_EQ(gintPortSelection, -1);
    // The finder is a local object, so it must be taken out before it goes out of scope.
    InstallUsbCableFinder(nullptr);
}

TEST_F(LinkTest, Port1000IsEthernetAfterARestart) {
    gintPortSelection = kPortEthernet;
    // With the flag cleared, only the stored selection tells that the link is Ethernet;
    // MakePortReady has to set the flag from it.
    gblnEthernet = false;
    EXPECT_TRUE(MakePortReady());
    EXPECT_TRUE(gblnEthernet);
    EXPECT_TRUE(h->serial.openedPorts.empty());
    // Not connected yet: the request fails with the Ethernet warning, never on COM 1000.
    std::vector<uint8_t> request = {1, 100, 0, 6, 0, 0, 0, 0}, reply;
    EXPECT_FALSE(ModbusTransaction(request, reply, 80));
    EXPECT_EQ(h->responder.lastText(), kEthernetFailureText);
}

TEST(WindowsVersionName, Table) {
    EXPECT_EQ(GetWindowsVersionName(1, 4, 10, 2000), "Windows 98");
    EXPECT_EQ(GetWindowsVersionName(1, 4, 10, 2183), "Windows 98 SE");
    EXPECT_EQ(GetWindowsVersionName(1, 4, 90, 0), "Windows Millennium Edition");
    // A version number that is not in the table gives an empty name, while an unknown platform
    // gives "Unknown OS".
    EXPECT_EQ(GetWindowsVersionName(1, 4, 5, 0), "");
    EXPECT_EQ(GetWindowsVersionName(2, 5, 1, 0), "Windows XP");
    EXPECT_EQ(GetWindowsVersionName(2, 5, 2, 0), "Windows Server 2003");
    EXPECT_EQ(GetWindowsVersionName(2, 6, 0, 0), "");
    EXPECT_EQ(GetWindowsVersionName(3, 0, 0, 0), "Unknown OS");
    EXPECT_EQ(BytesToText({'A', 'B', 'C'}, 2), "AB");
}

}  // namespace
}  // namespace lumora::testing
