// The Transfer dialog's two directions, the probe, the gates and the mode commands on the
// fake transports against the device emulator, in both editions.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "link/device_areas.h"
#include "link/device_gates.h"
#include "link/device_identity.h"
#include "link/device_probe.h"
#include "link/firmware_compatibility.h"
#include "link/tests/link_fixture.h"
#include "link/transfer_flow.h"
#include "model/file_lock.h"
#include "model/testing/program_builder.h"
#include "model/program_image.h"
#include "model/program_model.h"

using namespace lumora;
using namespace lumora::testing;

namespace {

// A view that records what the dialog would show.
struct RecordingView : TransferView {
    // Keeps the texts in the order they were set, so a test sees the last one through status() and
    // the earlier ones stay available.
    std::vector<std::string> statuses;
    bool barVisible = false;
    bool enabled = true;
    // Counts the calls apart from the last state in enabled. A transfer that starts over locks the
    // controls again, and TryAgainRestartsTheTransfer recognises the second run by disables being
    // at least 2.
    int enables = 0, disables = 0;
    bool busy = false;
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void SetBarValue(int) override {}
    void SetBarVisible(bool visible) override { barVisible = visible; }
    void EnableControls(bool e) override {
        enabled = e;
        (e ? enables : disables)++;
    }
    void SetBusy(bool b) override { busy = b; }
    // An empty result means either that no status was set yet or that the last one set was empty
    // text.
    std::string status() const { return statuses.empty() ? std::string() : statuses.back(); }
};

// A small program that uses the ladder, a timer and a counter, different for each seed.
void MakeProgram(int seed) {
    NewProgramTables(gProgram);
    for (int r = 0; r < 6; ++r) {
        // Operands stay in 1 to 8: seed 1 gives 2 to 7 on the six rows, seed 7 gives 8, 1, 2, 3,
        // 4, 5. Seeds that are 8 apart give the same contacts, and the coils do not depend on the
        // seed at all.
        PutContact(r, 0, kKindInputI, 1 + (r + seed) % 8);
        PutCoil(r, kCoilContactor, kKindRelayM, 1 + r);
    }
    // The remainders keep each value a single digit. They are also what tells seeds 1 and 9 apart,
    // whose contacts are equal: these two bytes are 1 and 1 for seed 1, but 4 and 9 for seed 9.
    gbytTimerParams[0][2] = static_cast<uint8_t>(seed % 5);
    gbytTimerParams[0][3] = static_cast<uint8_t>(seed % 10);
    gbytCounterParams[1][1] = static_cast<uint8_t>((seed + 3) % 10);
}

// Flattens the global program tables into image bytes. The same form is used to compare two
// programs and to fill the emulator, so an equality check covers the whole image and not only the
// cells MakeProgram sets.
std::vector<uint8_t> ProgramBytes() {
    ProgramImage image;
    FillProgramImage(gProgram, image, 0);
    return std::vector<uint8_t>(image.data(), image.data() + ProgramImage::size());
}

// What must survive a failed or refused run.
struct ProgramSnapshot {
    // The member initialisers read the globals when the object is constructed, so a snapshot must
    // be declared after the test has finished preparing the program, path, model and modified
    // flag.
    std::vector<uint8_t> bytes = ProgramBytes();
    std::string name = gstrProgramName, path = gstrProgramPath;
    bool modified = gblnModified;
    int16_t model = gintModel;
    int16_t modules[3] = {gintExtModules[0], gintExtModules[1], gintExtModules[2]};
    // Rebuilds the image from the current globals and compares. The checks are non-fatal, so one
    // failing run reports every value that changed.
    void ExpectUnchanged() const {
        EXPECT_EQ(ProgramBytes(), bytes);
        EXPECT_EQ(gstrProgramName, name);
        EXPECT_EQ(gstrProgramPath, path);
        EXPECT_EQ(gblnModified, modified);
        EXPECT_EQ(gintModel, model);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(gintExtModules[k], modules[k]);
    }
};

class TransferFlowTest : public LinkEditionTest {
public:
    // The pump callbacks capture nothing and get the test only as a pointer, so they reach the
    // harness through this public accessor.
    LinkHarness& harness() { return *h; }
    void SetUp() override {
        LinkEditionTest::SetUp();
        // The process ID and the test name keep test programs that run at the same time from
        // sharing, and deleting, one folder.
        folder_ =
            std::filesystem::temp_directory_path() / ("lumora-transfer-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // For a parameterised test the name contains a slash before the parameter, which makes the
        // path one level deeper, so the parents have to be created too.
        std::filesystem::create_directories(folder_);
        // A program without a path gets its image file in this folder, so it must point into the
        // temporary one before any transfer runs.
        gstrProgramFolder = folder_.string();
        gblnBigEndian = false;
        ResetProgram();
        // Matches the emulated device, so a write passes the identification unless a test sets
        // another model.
        gintModel = 1;
        gblnModified = false;
        gbytAdoptDeviceModel = 0;
        // These are process-wide globals. A button choice left by an earlier test would otherwise
        // decide the outcome of the next probe.
        gblnProbeTryAgain = gblnProbeCancel = false;
        MakeProgram(1);
        // Plays the editor's part when a read replaces the program. It zeroes the modules and
        // clears the modified flag, so modules of 1, 0, 1 and a set flag after a read can only
        // have been put there after this reset. The counter shows whether a failed read got this
        // far.
        connections_ += gTransferHooks.resetEditorSession.Add(0, [this] {
            ++resets;
            gblnModified = false;
            gintModel = 1;
            for (auto& m : gintExtModules) m = 0;
            NewProgram();
            gstrProgramPath.clear();
        });
    }
    void TearDown() override {
        // The hook's lambda holds this test's pointer while the hook list is global, so it is
        // disconnected before the fixture goes away.
        connections_.clear();
        // The error code overload keeps a folder that cannot be deleted from throwing out of the
        // tear-down.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        LinkEditionTest::TearDown();
    }
    // The device holds the program of this seed (and the editor a different one).
    void DeviceHolds(int seed) {
        // Uses the editor's own tables as the workbench, so the editor holds the same program
        // afterwards. The caller has to call MakeProgram with another seed, or a read that changed
        // nothing would look successful.
        MakeProgram(seed);
        const std::vector<uint8_t> bytes = ProgramBytes();
        if (telvik()) {
            // Telvik keeps the image in two areas: bytes 0 to 2999 in the ladder area, the rest
            // from the start of the block data. The copy does not resize, so the emulator's areas
            // must already be large enough.
            std::copy(bytes.begin(), bytes.begin() + 3000, h->device.ladder.begin());
            std::copy(bytes.begin() + 3000, bytes.end(), h->device.blockData.begin());
        } else {
            std::copy(bytes.begin(), bytes.end(), h->device.ladder.begin());
        }
    }
    std::vector<uint8_t> DeviceBytes() const {
        // Joins both areas in image order. The result can be longer than a program image, so the
        // caller cuts it to the image's size before comparing.
        std::vector<uint8_t> bytes = h->device.ladder;
        bytes.insert(bytes.end(), h->device.blockData.begin(), h->device.blockData.end());
        return bytes;
    }
    // Requests of one function (and block) the device received.
    int Requests(int function, int block = -1) const {
        // In a recorded request byte 0 is the unit ID, byte 1 the function and byte 3 the block.
        // Repeats after a missing answer count as well, and a negative block matches any block.
        int n = 0;
        for (const auto& r : h->device.requests)
            if (r.size() > 3 && r[1] == function && (block < 0 || r[3] == block)) ++n;
        return n;
    }
    void ProtectWithPassword(int16_t value) {
        // The password is stored low byte first: 42 becomes 0x2A, 0x00. The value alone protects
        // nothing; the flag in byte 2 switches the password on, and assigning it overwrites the
        // other bits of that byte.
        h->device.settings[0] = static_cast<uint8_t>(value & 0xFF);
        h->device.settings[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
        h->device.settings[2] = DeviceSettingsRecord::kFlagPasswordOn;
    }

    std::filesystem::path folder_;
    HookConnections connections_;
    RecordingView view;
    int configWrites = 0, passwordAsked = 0, saves = 0, resets = 0;
    // Empty stands for a cancelled password dialog, which the gate treats differently from a wrong
    // value: it ends without a message.
    std::optional<int16_t> password;
    bool compiles = true;
    std::vector<std::string> errorKinds;
    // A nonzero value stands for a failed save, which must stop the read before it replaces the
    // program.
    int16_t saveResult = 0;

    // The shell's, the password dialog's and the checker's parts, as the fields above say.
    struct StandIns final : ConfigIniWriterService, DevicePasswordService, ProgramCompileService, ProgramSaveService {
        // Keeps a reference to the test and reads its fields at each call, so a test can change an
        // answer between two runs without installing anything again.
        explicit StandIns(TransferFlowTest& test) : t(test) {}
        TransferFlowTest& t;
        bool WriteConfigIni() override {
            ++t.configWrites;
            return true;
        }
        std::optional<int16_t> AskPassword() override {
            ++t.passwordAsked;
            return t.password;
        }
        bool CompileProgram() override { return t.compiles; }
        std::vector<std::string> ErrorListKinds() override { return t.errorKinds; }
        int16_t SaveProgram() override {
            ++t.saves;
            return t.saveResult;
        }
    };
    // Declared before the installations and after the fields it reads. Members are destroyed in
    // reverse order, so the slots let go of this object while it still exists.
    StandIns standIns{*this};
    SlotInstallation<ConfigIniWriterService> configIniInstalled{ConfigIniWriterSlot(), &standIns};
    SlotInstallation<DevicePasswordService> passwordInstalled{DevicePasswordSlot(), &standIns};
    SlotInstallation<ProgramCompileService> compileInstalled{ProgramCompileSlot(), &standIns};
    SlotInstallation<ProgramSaveService> saveInstalled{ProgramSaveSlot(), &standIns};
};

TEST_P(TransferFlowTest, ProgramWrittenAndReadBackIsTheSame) {
    // Modules A and C are bits 0 and 2 of byte 4 in the device's settings record, so the record is
    // expected to come back with 1 + 4 = 5 there.
    gintExtModules[0] = 1;
    gintExtModules[2] = 1;
    // The odd values in the other bytes show that the write reads the device's record and changes
    // only the modules in it. A record built from nothing would lose them.
    h->device.settings = {0x34, 0x12, 0, 2, 0, 7, 8, 9};  // no password, backlight Off, spare bytes
    const std::vector<uint8_t> written = ProgramBytes();

    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::Done);
    std::vector<uint8_t> device = DeviceBytes();
    device.resize(written.size());
    EXPECT_EQ(device, written);
    // The device's own record comes back with the program's modules; the device was stopped,
    // then started after the Yes.
    EXPECT_EQ(h->device.settings, (std::array<uint8_t, 8>{0x34, 0x12, 0, 2, 5, 7, 8, 9}));
    EXPECT_EQ(h->device.mode, 1);
    EXPECT_EQ(view.status(), "Data has been written successfully in device.");
    EXPECT_TRUE(view.enabled);
    EXPECT_FALSE(view.barVisible);
    EXPECT_TRUE(h->responder.anyContains("The program is downloaded successfully."));
    // The program had no path: "LAD.LAD" stays in the program folder.
    EXPECT_TRUE(std::filesystem::exists(GetImageFileName("")));

    // The editor gets a different program before the read, so equal bytes afterwards must have
    // come from the device.
    MakeProgram(7);
    // With nothing unsaved the save question is skipped. The read itself sets the flag again,
    // because the program now in the editor has not been saved.
    gblnModified = false;
    gintModel = 0;  // the device's model is adopted, no message 4296
    h->responder.clear();
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::Done);
    EXPECT_EQ(ProgramBytes(), written);
    EXPECT_EQ(gintModel, 1);
    EXPECT_EQ(gintExtModules[0], 1);
    EXPECT_EQ(gintExtModules[1], 0);
    EXPECT_EQ(gintExtModules[2], 1);
    EXPECT_TRUE(gblnModified);
    EXPECT_EQ(gbytAdoptDeviceModel, 0);
    EXPECT_EQ(view.status(), "Device data has been read successfully.");
    EXPECT_FALSE(h->responder.anyContains("Please select proper model"));
    EXPECT_EQ(h->responder.lastText(), "The program has been read successfully.");
    EXPECT_FALSE(h->responder.anyContains("Do you want to save"));  // nothing unsaved
    // Only the read resets the editor session; the write before it leaves the session alone.
    EXPECT_EQ(resets, 1);
}

TEST_P(TransferFlowTest, OverEthernetTheSameRunNeedsNoSerialPort) {
    h->UseEthernet();
    const std::vector<uint8_t> written = ProgramBytes();
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::Done);
    // Seed 9 has the same contacts as the program written with seed 1, so only the timer and
    // counter bytes tell whether the read brought the program back.
    MakeProgram(9);
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::Done);
    EXPECT_EQ(ProgramBytes(), written);
    EXPECT_EQ(h->serial.opens, 0);
}

