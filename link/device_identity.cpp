/*
 * Asks the connected device who it is and keeps the answers in globals that later requests use.
 * IdentifyDeviceModel and CheckDeviceModel share one reader of the slave-id reply and compare the
 * code in it with the model chosen in the program. CheckFirmwareCompatibility sends
 * gbytModelSeries, which IdentifyDeviceModel sets except under Mardun, so identification belongs
 * before it. ReadDeviceVersion and SaveDeviceSettings open and close the serial port themselves
 * when not on Ethernet; the other functions contain no port handling of their own.
 */
#include "link/device_identity.h"

#include <exception>
#include <vector>

#include "editions/series.h"
#include "link/device_requests.h"
#include "link/firmware_compatibility.h"
#include "link/link_texts.h"
#include "link/modbus_link.h"
#include "model/device_models.h"
#include "model/program_model.h"
#include "platform/message_box.h"

namespace lumora {

std::string gstrDeviceModelName;
uint8_t gbytModelSeries = 0;
uint8_t gbytAdoptDeviceModel = 0;
uint8_t gbytDeviceInfo[5] = {};

const char* const kCompatibilityText =
    "The current software version does not support the connected device's firmware version.\n\n"
    "See help for more detail.";
const char* const kInvalidBaudRateText =
    "Invalid Baud Rate.\n\nPlease configure Baud Rate between 9600-1200 and try again.";

namespace {

constexpr std::string_view kTitle = "Lumora";
// The help topic that explains firmware compatibility.
constexpr HelpTopic kCompatibilityHelpTopic = HelpTopic::Firmware;
constexpr int kInfoReplyMin = 22;  // bytes 0 to 19 and the CRC
constexpr size_t kSlaveIdLastByte = 47;

void ShowSelectModel() {
    MsgBox(LinkText(4296, "Please select proper model from 'Configuration -> PLC Model' menu"), MsgButtons::Ok,
           MsgIcon::Information, kTitle);
}

void ShowPlain(const std::string& text) { MsgBox(text, MsgButtons::Ok, MsgIcon::None); }

// Reads the identification reply; false (after telling the user when a reply came but was too
// short) when no model code can be read.
bool ReadIdentification(std::vector<uint8_t>& reply) {
    // Cleared before the request, so a failed identification does not leave the name of an earlier
    // device behind.
    gstrDeviceModelName.clear();
    const int n = ReportSlaveId(reply);
    if (n <= 0) return false;
    // The fields lie at bytes 35 to 47: inside both the byte count and the frame before its CRC.
    if (static_cast<size_t>(n) <= kSlaveIdLastByte || reply.size() < kSlaveIdLastByte + 3) {
        // The byte count must be at least 48 and the frame at least 50 bytes, so that index 47
        // still has the two CRC bytes behind it.
        MsgBox(kInvalidReplyText, MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        gblnCommError = true;
        return false;
    }
    for (size_t k = 35; k <= 43; ++k) gstrDeviceModelName += static_cast<char>(reply[k]);
    return true;
}

}  // namespace

// True when the code maps to a known model and that model equals gintModel. An unknown code gives
// a negative index: the user is asked to choose a model, except under Mardun, where it fails
// without a message.
bool IdentifyDeviceModel() {
    try {
        std::vector<uint8_t> reply;
        if (!ReadIdentification(reply)) return false;
        const uint8_t code = reply[kSlaveIdLastByte];
        const bool mardun = IsMardun();
        const int model = DeviceModelOfIdentityCode(code);
        if (model < 0) {
            if (!mardun) ShowSelectModel();
            return false;
        }
        // Adoption works once: the request is cleared before it is carried out, so the next
        // identification compares again instead of overwriting the choice. gintModel is set before
        // the hook runs, so the hook already sees the new model.
        if (gbytAdoptDeviceModel != 0) {
            gbytAdoptDeviceModel = 0;
            gintModel = static_cast<int16_t>(model);
            if (gProgramModelHooks.applyDeviceModel) gProgramModelHooks.applyDeviceModel();
        }
        // The dereference relies on the negative index having been turned away above. The series
        // code is stored even when the comparison below then refuses the model.
        if (!mardun) gbytModelSeries = DeviceModelOf(model)->modelSeries;
        if (gintModel == model) return true;
        ShowSelectModel();
        return false;
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        return false;
    }
}

// Looser than IdentifyDeviceModel: two different models pass when both have a text display or both
// are X models. An unknown code gives false without a message, and gintModel and the series code
// stay untouched.
bool CheckDeviceModel() {
    try {
        std::vector<uint8_t> reply;
        if (!ReadIdentification(reply)) return false;
        const uint8_t code = reply[kSlaveIdLastByte];
        const int model = DeviceModelOfIdentityCode(code);
        if (model < 0) return false;
        const bool plainCode = ModelHasTextDisplay(model);
        const bool xCode = IsXModel(model);
        const bool plainModel = ModelHasTextDisplay(gintModel);
        const bool xModel = IsXModel(gintModel);
        if ((plainCode && plainModel) || (xCode && xModel)) return true;
        ShowSelectModel();
        return false;
    } catch (const std::exception& e) {
        MsgBox(e.what(), MsgButtons::Ok, MsgIcon::Exclamation, kTitle);
        return false;
    }
}

uint8_t ReadDeviceInfoCode() {
    try {
        std::vector<uint8_t> request = BuildMakerRead(0, kBlockInfo), reply;
        if (!ModbusTransaction(request, reply, 80)) return 0;
        if (reply.size() < kInfoReplyMin) return 0;
        // Byte 17 carries two decimal digits, one in each half: 0x25 gives 2 and 5, so 25. A half
        // above 9, as in 0x2A, is no digit and yields 0, the same result as no answer.
        const uint8_t tens = reply[17] >> 4, units = reply[17] & 0x0F;
        if (tens > 9 || units > 9) return 0;
        return static_cast<uint8_t>(tens * 10 + units);
    } catch (...) {
        return 0;
    }
}

std::string ReadDeviceVersion() {
    std::string result;
    try {
        if (!gblnEthernet) {
            if (OpenSerialPort()) gintCommAbort[0] = 0;
        }
        std::vector<uint8_t> request = BuildMakerRead(0, kBlockInfo), reply;
        if (ModbusTransaction(request, reply, 80)) {
            if (reply.size() < kInfoReplyMin) {
                ShowPlain(kInvalidReplyText);
                gblnCommError = true;
            } else {
                // Nine characters, bytes 6 to 14, form the version text; bytes 15 to 19 go to
                // gbytDeviceInfo. After a failure the text is empty and gbytDeviceInfo keeps its
                // earlier values.
                result.assign(reply.begin() + 6, reply.begin() + 15);
                for (int k = 0; k < 5; ++k) gbytDeviceInfo[k] = reply[15 + k];
            }
        }
    } catch (const std::exception& e) {
        ShowPlain(e.what());
    }
    if (!gblnEthernet) CloseSerialPort();
    return result;
}

// The return value alone does not show a refusal, because 0 also follows the refusal box. Callers
// have to look at gblnFirmwareRefused, which is reset at the start of each call.
uint8_t CheckFirmwareCompatibility(uint8_t infoCode) {
    gblnFirmwareRefused = false;
    try {
        std::vector<uint8_t> request = {
            gbytModbusId, 100, 1, kBlockCompatibility, 0, 4, 1, gbytModelSeries, 1, 0, 0, 0};
        std::vector<uint8_t> reply;
        if (!ModbusTransaction(request, reply, 50)) return 1;
        const auto showBox = [] {
            gblnFirmwareRefused = true;
            MsgBoxWithHelp(kCompatibilityText, MsgButtons::Ok, MsgIcon::Critical, kTitle, kCompatibilityHelpTopic);
        };
        // Refused when the reply is short, does not announce four data bytes, or repeats the
        // series code sent without a 1 behind it. A different series code in byte 7 is not refused
        // by this test.
        if (reply.size() < 12 || reply[5] != 4 || (reply[7] == request[7] && reply[8] != 1)) {
            showBox();
            return 0;
        }
        if (infoCode == 0) return 0;
        const uint8_t level = reply[6];
        if (level >= 2 && level <= 244) {
            if (reply[9] != 2) return 0;
            DstQuestionService* questions = DstQuestionSlot().Required();
            const bool yes = questions && questions->ConfirmDst();
            if (!yes) return 0;
            // Reached only after Yes, which implies that the service exists. Answering No goes on
            // without stopping the device; a failed stop returns 1, the same value as no reply.
            const bool stopped = questions->StopDevice();
            return stopped ? 0 : 1;
        }
        if (level == 1) return 2;
        // Left for this box are level 0 and levels 245 to 255, since 1 and 2 to 244 have returned
        // above.
        showBox();
        return 0;
    } catch (const std::exception& e) {
        ShowPlain(e.what());
        return 0;
    }
}

// False also means that the series has no function 102, in which case nothing is sent.
bool SaveDeviceSettings() {
    if (!Series().usesFunction102) return false;
    bool result = false;
    try {
        std::vector<uint8_t> request = {gbytModbusId, 102, 0, 0}, reply;
        if (gblnEthernet) {
            gintCommAbort[0] = 0;
            result = ModbusTransaction(request, reply, 80);
        } else {
            if (OpenSerialPort()) {
                gintCommAbort[0] = 0;
                result = ModbusTransaction(request, reply, 80);
            }
            CloseSerialPort();
        }
    } catch (const std::exception& e) {
        ShowPlain(e.what());
        if (!gblnEthernet) CloseSerialPort();
    }
    return result;
}

bool ReadCommSettings() {
    try {
        std::vector<uint8_t> request = BuildReadHolding(kCommSettingsUnit, kCommSettingsRegister, 4), reply;
        if (!ModbusTransaction(request, reply, 80)) return false;
        // Four registers make 8 data bytes; with three header bytes and the CRC that is 13.
        if (reply.size() < 13 || reply[2] < 8) {
            ShowPlain(kInvalidReplyText);
            gblnCommError = true;
            return false;
        }
        const auto reg = [&](int k) { return static_cast<unsigned>(reply[3 + 2 * k] * 256 + reply[4 + 2 * k]); };
        const unsigned id = reg(0), baud = reg(1), parity = reg(2), stop = reg(3);
        if (baud > 3) {
            MsgBox(kInvalidBaudRateText, MsgButtons::Ok, IsMardun() ? MsgIcon::Exclamation : MsgIcon::None);
            return false;
        }
        // A device value outside the ranges the settings can hold is not taken over.
        if (id < 1 || id > 247 || parity > 2 || stop > 1) {
            MsgBox(kInvalidReplyText, MsgButtons::Ok, MsgIcon::Critical, kTitle);
            gblnCommError = true;
            return false;
        }
        // Stored only after all four values have passed, so a refused reply leaves both the Modbus
        // ID and the serial settings as they were.
        gbytModbusId = static_cast<uint8_t>(id);
        SetSerialChoice(gCommSettings, baud, parity, stop);
        return true;
    } catch (const std::exception& e) {
        ShowPlain(e.what());
        return false;
    }
}

// Sends the registers in the order ReadCommSettings reads them. The ranges are not checked here,
// and gbytModbusId and gCommSettings are not updated, so both are up to the caller.
bool WriteCommSettings(uint8_t id, uint8_t baud, uint8_t parity, uint8_t stop) {
    try {
        std::vector<uint8_t> request =
            BuildWriteHolding(kCommSettingsUnit, kCommSettingsRegister, 4, 8, {id, baud, parity, stop});
        std::vector<uint8_t> reply;
        return ModbusTransaction(request, reply, 80);
    } catch (const std::exception& e) {
        ShowPlain(e.what());
        return false;
    }
}

std::string gstrDstSettings[15];

void ClearDstSettings() {
    for (auto& entry : gstrDstSettings) entry = "0";
}

}  // namespace lumora
