// Identification, information, compatibility and the communication-settings registers.
#include "link/device_identity.h"
#include "platform/hook_testing.h"
#include "link/device_requests.h"
#include "link/tests/link_fixture.h"
#include "model/program_model.h"

namespace lumora::testing {
namespace {

const char* const kSelectModel = "Please select proper model from 'Configuration -> PLC Model' menu";

TEST_F(LinkTest, DeviceToPcAdoptsTheDeviceModel) {
    h->OpenSerial();
    // Static so that the lambda can count without a capture; reset on the next line because it
    // keeps its value if the test is run again in one process.
    static int applied = 0;
    applied = 0;
    SoleListener(gProgramModelHooks.applyDeviceModel, [] { ++applied; });
    h->device.modelCode = 0x33;
    h->device.modelName = "RB-KM10X ";
    gintModel = 0;
    gbytAdoptDeviceModel = 1;
    EXPECT_TRUE(IdentifyDeviceModel());
    // The hook is global and would otherwise keep this test's listener for the tests that follow.
    gProgramModelHooks.applyDeviceModel.Clear();
    // Code 0x33 sets both the model and the series to 3. The adopt flag is used up by the call, so
    // the next identification compares the models instead of taking over the device's.
    EXPECT_EQ(gintModel, 3);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(gbytAdoptDeviceModel, 0);
    EXPECT_EQ(gbytModelSeries, 3);
    EXPECT_EQ(gstrDeviceModelName, "RB-KM10X ");
    EXPECT_TRUE(h->responder.shown().empty());
    // PC > Device with the same pair.
    gintModel = 0;
    EXPECT_FALSE(IdentifyDeviceModel());
    EXPECT_EQ(h->responder.lastText(), kSelectModel);
    EXPECT_EQ(h->responder.shown().back().icon, MsgIcon::Information);
}

TEST_P(LinkEditionTest, UnknownModelCode) {
    h->OpenSerial();
    h->device.modelCode = 0x36;
    gintModel = 1;
    EXPECT_FALSE(IdentifyDeviceModel());
    // Both editions refuse the unknown code, but only Telvik tells the user.
    EXPECT_EQ(h->responder.shown().size(), telvik() ? 1u : 0u);
}

TEST_F(LinkTest, CheckDeviceModelComparesFamilies) {
    h->OpenSerial();
    struct Case {
        uint8_t code;
        int16_t model;
        bool result;
        bool message;
    };
    // Code and model need not share their last digit: 0x34 goes with model 1 and not with 2, and
    // 0x35 goes with 3. A known code of the wrong family brings a message, while the unknown 0x36
    // is refused silently.
    const Case cases[] = {{0x34, 1, true, false},
                          {0x34, 2, false, true},
                          {0x35, 3, true, false},
                          {0x31, 5, false, true},
                          {0x36, 0, false, false}};
    for (const Case& c : cases) {
        h->device.modelCode = c.code;
        gintModel = c.model;
        h->responder.clear();
        EXPECT_EQ(CheckDeviceModel(), c.result) << int(c.code);
        EXPECT_EQ(!h->responder.shown().empty(), c.message) << int(c.code);
    }
    gintModel = 1;
}

TEST_F(LinkTest, IdentificationTooShortIsRefusedBeforeItsFieldsAreRead) {
    h->OpenSerial();
    // The shortened reply carries a matching CRC, so only a length check can catch it. The name
    // still being empty shows that nothing was stored from it.
    h->device.AddFault({.fault = Fault::Truncated, .count = 1, .keepBytes = 30});
    EXPECT_FALSE(IdentifyDeviceModel());
    EXPECT_EQ(h->responder.lastText(), kInvalidReplyText);
    EXPECT_TRUE(gstrDeviceModelName.empty());
}

TEST_F(LinkTest, InformationCodeIsPackedDecimal) {
    h->OpenSerial();
    h->device.info[2] = 0x12;
    // Each half byte is one decimal digit: 0x12 gives 1 * 10 + 2 = 12, not 18. In 0x1A the low
    // half is no decimal digit, so the result is 0.
    EXPECT_EQ(ReadDeviceInfoCode(), 12);
    h->device.info[2] = 0x1A;
    EXPECT_EQ(ReadDeviceInfoCode(), 0);
}

TEST_F(LinkTest, VersionAndInformationBytes) {
    h->device.version = "V06.02.07";
    h->device.info = {1, 1, 0x12, 3, 4};
    EXPECT_EQ(ReadDeviceVersion(), "V06.02.07");
    EXPECT_EQ(gbytDeviceInfo[1], 1);
    EXPECT_EQ(gbytDeviceInfo[4], 4);
    // No port was opened beforehand: the reads open it themselves and have to close it again.
    EXPECT_FALSE(SerialPortIsOpen());
}

TEST_F(LinkTest, CompatibilityResults) {
    h->OpenSerial();
    // The second value of each case, reply byte 7, is compared with this series, so 0 is a match
    // and 5 another series.
    gbytModelSeries = 0;
    struct Case {
        std::array<uint8_t, 4> bytes;  // reply bytes 6..9
        uint8_t infoCode;
        uint8_t result;
        bool box;
    };
    // With info code 7, byte 6 decides: 1 gives result 2, 0 and 250 give the box, and 100 with
    // byte 9 at 1 gives neither. Result 0 occurs with and without the box, which is why both are
    // checked.
    const Case cases[] = {
        {{1, 0, 1, 0}, 0, 0, false},    // supported, Transfer dialog
        {{1, 0, 0, 0}, 0, 0, true},     // the series sent, not supported
        {{1, 5, 0, 0}, 0, 0, false},    // another series: byte 8 not looked at
        {{250, 5, 1, 0}, 0, 0, false},  // info code 0: byte 6 not looked at
        {{1, 5, 1, 0}, 7, 2, false},   {{250, 5, 1, 0}, 7, 0, true},
        {{0, 5, 1, 0}, 7, 0, true},    {{100, 5, 1, 1}, 7, 0, false},
    };
    for (const Case& c : cases) {
        h->device.compatibility = c.bytes;
        h->responder.clear();
        EXPECT_EQ(CheckFirmwareCompatibility(c.infoCode), c.result) << int(c.bytes[0]);
        EXPECT_EQ(h->responder.anyContains("does not support"), c.box) << int(c.bytes[0]);
    }
    // Byte 5 not 4.
    h->responder.clear();
    h->device.AddFault({.fault = Fault::Truncated, .count = 1, .keepBytes = 9});
    EXPECT_EQ(CheckFirmwareCompatibility(0), 0);
    // An ASSERT, since back() on an empty list is undefined.
    ASSERT_TRUE(h->responder.anyContains("does not support"));
    const MessageRequest& box = h->responder.shown().back();
    EXPECT_EQ(box.helpTopic, 15) << "the box's Help button opens the compatibility topic";
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
}

TEST_F(LinkTest, CompatibilityAsksAboutSavingAndStopsTheDevice) {
    h->OpenSerial();
    // Byte 9 is 2 here, which leads to the questions; the value 1 in the test above asks nothing.
    h->device.compatibility = {100, 5, 1, 2};
    struct Questions final : DstQuestionService {
        bool yes = true, stopped = true;
        bool ConfirmDst() override { return yes; }
        bool StopDevice() override { return stopped; }
    };
    {
        Questions questions;
        // Installed for this block only, so that the check after it finds the slot empty. The
        // service is declared first and therefore outlives its installation.
        SlotInstallation<DstQuestionService> installed(DstQuestionSlot(), &questions);
        EXPECT_EQ(CheckFirmwareCompatibility(7), 0);
        questions.stopped = false;
        // Agreeing while the device does not stop gives 1. Declining, two lines below, gives 0
        // although stopped is still false, so the stop matters only after a yes.
        EXPECT_EQ(CheckFirmwareCompatibility(7), 1);
        questions.yes = false;
        EXPECT_EQ(CheckFirmwareCompatibility(7), 0);
    }
    // With nobody to ask, the question is not taken as answered: the internal error says so.
    h->responder.clear();
    EXPECT_EQ(CheckFirmwareCompatibility(7), 0);
    EXPECT_TRUE(h->responder.anyContains("Internal error"));
    EXPECT_TRUE(h->responder.anyContains("DstQuestionSlot"));
    // A count of -1 keeps the device silent for every reply, so a repeated request would go
    // unanswered too. No reply gives 1, unlike the 0 of an unsupported device.
    h->device.AddFault({Fault::Silence, -1});
    EXPECT_EQ(CheckFirmwareCompatibility(0), 1);
}

TEST_F(LinkTest, CommSettingsFromTheDeviceAreChecked) {
    h->OpenSerial();
    struct Case {
        std::array<uint16_t, 4> registers;
        const char* text;  // nullptr: accepted
    };
    // The registers are unit address, baud index, parity and stop bits. The address must be 1 to
    // 247, and the other three may not exceed 3, 2 and 1. 300 is there because cut to a byte it
    // would be 44 and pass, so the check must come before the narrowing. Only a bad baud index has
    // its own text.
    const Case cases[] = {
        {{7, 4, 0, 0}, kInvalidBaudRateText},
        {{0, 1, 0, 0}, kInvalidReplyText},
        {{248, 1, 0, 0}, kInvalidReplyText},
        {{7, 1, 3, 0}, kInvalidReplyText},
        {{7, 1, 0, 2}, kInvalidReplyText},
        {{300, 1, 0, 0}, kInvalidReplyText},
        {{247, 3, 2, 1}, nullptr},
    };
    for (const Case& c : cases) {
        // Set afresh for each case so that a partly applied record shows: after a refusal neither
        // the address nor the serial settings may have changed, even where only one register was
        // bad.
        gbytModbusId = 1;
        SetSerialChoice(gCommSettings, 0, 0, 0);
        h->device.comm = c.registers;
        h->responder.clear();
        EXPECT_EQ(ReadCommSettings(), c.text == nullptr) << c.registers[0];
        if (c.text) {
            EXPECT_EQ(h->responder.lastText(), c.text);
            EXPECT_EQ(gbytModbusId, 1);
            EXPECT_EQ(gCommSettings.baudIndex, 0);
            EXPECT_EQ(gCommSettings.line, SerialLine{});
        } else {
            // The accepted case uses the highest value allowed in each register, so a limit set
            // one too low fails here.
            EXPECT_EQ(gbytModbusId, 247);
            EXPECT_EQ(gCommSettings.baudIndex, 3);
            EXPECT_EQ(gCommSettings.line, (SerialLine{1200, SerialParity::Odd, 8, 2}));
        }
    }
}

TEST_F(LinkTest, WriteCommSettingsReachesTheRegisters) {
    h->OpenSerial();
    EXPECT_TRUE(WriteCommSettings(5, 1, 2, 1));
    // The arguments land in the registers in the order given, starting with the unit address.
    EXPECT_EQ(h->device.comm, (std::array<uint16_t, 4>{5, 1, 2, 1}));
}

INSTANTIATE_EDITIONS(LinkEditionTest);

}  // namespace
}  // namespace lumora::testing