TEST_P(TransferFlowTest, ModifiedProgramAsksToSaveFirst) {
    DeviceHolds(4);
    MakeProgram(2);
    gblnModified = true;
    const ProgramSnapshot before;
    // Answers are used in the order the questions come up: leaving run mode is asked first, then
    // saving. Swapping these two lines would cancel at the wrong question.
    h->responder.Answer(MsgAnswer::Yes);     // leave run mode
    h->responder.Answer(MsgAnswer::Cancel);  // save?
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::SaveCancelled);
    before.ExpectUnchanged();
    EXPECT_EQ(Requests(100, 2), 0);  // nothing was read

    h->responder.Answer(MsgAnswer::Yes);
    h->responder.Answer(MsgAnswer::Yes);  // save: the save fails, so the read is abandoned
    saveResult = 1;
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::SaveCancelled);
    EXPECT_EQ(saves, 1);
    before.ExpectUnchanged();

    h->responder.Answer(MsgAnswer::Yes);
    h->responder.Answer(MsgAnswer::No);  // discard the changes
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::Done);
    // The result is taken out before MakeProgram overwrites the same tables to produce the
    // expected bytes.
    const std::vector<uint8_t> read = ProgramBytes();
    MakeProgram(4);
    EXPECT_EQ(read, ProgramBytes());
    // Still 1 from the failed save: answering No does not call the save service.
    EXPECT_EQ(saves, 1);
}

