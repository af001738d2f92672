// The files that hold the user's work or settings are replaced whole: a full disk or a folder
// that fails during the save of a project file, Config.ini or def.txt leaves the previous
// file as it was and the failure is reported.
#include "shell/config_ini.h"

#include "editions/series.h"
#include "model/program_model.h"
#include "model/project_file.h"
#include "model/run_state.h"
#include "model/tests/temp_folder.h"
#include "platform/durable_file.h"
#include "platform/message_box.h"
#include "shell/app_state.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace lumora {
namespace {

using lumora::testing::TempFolder;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The two faults: the disk fills while the file is written, or the folder fails to take the
// new name.
int DiskFull(DurableStep step) { return step == DurableStep::Write ? ENOSPC : 0; }
int FolderFails(DurableStep step) { return step == DurableStep::Rename ? EIO : 0; }

struct Save {
    const char* file;
    bool (*save)(const std::string& path);
};

class DurableSaves : public ::testing::TestWithParam<Save> {
protected:
    void SetUp() override {
        SelectEdition(Edition::Telvik);
        ResetProgram();
        SetConfigDefaults();
    }
    void TearDown() override { SetDurableFaultInjector(nullptr); }
    TempFolder folder_;
    TestResponder boxes_;
};

TEST_P(DurableSaves, AFaultLeavesThePreviousFileAndIsReported) {
    const std::string path = folder_ / GetParam().file;
    for (DurableFaultInjector fault : {&DiskFull, &FolderFails}) {
        Put(path, "the previous file");
        boxes_.clear();
        SetDurableFaultInjector(fault);
        EXPECT_FALSE(GetParam().save(path));
        SetDurableFaultInjector(nullptr);
        EXPECT_EQ(Contents(path), "the previous file");
        EXPECT_EQ(boxes_.shown().size(), 1u) << "the failure is shown once";
        EXPECT_EQ(folder_.FileCount(), 1) << "no temporary file is left";
    }
    // Without a fault the same save replaces the file.
    EXPECT_TRUE(GetParam().save(path));
    EXPECT_NE(Contents(path), "the previous file");
}

bool SaveProject(const std::string& path) { return WriteProgramFile(path); }
bool SaveConfig(const std::string& path) { return WriteConfigIni(path); }
// def.txt is written by the close steps of the main window.
bool CloseWritingDef(const std::string& path) {
    gblnRunMode = false;
    gblnModified = false;
    gstrDefFilePath = path;
    MainWindowQueryUnload(CloseHooks{});
    gstrDefFilePath.clear();
    // The close goes on either way; what the user sees of a failed def.txt is its box.
    return Contents(path) != "the previous file";
}

INSTANTIATE_TEST_SUITE_P(UserFiles, DurableSaves,
                         ::testing::Values(Save{"pump.lx4", &SaveProject}, Save{"Config.ini", &SaveConfig},
                                           Save{"def.txt", &CloseWritingDef}),
                         [](const auto& info) {
                             const std::string name = info.param.file;
                             return name == "pump.lx4"     ? std::string("ProjectFile")
                                    : name == "Config.ini" ? std::string("ConfigIni")
                                                           : std::string("DefTxt");
                         });

}  // namespace
}  // namespace lumora
