// The whole update against the bootloader emulator: both kinds, both builds, a device that
// runs its application or sits in its bootloader, bad files refused before anything is
// erased, a device that goes silent in the middle, and the user's Stop.
#include <gtest/gtest.h>

#include <functional>

#include "maintenance/firmware_checks.h"
#include "maintenance/firmware_series.h"
#include "maintenance/firmware_update.h"
#include "maintenance/tests/maintenance_fixture.h"

namespace lumora::testing {
namespace {

// Drives whole firmware updates against an emulated device and judges them by the erase commands,
// block writes, memory and message boxes that result. A test sets the device's information byte,
// picks a generated file through the helpers, which also make the device accept that file's code,
// and then calls Start. Faults and differing codes must be arranged after the pick, because
// picking sets the device's code again. The harness and the firmware globals are shared state, so
// tests that try several cases rebuild the harness for each one. Plain tests at the end call the
// judging functions directly.
class UpdateTest : public FirmwareEditionTest {
protected:
    // A first byte of 0 asks for the edition's own family, 7 for Telvik and 0 for Mardun. With 245
    // the result is {245, 1, 0, 3}.
    std::array<uint8_t, 4> Compat(uint8_t b0 = 0) const {
        return {static_cast<uint8_t>(b0 ? b0 : (telvik() ? 7 : 0)), 1, 0, 3};
    }
    void DeviceAccepts(const std::array<uint8_t, 4>& c) { h->device.deviceCompat = c; }
    // The record count follows from the family byte, so a file for family 245 is longer than one
    // for family 0 in the same edition.
    std::string Kind2File(std::array<uint8_t, 4> c, int recordsMissing = 0) {
        DeviceAccepts(c);
        return h->Pick(MakeKind2File("06.09.001", c, Kind2RecordCount(c[0]) - recordsMissing));
    }
    // An image size of 0 selects the default, which reaches 200 bytes past the address of the last
    // block. A smaller size lets a test end the image before that address.
    std::string Kind1File(std::array<uint8_t, 4> c, size_t imageSize = 0) {
        DeviceAccepts(c);
        return h->Pick(MakeKind1File("06.09.001", c, imageSize ? imageSize : Kind1LastBlockAddress() + 200));
    }
    bool Start(const std::string& path) {
        return StartFirmwareUpdate(path, [this](bool running) { runningStates.push_back(running); });
    }
    // Collects the running states of successive Start calls without being cleared, so tests that
    // start more than once look only at the last entry.
    std::vector<bool> runningStates;
};

TEST_P(UpdateTest, AKind2DeviceGetsEveryRecordInItsRegionsAndStartsTheNewFirmware) {
    // A 1 in this byte makes the update treat the device as kind 2; with 0 or 2 it is kind 1.
    h->device.info[1] = 1;
    const auto c = Compat();
    const std::string path = Kind2File(c);
    ASSERT_TRUE(Start(path)) << h->responder.lastText();
    EXPECT_EQ(runningStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(gbytBootloaderKind, 2);
    EXPECT_EQ(h->responder.lastText(), "Successful!");
    EXPECT_TRUE(h->responder.anyContains("will overwrite the present firmware"));
    EXPECT_FALSE(h->device.inBootloader);
    // The order counts as well as the set, since the vectors are compared whole. This is Mardun's
    // plain family, which has no 0x2A step.
    const std::vector<uint8_t> erase =
        telvik() ? std::vector<uint8_t>{0x2A, 0x18, 0x17} : std::vector<uint8_t>{0x25, 0x24, 0x18, 0x17};
    EXPECT_EQ(h->device.erased, erase);
    // Runs on across the regions, because the file holds its records in one sequence while the
    // device takes them under a different write command per region.
    size_t record = 0;
    for (const Kind2Region& region : FirmwareSeriesSettings().kind2Regions) {
        // An extended-only region is skipped without advancing the record number, so the next
        // region continues with the next record of the file. The count lookup does not create an
        // entry, as the index operator would.
        if (!TakesPart(region.extendedOnly, c[0])) {
            EXPECT_EQ(h->device.memory.count(region.writeCommand), 0u);
            continue;
        }
        const auto& m = h->device.memory[region.writeCommand];
        // A block is 128 bytes, so offsets 0 and 127 are its ends. Block 2 of a region is checked
        // at bytes 256 and 383.
        for (size_t block = 0; block < region.blocks; ++block, ++record)
            for (size_t k : {size_t{0}, size_t{127}})
                ASSERT_EQ(m[block * 128 + k], RecordByte(record, k)) << int{region.writeCommand} << " " << block;
    }
    // Proves that the loop above really covered the whole file and did not pass by visiting too
    // few regions.
    EXPECT_EQ(record, static_cast<size_t>(telvik() ? 768 : 544));
    EXPECT_EQ(gFirmwareProgress.value, gFirmwareProgress.max);
    EXPECT_FALSE(IsFirmwarePortOpen());
}

TEST_P(UpdateTest, AMardunExtendedFamilyAddsItsRegionAndEraseStep) {
    // The fixture runs for both editions, but this family exists only for Mardun, so the Telvik
    // run checks the refusal and leaves.
    if (telvik()) {
        EXPECT_FALSE(ServesFirmwareFamily(245));  // family codes above 244 are Mardun files
        return;
    }
    h->device.info[1] = 1;
    const std::string path = Kind2File(Compat(245));
    ASSERT_TRUE(Start(path)) << h->responder.lastText();
    // Compared with the plain family, 0x2A joins between 0x24 and 0x18, and the blocks rise from
    // 544 to 800, that is by 256.
    EXPECT_EQ(h->device.erased, (std::vector<uint8_t>{0x25, 0x24, 0x2A, 0x18, 0x17}));
    EXPECT_EQ(h->device.blockWrites, 800);
    EXPECT_EQ(gFirmwareProgress.max, 800);
}

TEST_P(UpdateTest, AKind1DeviceGetsTheImageFromAddress0x400) {
    h->device.info[1] = 0;
    const std::string path = Kind1File(Compat());
    ASSERT_TRUE(Start(path)) << h->responder.lastText();
    EXPECT_EQ(gbytBootloaderKind, 1);
    EXPECT_EQ(h->device.erased, (std::vector<uint8_t>{0x01}));
    const auto& m = h->device.memory[0x04];
    EXPECT_EQ(m[0x3FF], 0xFF);  // the first 1024 bytes are never sent
    // The start, a middle address and the last block's address. Image offsets equal device
    // addresses, so the byte expected at 0x8000 is image byte 0x8000.
    for (size_t a : {size_t{0x400}, size_t{0x8000}, size_t{Kind1LastBlockAddress()}})
        EXPECT_EQ(m[a], ImageByte(a)) << a;
    EXPECT_EQ(h->device.blockWrites, Kind1BlockCount());
    EXPECT_TRUE(h->responder.anyContains("Now Press and Hold the OK key"));
}

TEST_P(UpdateTest, ADeviceSittingInItsBootloaderIsFlashedWithoutTheOverwriteQuestionOfKind2) {
    // With the application silent the information byte cannot tell the kind, so the update has to
    // learn it from the bootloader itself.
    h->device.applicationAnswers = false;
    h->device.inBootloader = true;
    h->device.kind = 2;
    ASSERT_TRUE(Start(Kind2File(Compat()))) << h->responder.lastText();
    EXPECT_EQ(gbytBootloaderKind, 2);
    EXPECT_FALSE(gblnDeviceAnswered);
    EXPECT_FALSE(h->responder.anyContains("will overwrite"));

    // A bootloader that does not answer the kind query is kind 1, and kind 1 always asks.
    h.reset();
    h = std::make_unique<FirmwareHarness>();
    h->device.applicationAnswers = false;
    h->device.inBootloader = true;
    h->device.kind = 1;
    ASSERT_TRUE(Start(Kind1File(Compat()))) << h->responder.lastText();
    EXPECT_EQ(gbytBootloaderKind, 1);
    EXPECT_TRUE(h->responder.anyContains("will overwrite"));
}

TEST_P(UpdateTest, ABadFileIsRefusedBeforeAnythingIsErased) {
    struct Case {
        const char* name;
        int kind;
    };
    for (const Case& c :
         {Case{"truncated kind 2", 2}, Case{"one bad kind-2 record", 2}, Case{"short kind-1 image", 1}}) {
        SCOPED_TRACE(c.name);
        h.reset();
        h = std::make_unique<FirmwareHarness>();
        h->device.info[1] = c.kind == 2 ? 1 : 0;
        std::string path;
        const auto compat = Compat();
        DeviceAccepts(compat);
        if (std::string(c.name) == "truncated kind 2") {
            auto bytes = MakeKind2File("06.09.001", compat, Kind2RecordCount(compat[0]));
            bytes.resize(bytes.size() - 3);  // ends inside the last record's tail
            path = h->Pick(bytes);
        } else if (c.kind == 2) {
            auto bytes = MakeKind2File("06.09.001", compat, Kind2RecordCount(compat[0]));
            // Header 64, then records of 138 bytes with 128 data bytes in front, so offset 129 is
            // a check byte in the tail. For Telvik this is 64 + 767 * 138 + 129 = 106039.
            bytes[64 + static_cast<size_t>(Kind2RecordCount(compat[0]) - 1) * 138 + 129] ^=
                0x10;  // the last, beyond the 511th
            path = h->Pick(bytes);
        } else {
            // The image ends 10 bytes before the last block begins, so that block would have no
            // data at all.
            path = Kind1File(compat, Kind1LastBlockAddress() - 10);
        }
        EXPECT_FALSE(Start(path));
        EXPECT_TRUE(h->responder.anyContains("Invalid VREK file selected."));
        // A refusal must come before the device is moved into its bootloader, or it would be left
        // without its running application.
        EXPECT_TRUE(h->device.erased.empty());
        EXPECT_EQ(h->device.blockWrites, 0);
        EXPECT_FALSE(h->device.inBootloader);
    }
}

// The file is read again at Start: one changed or cut on disk since it was picked is not
// flashed, whatever it now holds, and the device is not touched.
TEST_P(UpdateTest, AFileChangedOnDiskAfterItWasPickedIsNotFlashed) {
    struct Case {
        const char* name;
        std::array<uint8_t, 4> picked, atStart;
        int recordsAtStart;  // -1: as many as its family reads
        const char* version;
    };
    // The extended code is picked only in the Mardun case below; Telvik does not serve family 245.
    const std::array<uint8_t, 4> extended{245, 1, 0, 3}, plain = Compat();
    std::vector<Case> cases = {
        {"one record fewer", plain, plain, Kind2RecordCount(plain[0]) - 1, "06.09.001"},
        {"another version", plain, plain, -1, "06.09.002"},
        {"the same header, other records", plain, plain, -1, "06.09.001"},
    };
    // A file of a family with fewer records than the family picked (Mardun 544 in place of 800).
    if (!telvik()) cases.push_back({"a family of fewer records", extended, plain, -1, "06.09.001"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.reset();
        h = std::make_unique<FirmwareHarness>();
        h->device.info[1] = 1;
        const std::string path = Kind2File(c.picked);
        // The count for -1 comes from the family written at Start, not the one picked: a Mardun
        // file picked with 800 records is replaced by a complete one of 544.
        auto changed = MakeKind2File(c.version, c.atStart,
                                     c.recordsAtStart < 0 ? Kind2RecordCount(c.atStart[0]) : c.recordsAtStart);
        if (std::string(c.name) == "the same header, other records") {
            // Exchanges the first two records, bytes 64 to 201 with bytes 202 to 339. Size and
            // header stay the same and each record keeps its own check bytes, so only a comparison
            // of the contents can notice the change.
            std::swap_ranges(changed.begin() + 64, changed.begin() + 64 + 138, changed.begin() + 64 + 138);
        }
        WriteFile(path, changed);
        EXPECT_FALSE(Start(path));
        EXPECT_EQ(h->responder.lastText(), "Unable to update firmware.");
        EXPECT_TRUE(h->device.erased.empty());
        EXPECT_EQ(h->device.blockWrites, 0);
        EXPECT_FALSE(h->device.inBootloader);
        EXPECT_EQ(runningStates.back(), false);
    }
    // Put back as it was picked, the file is flashed.
    h.reset();
    h = std::make_unique<FirmwareHarness>();
    h->device.info[1] = 1;
    const std::string path = Kind2File(plain);
    // The file is written twice, ending with the picked contents. Being rewritten must not count
    // as a change; only different contents do.
    WriteFile(path, MakeKind2File("06.09.002", plain, Kind2RecordCount(plain[0])));
    WriteFile(path, MakeKind2File("06.09.001", plain, Kind2RecordCount(plain[0])));
    EXPECT_TRUE(Start(path)) << h->responder.lastText();
}

TEST_P(UpdateTest, ADeviceThatFallsSilentInTheMiddleEndsWithAClearFailure) {
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        h.reset();
        h = std::make_unique<FirmwareHarness>();
        h->device.info[1] = kind == 2 ? 1 : 0;
        const std::string path = kind == 2 ? Kind2File(Compat()) : Kind1File(Compat());
        // Set after the pick and before Start, so the silence falls within the update.
        h->device.FallSilentAfter(60);
        const int64_t start = h->NowMs();
        EXPECT_FALSE(Start(path));
        // Bounds the waiting and retrying: the update has to give up within a minute on the
        // harness's clock.
        EXPECT_LT(h->NowMs() - start, 60'000);
        // Silence may strike during a write or during the read-back, and each has its own text, so
        // either one is accepted.
        EXPECT_TRUE(h->responder.anyContains("Unable to write into program memory. See help for more detail.") ||
                    h->responder.anyContains("Unable to read the programmed data. See help for more detail."))
            << h->responder.lastText();
        EXPECT_TRUE(h->responder.anyContains("The communication with the device was unsuccessful"));
        EXPECT_FALSE(h->responder.anyContains("Successful!"));
        EXPECT_EQ(runningStates.back(), false);
    }
}

TEST_P(UpdateTest, AReadBackThatDiffersIsAVerificationFailure) {
    h->device.info[1] = 1;
    const std::string path = Kind2File(Compat());
    // The command to corrupt differs between the editions. The device still answers, so the
    // failure must be reported as a mismatch and not as a missing reply.
    h->device.AddFault({BootFault::Corrupt, telvik() ? 0x2C : 0x29, 3, 1});
    EXPECT_FALSE(Start(path));
    EXPECT_TRUE(h->responder.anyContains("Verification of the programmed data is failed. See help for more detail."));
}

TEST_P(UpdateTest, StopDuringTheFirstQueryEndsTheWholeUpdate) {
    h->device.info[1] = 1;
    const std::string path = Kind2File(Compat());
    h->device.AddFault({BootFault::Silence, 0x64, 0, 1});
    // Calls Stop from inside the update's own waiting loop, as a click handled there would. The
    // flag test keeps later pumps from calling it again while the stop is pending.
    h->pump.onPump = [](FakePump& pump, void*) {
        if (pump.MonotonicMicros() > 1'000'000 + 50'000 && !gblnFirmwareStop) StopFirmwareUpdate();
    };
    EXPECT_FALSE(Start(path));
    // Removed at once, because the update clears the stop flag when it ends and a further pump
    // would then set it again.
    h->pump.onPump = nullptr;
    EXPECT_EQ(h->device.requests.size(), 1u);  // nothing after the information query
    EXPECT_FALSE(h->device.inBootloader);
    // A stop by the user must not be reported as a device that failed to answer.
    EXPECT_TRUE(h->responder.shown().empty() || !h->responder.anyContains("Also verify that OK key"));
    EXPECT_FALSE(gblnFirmwareStop);  // the next Start begins afresh
}

TEST_P(UpdateTest, TheInformationBytesChooseTheKindAndTheMarkIsClearedOnceRead) {
    // The detection is called directly here, without Start, so the test has to open the port
    // itself.
    ASSERT_TRUE(OpenFirmwarePort());
    for (uint8_t mark : {uint8_t{1}, uint8_t{0}, uint8_t{2}}) {
        h->device.info[1] = mark;
        EXPECT_EQ(DetectBootloaderKind(), mark == 1 ? 2 : 1);
        // The mark is wiped after use, so a later detection cannot take an old 1 for a kind-2
        // device.
        EXPECT_EQ(gbytDeviceInfo[1], 0);
        EXPECT_TRUE(gblnDeviceAnswered);
    }
    h->device.applicationAnswers = false;
    // Zero means that no application answered, which leaves the kind undecided; it is not a third
    // kind.
    EXPECT_EQ(DetectBootloaderKind(), 0);
    EXPECT_FALSE(gblnDeviceAnswered);
}

TEST_P(UpdateTest, StartRefusesOtherLinkSettingsAlsoOnEthernet) {
    const std::string path = Kind2File(Compat());
    // Serial comes first, since the switch to Ethernet is not undone. The line settings are
    // checked even when no serial line carries the update, and nothing is sent before that check.
    for (bool ethernet : {false, true}) {
        if (ethernet) h->UseEthernet();
        gCommSettings.line.parity = SerialParity::Even;
        h->responder.clear();
        EXPECT_FALSE(Start(path));
        EXPECT_EQ(h->responder.lastText(),
                  "Change Comm Port settings on both Device and Application Software to \n"
                  "Baud Rate <9600>, Parity <NONE>, Stop Bit <1> and then proceed.");
        EXPECT_TRUE(h->device.requests.empty());
    }
}

TEST_P(UpdateTest, OverEthernetTheUpdateUsesTheLinksConnection) {
    h->device.info[1] = 1;
    const std::string path = Kind2File(Compat());
    h->UseEthernet();
    ASSERT_TRUE(Start(path)) << h->responder.lastText();
    // The serial port is never opened, so the update shares the existing network connection.
    EXPECT_EQ(h->comm1.opens, 0);
}

// The device closed the connection while the program was idle: the update connects again.
TEST_P(UpdateTest, OverEthernetAConnectionTheDeviceClosedIsMadeAgain) {
    h->device.info[1] = 1;
    const std::string path = Kind2File(Compat());
    h->UseEthernet();
    // The closed state is set before Start, unlike the next test, where the connection is lost
    // while the update is running.
    h->tcp.state = kTcpClosedByPeer;
    ASSERT_TRUE(Start(path)) << h->responder.lastText();
    EXPECT_EQ(h->tcp.state, int(kTcpConnected));
}

// The device closes the connection during the update: the communication warning names the cause.
TEST_P(UpdateTest, OverEthernetAConnectionClosedDuringTheUpdateIsNamedInTheWarning) {
    h->device.info[1] = 1;
    const std::string path = Kind2File(Compat());
    h->UseEthernet();
    h->tcp.closeAtWrite = 6;
    EXPECT_FALSE(Start(path));
    EXPECT_TRUE(h->responder.anyContains("The device closed the connection.")) << h->responder.lastText();
}

TEST_P(UpdateTest, ACompatibilityRefusalEndsTheUpdateWithItsMessage) {
    h->device.info[1] = 1;
    const std::string path = Kind2File(Compat());
    // The editions read different replies. Telvik is refused by 0x0D in byte 2, Mardun by 0x11 in
    // byte 6, and both lead to the same text.
    if (telvik()) {
        h->device.appCompatReply = std::vector<uint8_t>{1, 0xE4, 0x0D, 0, 0, 4, 0, 0, 0, 0};
    } else {
        h->device.appCompatReply = std::vector<uint8_t>{1, 0x64, 0, 0x0E, 0, 1, 0x11};
    }
    EXPECT_FALSE(Start(path));
    EXPECT_TRUE(h->responder.anyContains("does not support the connected device's firmware version"));
    EXPECT_FALSE(h->device.inBootloader);
}

TEST_P(UpdateTest, EveryRefusalBeforeTheEraseEndsTheUpdateWithItsOwnMessage) {
    struct Case {
        const char* name;
        std::function<void(BootloaderEmulator&)> arrange;
        const char* message;
        bool telvikOnly;
    };
    const std::vector<Case> cases = {
        {"nobody answers", [](BootloaderEmulator& d) { d.applicationAnswers = false; },
         "Also verify that OK key of device is pressed.", false},
        {"the application's answer: another device type",
         [](BootloaderEmulator& d) { d.appCompatReply = std::vector<uint8_t>{1, 0xE4, 0, 14, 0, 4, 7, 9, 0, 3}; },
         "selected 'VREK' file types are different ", true},
        {"the application's answer: another version code",
         [](BootloaderEmulator& d) { d.appCompatReply = std::vector<uint8_t>{1, 0x64, 0, 14, 0, 4, 7, 1, 0, 4}; },
         "is incompatible with the selected .VREK files's \nfirmware version 06.09.001.", true},
        {"the bootloader does not support it", [](BootloaderEmulator& d) { d.bootCompatStatus = 0x13; },
         "does not support the connected device's firmware version", false},
        {"the bootloader: another version",
         [](BootloaderEmulator& d) {
             d.applicationAnswers = false;  // it sits in its bootloader: only the bootloader is asked
             d.inBootloader = true;
             // Mardun judges the status byte, Telvik compares the code bytes, so both are set to
             // let one row serve both editions. The fourth code byte becomes 9 where the file has
             // 3.
             d.bootCompatStatus = 0x15;
             d.deviceCompat[3] = 9;
         },
         "Firmware version is incompatible.", false},
        {"the bootloader cannot erase", [](BootloaderEmulator& d) { d.eraseFails = true; },
         "Failed to erase program memory. Try again.", false},
        {"a model the file is not for (Mardun)", [](BootloaderEmulator& d) { d.modelCode = 0x33; },
         "selected 'VREK' file  types are different. ", false},
    };
    for (const Case& c : cases) {
        if (c.telvikOnly && !telvik()) continue;
        // The row is recognised by the word in its name, so renaming it would make the Telvik run
        // try it too.
        if (std::string(c.name).find("Mardun") != std::string::npos && telvik()) continue;
        SCOPED_TRACE(c.name);
        h.reset();
        h = std::make_unique<FirmwareHarness>();
        h->device.info[1] = 1;
        const auto compat = Compat();
        const std::string path = Kind2File(compat);
        // Must follow the pick, which would overwrite a code changed by the row.
        c.arrange(h->device);
        EXPECT_FALSE(Start(path));
        EXPECT_TRUE(h->responder.anyContains(c.message)) << h->responder.lastText();
        EXPECT_EQ(h->device.blockWrites, 0);
        EXPECT_FALSE(h->responder.anyContains("Successful!"));
    }
}

// Parameterised tests run only through an instantiation; without this line the fixture's tests
// would not be carried out.
INSTANTIATE_EDITIONS(UpdateTest);

// ---- the checks ----

TEST(FirmwareJudgements, CompatibilityReplies) {
    // The edition is global and this test has no fixture to set it, so it is chosen here and put
    // back to Telvik at the end.
    SelectEdition(Edition::Telvik);
    const uint8_t b[4] = {7, 2, 0, 3};
    // Pads a reply with zeros to 12 bytes, so that the rows below test the contents and not the
    // length. The row for a short reply leaves the padding out.
    const auto reply = [](std::vector<uint8_t> r) {
        r.resize(12, 0);
        return r;
    };
    EXPECT_EQ(JudgeAppCompatibility({}, b), kCompatNoReply);
    // The application's reply holds the code in bytes 6 to 9. Byte 2 set to 0x0D refuses even
    // though the code {7, 2, 0, 3} matches.
    EXPECT_EQ(JudgeAppCompatibility(reply({1, 0xE4, 0x0D, 0, 0, 4, 7, 2, 0, 3}), b), kCompatUnsupported);
    EXPECT_EQ(JudgeAppCompatibility(reply({1, 0x64, 0, 14, 0, 4, 7, 2, 0, 3}), b), kCompatOk);
    EXPECT_EQ(JudgeAppCompatibility(reply({1, 0x64, 0, 14, 0, 4, 7, 2, 0, 4}), b), kCompatVersionDiffers);
    EXPECT_EQ(JudgeAppCompatibility(reply({1, 0x64, 0, 14, 0, 4, 7, 9, 0, 3}), b), kCompatOk);  // b1 only in 0xE4
    EXPECT_EQ(JudgeAppCompatibility(reply({1, 0xE4, 0, 14, 0, 4, 7, 9, 0, 3}), b), kCompatTypeDiffers);
    // The family byte is 8 against 7 and counts as a version difference, while a differing second
    // byte counts as another type.
    EXPECT_EQ(JudgeAppCompatibility(reply({1, 0xE4, 0, 14, 0, 4, 8, 2, 0, 3}), b), kCompatVersionDiffers);
    // Byte 5 is 1 where the accepted replies have 4, and that alone makes the reply unsupported.
    EXPECT_EQ(JudgeAppCompatibility(reply({1, 0x64, 0, 14, 0, 1, 7, 2, 0, 3}), b), kCompatUnsupported);
    EXPECT_EQ(JudgeAppCompatibility({1, 0x64, 0, 14}, b), kCompatNoReply);  // too short to judge
    // The bootloader's reply is shorter in front: the status is byte 1 and the code stands in
    // bytes 4 to 7.
    EXPECT_EQ(JudgeBootCompatibility(reply({0x2D, 0x10, 0, 4, 7, 2, 0, 3}), b), kCompatUnsupported);
    EXPECT_EQ(JudgeBootCompatibility(reply({0x2D, 0, 0, 4, 7, 2, 0, 3}), b), kCompatOk);
    EXPECT_EQ(JudgeBootCompatibility(reply({0x2D, 0, 0, 4, 7, 5, 0, 3}), b), kCompatTypeDiffers);
    SelectEdition(Edition::Mardun);
    EXPECT_EQ(JudgeBootCompatibility(reply({0x2D, 0x16}), b), kCompatTypeDiffers);
    EXPECT_EQ(JudgeBootCompatibility(reply({0x2D, 0x15}), b), kCompatVersionDiffers);
    EXPECT_EQ(JudgeBootCompatibility(reply({0x2D, 0x13}), b), kCompatUnsupported);
    // For Mardun the status alone decides, so a code of four nines passes with status 0.
    EXPECT_EQ(JudgeBootCompatibility(reply({0x2D, 0x00, 0, 0, 9, 9, 9, 9}), b), kCompatOk);
    // The probe gives 2 for no reply, 0 for a reply with 0x64 and 1 for one with 0xE4.
    EXPECT_EQ(JudgeMardunProbe({}), 2);
    EXPECT_EQ(JudgeMardunProbe(reply({1, 0x64, 0, 14, 0, 1, 0xA5})), 0);
    EXPECT_EQ(JudgeMardunProbe(reply({1, 0xE4, 0, 14, 0, 1, 0xA5})), 1);
    SelectEdition(Edition::Telvik);
}

TEST_F(FirmwareTest, TheVersionQuestionFollowsTheNumbers) {
    ASSERT_TRUE(OpenFirmwarePort());
    struct Case {
        const char* device;
        const char* file;
        const char* question;  // nullptr: none asked
    };
    for (const Case& c : {Case{"06.01.002", "06.01.002", "Firmware in the device is of same version."},
                          Case{"06.01.002", "06.02.002", nullptr},
                          Case{"06.01.003", "06.01.002", "Firmware in the device is of higher version."}}) {
        h->responder.clear();
        h->device.version = c.device;
        gstrFirmwareFileVersion = c.file;
        // With No as the answer, a false result shows that the question was asked and obeyed; a
        // newer file must go on without reaching it.
        h->responder.Answer(MsgAnswer::No);
        const bool goOn = ConfirmFirmwareVersion();
        if (c.question) {
            EXPECT_FALSE(goOn);
            EXPECT_EQ(h->responder.lastText(), std::string(c.question) + "\nDo you still want to continue?");
        } else {
            EXPECT_TRUE(goOn);
            EXPECT_TRUE(h->responder.shown().empty());
        }
    }
}

TEST_F(FirmwareTest, TheModelCodeIsByte47ReadAsDecimalDigits) {
    ASSERT_TRUE(OpenFirmwarePort());
    // The two hex digits are read as decimal ones: 0x34 gives 3 * 10 + 4 = 34, not 52.
    h->device.modelCode = 0x34;
    EXPECT_EQ(BCL_GetDeviceType(), 34);
    h->device.modelCode = 0x41;
    EXPECT_EQ(BCL_GetDeviceType(), 41);
    // The low digit A is no decimal digit, so the result is 0 and the single message box counted
    // below appears.
    h->device.modelCode = 0x3A;
    EXPECT_EQ(BCL_GetDeviceType(), 0);
    EXPECT_EQ(h->responder.shown().size(), 1u);
}

}  // namespace
}  // namespace lumora::testing