TEST_P(TransferFlowTest, ReadThatStopsHalfWayLeavesTheProgram) {
    DeviceHolds(5);
    MakeProgram(3);
    // A name and a path give the snapshot something to lose, since the reset hook clears the path.
    gstrProgramPath = (folder_ / "plant.lx4").string();
    gstrProgramName = "plant.lx4";
    gintModel = 0;  // adopted at the identification, put back after the failure
    const ProgramSnapshot before;
    FaultRule silence;
    silence.fault = Fault::Silence;
    // A count of -1 keeps the rule active for the whole run, so the repeats of a page get no
    // answer either. A small count would be absorbed by the repeats and the read would succeed.
    silence.count = -1;
    silence.function = 100;
    silence.block = 2;
    silence.phase = 1;  // the second page of the ladder and every page after it
    h->device.AddFault(silence);
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::ReadFailure);
    EXPECT_EQ(view.status(), "Unable to read data from the Device. Please try again.");
    EXPECT_EQ(h->responder.lastText(), "Unable to read data from the Device. Please try again.");
    before.ExpectUnchanged();
    // The editor session is reset only after the pages have arrived, which is what lets a read
    // that breaks off leave the program as it was.
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(gbytAdoptDeviceModel, 0);
    EXPECT_TRUE(view.enabled);
}

TEST_P(TransferFlowTest, WriteThatStopsAnsweringHalfWayFails) {
    gstrProgramPath = (folder_ / "plant.lx4").string();
    const ProgramSnapshot before;
    FaultRule silence;
    silence.fault = Fault::Silence;
    silence.count = -1;
    silence.function = 101;
    silence.block = 2;
    silence.phase = 1;  // the second page and every page after it, also their repeats
    h->device.AddFault(silence);
    silence.phase = 2;
    h->device.AddFault(silence);
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::WriteFailure);
    EXPECT_EQ(h->responder.lastText(), "Unable to write data successfully in device. Please try again.");
    EXPECT_EQ(Requests(101, 4), 0);  // the settings record was not written
    // The hidden image file beside the project is deleted also after a failure.
    EXPECT_FALSE(std::filesystem::exists(GetImageFileName(gstrProgramPath)));
    before.ExpectUnchanged();
}

TEST_P(TransferFlowTest, StopDuringTheWriteEndsWithTheFailureBox) {
    gstrProgramPath = (folder_ / "plant.lx4").string();
    // The pump callback is a lambda without captures that receives one untyped pointer, so the
    // test and its one-time flag travel together in this struct.
    struct Context {
        TransferFlowTest* test;
        bool stopped = false;
    } context{this};
    h->pump.onPumpContext = &context;
    h->pump.onPump = [](FakePump&, void* p) {
        auto* c = static_cast<Context*>(p);
        // Waits for two program write requests so that the stop lands in the middle of the
        // program. The flag is set before the call, because the pump keeps running the callback
        // and the stop must be requested once.
        if (!c->stopped && c->test->Requests(101, 2) >= 2) {
            c->stopped = true;
            StopTransfer(c->test->view);
        }
    };
    const ProgramSnapshot before;
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::WriteFailure);
    // The context is a local of this test, so the callback is removed before the pointer to it
    // becomes invalid.
    h->pump.onPump = nullptr;
    EXPECT_TRUE(context.stopped);
    EXPECT_EQ(view.status(), "Unable to write data successfully in device. Please try again.");
    // The settings record is written after the program pages, so a stop among the pages leaves the
    // device's record untouched.
    EXPECT_EQ(Requests(101, 4), 0);
    EXPECT_FALSE(std::filesystem::exists(GetImageFileName(gstrProgramPath)));
    before.ExpectUnchanged();
}

TEST_P(TransferFlowTest, DeviceOfAnotherModelIsRefusedByPcToDevice) {
    gintModel = 0;  // the device is model 1
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::EndedQuietly);
    EXPECT_TRUE(h->responder.anyContains("Please select proper model"));
    EXPECT_EQ(Requests(101, 2), 0);
    // The opposite direction would take over the device's model here. A write keeps the editor's
    // choice and ends, since the program was made for that model.
    EXPECT_EQ(gintModel, 0);
}

TEST_P(TransferFlowTest, FirmwareThatDoesNotSuitEndsWithOneBox) {
    gstrProgramPath = (folder_ / "plant.lx4").string();
    const ProgramSnapshot before;
    if (telvik()) {
        h->device.compatibility = {1, 0, 0, 0};  // the device refuses the program
    } else {
        // The Mardun probe sends a byte and expects it back, so an answer with another value means
        // that the firmware is not supported.
        h->device.compatibilityEcho = 0;
    }
    const TransferResult expected = telvik() ? TransferResult::FirmwareRefused : TransferResult::NotSupported;
    EXPECT_EQ(WriteProgramToDevice(view), expected);
    // The image file written for the device stays after this end.
    EXPECT_TRUE(std::filesystem::exists(GetImageFileName(gstrProgramPath)));
    // The read passes through the same compatibility check as the write and ends the same way,
    // before it asks for any program page.
    EXPECT_EQ(ReadProgramFromDevice(view), expected);
    int boxes = 0;
    for (const auto& box : h->responder.shown())
        if (box.text == kCompatibilityText) {
            ++boxes;
            EXPECT_EQ(box.helpTopic, 15);
        }
    EXPECT_EQ(boxes, 2);  // one for each run
    EXPECT_FALSE(h->responder.anyContains("Unable to"));
    EXPECT_EQ(Requests(101, 2), 0);
    EXPECT_EQ(Requests(100, 2), 0);
    before.ExpectUnchanged();
}

TEST_P(TransferFlowTest, CompatibilityQueryWithoutAnswer) {
    FaultRule silence;
    silence.fault = Fault::Silence;
    silence.count = -1;
    silence.function = 100;
    silence.block = 14;
    h->device.AddFault(silence);
    // The Telvik query takes no answer as "not supported"; the Mardun probe as no reply. Either
    // way the transaction's failure warning comes first, then the end's own box.
    const TransferResult expected = telvik() ? TransferResult::NotSupported : TransferResult::CommunicationFailure;
    for (int direction = 0; direction < 2; ++direction) {
        h->responder.clear();
        EXPECT_EQ(direction == 0 ? WriteProgramToDevice(view) : ReadProgramFromDevice(view), expected);
        std::vector<std::string> shown;  // the boxes besides the run-mode question
        for (const auto& box : h->responder.shown())
            if (box.icon != MsgIcon::Question) shown.push_back(box.text);
        // Fatal on purpose: the next lines index both entries.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], kSerialFailureText);
        EXPECT_EQ(shown[1], telvik() ? std::string(kCompatibilityText) : std::string(kSerialFailureText));
        EXPECT_EQ(view.status(), "");
        EXPECT_FALSE(view.barVisible);
    }
    EXPECT_EQ(Requests(101, 2), 0);
    EXPECT_EQ(Requests(100, 2), 0);
}

TEST_P(TransferFlowTest, PasswordGate) {
    ProtectWithPassword(42);
    const ProgramSnapshot before;
    // One below the stored 42. The gate must compare the values and not merely notice that
    // something was typed.
    password = 41;
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::EndedQuietly);
    EXPECT_EQ(h->responder.lastText(), "Invalid password. ");
    // Without a block argument this counts every write request. The password is therefore checked
    // before the device is stopped, and a refused user cannot interrupt a running machine.
    EXPECT_EQ(Requests(101), 0);  // not even the stop command
    password.reset();             // cancelled: no message
    h->responder.clear();
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::EndedQuietly);
    EXPECT_EQ(passwordAsked, 2);
    EXPECT_FALSE(h->responder.anyContains("Invalid password"));
    before.ExpectUnchanged();
    password = 42;  // "0042" typed
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::Done);
    EXPECT_EQ(passwordAsked, 3);
    // The device keeps its password and its protection.
    EXPECT_EQ(h->device.settings[0], 42);
    EXPECT_EQ(h->device.settings[2], DeviceSettingsRecord::kFlagPasswordOn);
}

TEST_P(TransferFlowTest, DeviceInRunModeIsStoppedOnlyAfterTheUsersYes) {
    h->device.mode = 1;
    h->responder.Answer(MsgAnswer::No);
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::EndedQuietly);
    // The run-mode question comes before any traffic, so a No leaves the device without a single
    // request, not even the one for its password settings.
    EXPECT_EQ(h->SentCount(), 0u);
    EXPECT_EQ(h->device.mode, 1);
    // Yes: the stop command goes before the first byte of the program.
    h->responder.Answer(MsgAnswer::Yes);
    h->responder.Answer(MsgAnswer::No);  // not into run mode afterwards
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::Done);
    // Positions are stored as index + 1 so that 0 can mean "not found". A stop in the very first
    // request would be 1, and later matches do not overwrite the first.
    size_t stopAt = 0, firstWrite = 0;
    for (size_t k = 0; k < h->device.requests.size(); ++k) {
        const auto& r = h->device.requests[k];
        if (r[1] == 101 && r[3] == 9 && r[6] == 3 && stopAt == 0) stopAt = k + 1;
        if (r[1] == 101 && r[3] == 2 && firstWrite == 0) firstWrite = k + 1;
    }
    EXPECT_GT(stopAt, 0u);
    EXPECT_LT(stopAt, firstWrite);
    // Mode 3 is stopped and 1 is running. The write leaves the device stopped because the second
    // question was answered with No.
    EXPECT_EQ(h->device.mode, 3);
}

TEST_P(TransferFlowTest, ProgramWithErrorsIsNotSent) {
    errorKinds = {"Warning", "Error"};
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::EndedQuietly);
    EXPECT_EQ(h->responder.lastText(),
              "Few errors have been noticed while compiling the program. Please verify the program before proceeding.");
    // The compile check runs before the port is used, so a program with errors causes no traffic.
    EXPECT_EQ(h->SentCount(), 0u);
    errorKinds = {"Warning", "error"};  // only "Error" exactly counts
    h->responder.clear();
    // The result reads the other way round from what the name suggests: true means that errors
    // were found and the transfer must not go on.
    EXPECT_FALSE(CheckProgramBeforeTransfer());
    compiles = false;  // a failed compile counts even without an "Error" row
    EXPECT_TRUE(CheckProgramBeforeTransfer());
}

TEST_P(TransferFlowTest, SerialPortThatWillNotOpenEndsWithTheGeneralFailure) {
    // The port opens until the device has been stopped; the identification's open fails.
    h->pump.onPumpContext = this;
    h->pump.onPump = [](FakePump&, void* p) {
        auto* test = static_cast<TransferFlowTest*>(p);
        // The request log is the trigger: as soon as a mode command appears in it, each later
        // attempt to open the port fails.
        if (test->Requests(101, 9) > 0) test->harness().serial.openFails = true;
    };
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::GeneralFailure);
    EXPECT_EQ(Requests(17), 0);
    EXPECT_EQ(h->responder.lastText(), "Unable to write data successfully in device. Please try again.");
    h->serial.openFails = false;
    // The log must be emptied before the second run. The stop command of the first one would trip
    // the callback at once and the port would fail before the device is stopped.
    h->device.requests.clear();
    gintModel = 0;
    const ProgramSnapshot before;
    EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::GeneralFailure);
    h->pump.onPump = nullptr;
    EXPECT_EQ(Requests(17), 0);
    EXPECT_EQ(h->responder.lastText(), "Unable to read data from the Device. Please try again.");
    before.ExpectUnchanged();
}

TEST_P(TransferFlowTest, AdoptFlagIsClearedBeforePcToDeviceIdentifies) {
    gbytAdoptDeviceModel = 1;  // left over from elsewhere
    // The device is model 1. If the leftover flag were still set at the identification, the model
    // would be adopted and the write would go through instead of ending quietly.
    gintModel = 0;
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::EndedQuietly);
    EXPECT_EQ(gintModel, 0);
    EXPECT_EQ(gbytAdoptDeviceModel, 0);
}

// ---- the probe ----

// A caller of a slot without a fallback that finds it empty shows the internal error that
// names the slot and stops: it never skips the slot's part in silence and carries on.
TEST_P(TransferFlowTest, AnEmptySlotStopsItsCallerWithAnInternalError) {
    struct Case {
        const char* slot;
        std::function<void()> emptyIt;  // takes the stand-in out (put back after the case)
        std::function<void()> run;      // runs the caller and checks that it stopped
    };
    // Each holder puts an empty service into its slot for one case. They live outside the table so
    // that the lambdas can fill them and the loop can release them.
    std::optional<SlotInstallation<ConfigIniWriterService>> noConfigIni;
    std::optional<SlotInstallation<ProgramCompileService>> noCompile;
    std::optional<SlotInstallation<ProgramSaveService>> noSave;
    std::optional<SlotInstallation<DevicePasswordService>> noPassword;
    const Case cases[] = {
        // The transfer gate: the program is not sent unchecked.
        {"ProgramCompileSlot", [&] { noCompile.emplace(ProgramCompileSlot(), nullptr); },
         [&] {
             // With no checker the program counts as having errors. The box about compile errors
             // must stay away, since nothing was compiled.
             EXPECT_TRUE(CheckProgramBeforeTransfer());
             EXPECT_EQ(WriteProgramToDevice(view), TransferResult::EndedQuietly);
             EXPECT_EQ(h->SentCount(), 0u);
             EXPECT_FALSE(h->responder.anyContains("Few errors"));
         }},
        // Yes to "save the changes?" before Device > PC: nothing saved, nothing replaced.
        {"ProgramSaveSlot", [&] { noSave.emplace(ProgramSaveSlot(), nullptr); },
         [&] {
             DeviceHolds(4);
             MakeProgram(2);
             gblnModified = true;
             const ProgramSnapshot before;
             h->responder.Answer(MsgAnswer::Yes);  // leave run mode
             h->responder.Answer(MsgAnswer::Yes);  // save the changes
             EXPECT_EQ(ReadProgramFromDevice(view), TransferResult::SaveCancelled);
             before.ExpectUnchanged();
             EXPECT_EQ(resets, 0);
             EXPECT_EQ(Requests(100, 2), 0);  // nothing was read
         }},
        // The probe that found the device at another ID: Config.ini is not written in silence.
        {"ConfigIniWriterSlot", [&] { noConfigIni.emplace(ConfigIniWriterSlot(), nullptr); },
         [&] {
             // The probe asks 5 without success and finds the device at 254. Both sides then hold
             // 254, so the password case that follows still reaches the device.
             h->device.unit = 254;
             gbytModbusId = 5;
             // A probe that starts with this flag set sends nothing and reports failure, so it has
             // to be cleared first.
             gblnCommError = false;
             EXPECT_TRUE(ProbeDevice());
             EXPECT_EQ(TakeProbeOutcome(), ProbeNext::GoOn);
             EXPECT_EQ(gbytModbusId, 254);
             EXPECT_EQ(configWrites, 0);
         }},
        // The password gate of a protected device: no password asked is no password given.
        {"DevicePasswordSlot", [&] { noPassword.emplace(DevicePasswordSlot(), nullptr); },
         [&] {
             ProtectWithPassword(42);
             password = 42;
             EXPECT_FALSE(CheckDevicePassword());
             EXPECT_FALSE(h->responder.anyContains("Invalid password"));
             EXPECT_EQ(passwordAsked, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // Removes the boxes of the previous case, whose internal error would otherwise satisfy the
        // check of this one.
        h->responder.clear();
        c.emptyIt();
        c.run();
        EXPECT_TRUE(h->responder.anyContains("Internal error"));
        EXPECT_TRUE(h->responder.anyContains(c.slot));
        noConfigIni.reset();
        noCompile.reset();
        noSave.reset();
        noPassword.reset();
    }
}

TEST_P(TransferFlowTest, ProbeFallsBackTo254ThenTo1) {
    // Each ID is tried three times before the next: the configured one, then 254, then 1. A device
    // at 1 that is configured as 5 therefore answers the seventh request.
    struct Case {
        uint8_t deviceUnit;
        std::vector<uint8_t> askedUnits;  // one entry per request
    };
    const Case cases[] = {
        {1, {1}},
        {254, {5, 5, 5, 254}},
        {1 + 0, {5, 5, 5, 254, 254, 254, 1}},
    };
    for (const Case& c : cases) {
        h->device.requests.clear();
        h->device.unit = c.deviceUnit;
        gbytModbusId = c.askedUnits.front();
        configWrites = 0;
        gblnCommError = false;
        EXPECT_TRUE(ProbeDevice());
        EXPECT_EQ(TakeProbeOutcome(), ProbeNext::GoOn);
        std::vector<uint8_t> asked;
        for (const auto& r : h->device.requests) asked.push_back(r[0]);
        EXPECT_EQ(asked, c.askedUnits);
        EXPECT_EQ(gbytModbusId, c.deviceUnit);
        // Config.ini is written only when the ID that answered differs from the configured one, so
        // a hit at the first request writes nothing.
        EXPECT_EQ(configWrites, c.askedUnits.size() == 1 ? 0 : 1);
        EXPECT_FALSE(gblnProbeMode);
        EXPECT_EQ(gbytProbeStep, 0);
    }
}

TEST_P(TransferFlowTest, ProbeWithAnErrorLeftSetSendsNothing) {
    gblnCommError = true;
    EXPECT_FALSE(ProbeDevice());
    EXPECT_EQ(h->SentCount(), 0u);
    // Taking the outcome also clears the error flag, so the next probe can send again.
    EXPECT_EQ(TakeProbeOutcome(), ProbeNext::End);
    EXPECT_FALSE(gblnCommError);
}

TEST_P(TransferFlowTest, ScanFindsTheDevice) {
    h->device.unit = 17;
    gbytModbusId = 5;
    int dialogs = 0;
    std::vector<uint8_t> shownIds;
    // Stands for the modal dialog: it runs inside ProbeDevice and has to make the calls in the
    // dialog's order, loaded, scan started, scan, closed. The probe continues with whatever result
    // they leave.
    HookConnection dialog = gLinkHooks.showCommErrorDialog.Add(0, [&] {
        ++dialogs;
        CommErrorLoaded();
        CommErrorStartScan();
        int progress = 0;
        ScanView scan;
        scan.showTrialId = [&](uint8_t id) { shownIds.push_back(id); };
        scan.setProgress = [&](int v) { progress = v; };
        // The scan reads the progress back through the view, so the fake has to keep the value it
        // was given.
        scan.progress = [&] { return progress; };
        EXPECT_TRUE(ScanModbusIds(scan));
        EXPECT_EQ(progress, 100);
        CommErrorClosed();
    });
    EXPECT_TRUE(ProbeDevice());
    EXPECT_EQ(TakeProbeOutcome(), ProbeNext::GoOn);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(gbytModbusId, 17);
    EXPECT_EQ(configWrites, 1);
    EXPECT_EQ(h->responder.lastText(), "ModBus ID modified\nDevice ModBus ID =17");
    // 5 three times, 254 three times, 1 three times, then 2 to 17 once each.
    std::vector<uint8_t> asked;
    for (const auto& r : h->device.requests) asked.push_back(r[0]);
    ASSERT_EQ(asked.size(), 9u + 16u);
    // The first nine requests belong to the probe, three IDs with three tries each. ID 2 is then
    // at index 9 and ID 17 at index 24, the last of the 25.
    for (uint8_t id = 2; id <= 17; ++id) EXPECT_EQ(asked[9 + id - 2], id);
    EXPECT_EQ(shownIds.front(), 2);
}

TEST_P(TransferFlowTest, ScanWithoutDeviceAndTheDialogsOtherButtons) {
    h->device.unit = 250;  // answers no ID the scan asks
    gbytModbusId = 5;
    enum class Button { Scan, TryAgain, Cancel } button = Button::Scan;
    HookConnection dialog = gLinkHooks.showCommErrorDialog.Add(0, [&] {
        CommErrorLoaded();
        if (button == Button::Scan) {
            CommErrorStartScan();
            // A view without callbacks is accepted, so the scan has to check each one before
            // calling it.
            EXPECT_FALSE(ScanModbusIds(ScanView{}));
        } else if (button == Button::TryAgain) {
            CommErrorTryAgain();
        } else {
            CommErrorCancel();
        }
        CommErrorClosed();
    });
    const int64_t start = h->pump.MonotonicMicros();
    EXPECT_FALSE(ProbeDevice());
    // A failed probe still ends with GoOn when no button asked for anything else. Callers need
    // both values: the return value says whether a device was found, the outcome what to do next.
    EXPECT_EQ(TakeProbeOutcome(), ProbeNext::GoOn);
    // Nine requests of the probe and one for each ID from 2 to 247, which are 246.
    EXPECT_EQ(h->device.requests.size(), 9u + 246u);
    // 246 scan requests of at most 250 ms each.
    EXPECT_LT(h->ElapsedMs(start), 9 * 3000.0 + 246 * 260.0);
    EXPECT_EQ(h->responder.shown().size(), 0u);

    button = Button::TryAgain;
    EXPECT_FALSE(ProbeDevice());
    EXPECT_EQ(TakeProbeOutcome(), ProbeNext::TryAgain);
    button = Button::Cancel;
    EXPECT_FALSE(ProbeDevice());
    EXPECT_EQ(TakeProbeOutcome(), ProbeNext::End);
    // Taking the outcome uses up the Cancel, so it does not end the next probe as well.
    EXPECT_FALSE(gblnProbeCancel);
}

TEST_P(TransferFlowTest, TryAgainRestartsTheTransfer) {
    h->device.unit = 9;
    gbytModbusId = 9;
    HookConnection dialog = gLinkHooks.showCommErrorDialog.Add(0, [&] {
        CommErrorLoaded();
        CommErrorTryAgain();
        CommErrorClosed();
    });
    // The device answers only from the second run on.
    FaultRule silence;
    silence.fault = Fault::Silence;
    // Nine silent answers use up exactly the first run's probe: 9, 254 and 1, three tries each.
    // The first request of the second run is answered.
    silence.count = 9;
    h->device.AddFault(silence);
    EXPECT_EQ(WriteProgramToDevice(view), TransferResult::Done);
    EXPECT_GE(view.disables, 2);
}

TEST_P(TransferFlowTest, NothingAnswersOnEthernet) {
    h->UseEthernet();
    h->device.unit = 77;
    int dialogs = 0;
    HookConnection dialog = gLinkHooks.showCommErrorDialog.Add(0, [&] { ++dialogs; });
    EXPECT_FALSE(ProbeDevice());
    // Over Ethernet the dialog with the ID scan is not offered; the failure is reported by a plain
    // message box.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(h->responder.lastText(), kEthernetFailureText);
}

// ---- the gates and mode commands ----

TEST_P(TransferFlowTest, ExtensionModulesNameTheLastMissingOne) {
    // The byte holds one bit for each module, A = 1, B = 2, C = 4. The program needs A and C
    // besides B, both are missing, and the message names only the later one.
    h->device.settings[4] = 2;  // only module B set in the device
    gintExtModules[0] = 1;
    gintExtModules[1] = 1;
    gintExtModules[2] = 1;
    EXPECT_FALSE(CheckDeviceExtensionModules());
    EXPECT_EQ(h->responder.lastText(), "Extension module C is not selected in device.");
    gintExtModules[0] = gintExtModules[2] = 0;
    EXPECT_TRUE(CheckDeviceExtensionModules());
    // Settings that cannot be read count as a failed check, not as a device with the modules
    // present.
    h->serial.openFails = true;
    h->responder.clear();
    EXPECT_FALSE(CheckDeviceExtensionModules());
}

TEST_P(TransferFlowTest, ModeCommandsLockTheMainWindowAndStopWaits) {
    std::vector<bool> locks;
    HookConnection lock = gGateHooks.setMainCommandsEnabled.Add(0, [&](bool e) { locks.push_back(e); });
    h->UseEthernet();
    const int64_t start = h->pump.MonotonicMicros();
    EXPECT_TRUE(StopDevice());
    // Measured on the pump's clock. The stop command returns only after a wait of at least 400 ms.
    EXPECT_GE(h->ElapsedMs(start), 400.0);
    EXPECT_EQ(h->device.mode, 3);
    EXPECT_TRUE(RunDevice());
    EXPECT_EQ(h->device.mode, 1);
    // Each command locks the main window and unlocks it again before the next one starts, so the
    // calls come in pairs.
    EXPECT_EQ(locks, (std::vector<bool>{false, true, false, true}));
}

TEST(PasswordCompare, MatchesOnlyTheSameValue) {
    EXPECT_TRUE(PasswordsMatch(0, 0));
    EXPECT_TRUE(PasswordsMatch(9999, 9999));
    EXPECT_FALSE(PasswordsMatch(1234, 1235));
    // The same two bytes in swapped order are different passwords.
    EXPECT_FALSE(PasswordsMatch(0x0100, 0x0001));
    // -1 is 0xFFFF and 255 is 0x00FF. Their low bytes are equal, so a comparison of one byte would
    // accept this pair.
    EXPECT_FALSE(PasswordsMatch(-1, 255));
}

// TEST_P bodies do not run by themselves; this line creates the runs for the editions.
INSTANTIATE_EDITIONS(TransferFlowTest);

// ---- the Mardun probe ----

class MardunProbeTest : public LinkTest {
protected:
    // The edition is fixed instead of coming from a parameter. The port is opened here because the
    // tests call the probe directly, without a transfer around it.
    void SetUp() override {
        SelectEdition(Edition::Mardun);
        h = std::make_unique<LinkHarness>();
        h->OpenSerial();
    }
};

TEST_F(MardunProbeTest, ResultsFromTheLastReply) {
    EXPECT_EQ(ProbeDeviceCompatibility(), kFirmwareSupported);
    // The request is unit 1, function 0x64 = 100, block 0x0E = 14, followed by the byte the device
    // has to echo. Only the same 0xA5 in the reply counts as supported.
    EXPECT_EQ(h->Sent(0), (std::vector<uint8_t>{1, 0x64, 0, 0x0E, 0, 1, 0xA5}));
    h->device.compatibilityEcho = 0x5A;
    EXPECT_EQ(ProbeDeviceCompatibility(), kFirmwareNotSupported);
    // The exception form is refused by the transaction, and still read as "not supported".
    h->device.compatibilityEcho = 0xA5;
    FaultRule e4;
    e4.fault = Fault::FunctionE4;
    // Three covers every try of one transaction, so no good answer is left, and the rule is used
    // up before the silent case starts.
    e4.count = 3;
    h->device.AddFault(e4);
    EXPECT_EQ(ProbeDeviceCompatibility(), kFirmwareNotSupported);
    FaultRule silence;
    silence.fault = Fault::Silence;
    silence.count = 3;
    h->device.AddFault(silence);
    h->responder.clear();
    // Silence has its own result because the transfer treats it as a communication failure, while
    // a refusal leads to the box about the firmware.
    EXPECT_EQ(ProbeDeviceCompatibility(), kFirmwareNoReply);
    EXPECT_TRUE(h->responder.anyContains("The communication with the device was unsuccessful"));
}

}  // namespace
