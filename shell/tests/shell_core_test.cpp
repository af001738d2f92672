// The shell's window-free parts: command line, placement and notation in the settings, the
// child layout, the scaling arithmetic, the model table and the version texts.
#include "editions/series.h"
#include "model/program_model.h"
#include "model/tests/edition_fixture.h"
#include "platform/settings.h"
#include "shell/app_state.h"
#include "shell/model_choice.h"
#include "shell/program_files.h"
#include "shell/startup.h"
#include "platform/window_scale.h"

#include <gtest/gtest.h>

namespace lumora {
namespace {

// Feeds shell helpers literal input and compares the results with worked-out values. The settings
// tests put an in-memory service in place of the current one, so what they save is what the
// loaders read back. The scale tests work through global measurements: a screen height or DPI is
// measured, the DPI ratios are updated from it, and only then is a layout scaled in place. The
// model table tests run per edition and branch on telvik() where the editions differ.
TEST(CommandLine, QuotesGoOnlyWhenBothEndsHaveOne) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"\"/jobs/pump.lx4\"", "/jobs/pump.lx4"},
        {"/jobs/pump.lx4", "/jobs/pump.lx4"},  // no quotes: nothing is cut
        {"\"/jobs/pump.lx4", "\"/jobs/pump.lx4"},
        {"\"\"", ""},
        {"\"", "\""},
        {"", ""},
    };
    // A lone quote is the first and the last character at once, yet it stays, so a pair takes at
    // least two characters.
    for (const auto& c : cases) EXPECT_EQ(CommandLinePath(c.in), c.out) << c.in;
}

class SettingsTest : public ::testing::Test {
protected:
    // The service in force is global. Keeping the old one lets TearDown put it back before
    // settings_ is destroyed, so later tests don't reach a dead object.
    void SetUp() override { previous_ = SetSettingsService(&settings_); }
    void TearDown() override { SetSettingsService(previous_); }
    MemorySettings settings_;
    SettingsService* previous_ = nullptr;
};

TEST_F(SettingsTest, PlacementDefaultsWhenMissing) {
    const MainPlacement p = LoadMainPlacement();
    EXPECT_EQ(p.left, 1000);
    EXPECT_EQ(p.top, 1000);
    EXPECT_EQ(p.width, 6500);
    EXPECT_EQ(p.height, 6500);
}

// The fallback works value by value: 120.5 survives among three bad neighbours. 1e999 is well
// formed but too large for a double, so it counts as no number.
TEST_F(SettingsTest, PlacementValueThatIsNoNumberGivesItsDefault) {
    settings_.Save("Lumora", "Settings", "MainLeft", "abc");
    settings_.Save("Lumora", "Settings", "MainTop", "120.5");
    settings_.Save("Lumora", "Settings", "MainWidth", "");
    settings_.Save("Lumora", "Settings", "MainHeight", "1e999");
    const MainPlacement p = LoadMainPlacement();
    EXPECT_EQ(p.left, 1000);
    EXPECT_EQ(p.top, 120.5);
    EXPECT_EQ(p.width, 6500);
    EXPECT_EQ(p.height, 6500);
}

TEST_F(SettingsTest, PlacementRoundTripsAsText) {
    SaveMainPlacement({15, 30, 19200, 10800.5});
    EXPECT_EQ(settings_.Get("Lumora", "Settings", "MainLeft", ""), "15");
    EXPECT_EQ(settings_.Get("Lumora", "Settings", "MainHeight", ""), "10800.5");
    const MainPlacement p = LoadMainPlacement();
    EXPECT_EQ(p.width, 19200);
}

TEST_F(SettingsTest, ViewModeAnythingButOneOrTwoIsZero) {
    EXPECT_EQ(LoadViewMode(), 0);
    // The match is on the exact text: the leading blank in " 2" is enough to give 0.
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"2", 2}, {"0", 0}, {"3", 0}, {"x", 0}, {" 2", 0}};
    for (const auto& [text, mode] : cases) {
        settings_.Save("Lumora", "Startup", "ViewMode", text);
        EXPECT_EQ(LoadViewMode(), mode) << text;
    }
    SaveViewMode(2);
    EXPECT_EQ(settings_.Get("Lumora", "Startup", "ViewMode", ""), "2");
}

// The ladder gets the main width less 730, so 15980 gives 15250 and 15979 gives 15249. At 15250
// the palette is set from the right edge, at 15500 - 2400 = 13100; one unit less and it starts
// where the ladder ends.
TEST(ChildLayout, PaletteStandsAtTheRightEdgeFromWidth15250) {
    ChildLayoutInput in{15980, 12000, 15500, 300, 2500, 2400};
    ChildLayout l = ComputeChildLayout(in);
    EXPECT_EQ(l.ladderWidth, 15250);
    EXPECT_EQ(l.ladderHeight, 12000 - 300 - 3070);
    EXPECT_EQ(l.paletteLeft, 15500 - 2400);
    EXPECT_EQ(l.paletteHeight, l.ladderHeight + 3070);
    EXPECT_EQ(l.errorTop, l.ladderHeight);
    in.mainWidth = 15979;
    l = ComputeChildLayout(in);
    EXPECT_EQ(l.ladderWidth, 15249);
    EXPECT_EQ(l.paletteLeft, 15249);
}

class ScaleTest : public ::testing::Test {
protected:
    // The factor and the DPI outlive a test, so both go back to unmeasured. The ratios are derived
    // from the DPI and must be updated after it.
    void TearDown() override {
        gvarScreenScale.reset();
        MeasureDpi(0, 0);
        UpdateDpiRatios();
    }
};

TEST_F(ScaleTest, ScreenFactorCases) {
    MeasureScreenScale(768);
    ControlLayout line{0, 120, 0, 120};
    ScaleLayoutToScreen(line, ControlKind::Line);
    EXPECT_EQ(line.top, 120);  // factor 1: not moved down

    MeasureScreenScale(1024);
    ControlLayout box{100, 100, 1215, 300};
    ScaleLayoutToScreen(box, ControlKind::Box);
    EXPECT_EQ(box.width, 1215);  // factor 0.75: windows never grow

    MeasureScreenScale(600);
    box = {0, 0, 1215, 300};
    ScaleLayoutToScreen(box, ControlKind::Box);
    // 768 / 600 gives the factor 1.28, and 1215 / 1.28 = 949.21875.
    EXPECT_DOUBLE_EQ(box.width, 949.21875);
    line = {0, 120, 0, 120};
    ScaleLayoutToScreen(line, ControlKind::Line);
    // A line is divided like a box and then shifted by 35: 120 / 1.28 = 93.75, plus 35 is 128.75.
    EXPECT_DOUBLE_EQ(line.top, 128.75);
    EXPECT_DOUBLE_EQ(line.height, 128.75);
    ControlLayout combo{0, 0, 1280, 315};
    ScaleLayoutToScreen(combo, ControlKind::Combo);
    // A combo keeps its height; its width scales as usual, 1280 / 1.28 = 1000.
    EXPECT_EQ(combo.height, 315);
    EXPECT_EQ(combo.width, 1000);
}

TEST_F(ScaleTest, DpiCases) {
    ControlLayout box{1000, 1000, 1000, 1000};
    UpdateDpiRatios();  // nothing measured: every division fails, nothing changes
    ScaleLayoutToDpi(box, ControlKind::Box);
    EXPECT_EQ(box.top, 1000);

    MeasureDpi(120, 120);
    UpdateDpiRatios();
    // 120 / 96 = 1.25, which takes the top edge from 1000 to 800.
    EXPECT_FLOAT_EQ(gsngDpiRatioX, 1.25f);
    ScaleLayoutToDpi(box, ControlKind::Box);
    EXPECT_DOUBLE_EQ(box.top, 800);

    // The two ratios now differ, 1.25 across and 1 down. A left edge divided by its ratio would
    // end at 800, so 1000 shows that the layout was left alone.
    MeasureDpi(120, 96);
    UpdateDpiRatios();
    box = {1000, 1000, 1000, 1000};
    ScaleLayoutToDpi(box, ControlKind::Box);
    ScalePictureLayout(box);
    EXPECT_EQ(box.left, 1000);
    EXPECT_EQ(box.width, 1000);
}

TEST_F(ScaleTest, PictureBoxGetsItsSizeBack) {
    MeasureScreenScale(600);
    MeasureDpi(120, 120);
    UpdateDpiRatios();
    ControlLayout pic{600, 600, 1200, 900};
    ScaleLayoutToScreen(pic, ControlKind::Box);
    ScaleLayoutToDpi(pic, ControlKind::Box);
    ScalePictureLayout(pic);
    // The width goes 1200 / 1.28 / 1.25 = 750 and back to 1200. The ratio is a float, hence the
    // tolerance.
    EXPECT_NEAR(pic.width, 1200, 1e-3);
    EXPECT_NEAR(pic.height, 900, 1e-3);
    EXPECT_NEAR(pic.left, 600 / 1.25, 1e-3);  // the position stays divided by the ratio
}

class ModelTable : public testing::EditionTest {};

TEST_P(ModelTable, RowsAndModels) {
    if (telvik()) {
        // Rows count from 1, so entry 0 is a filler. Model 4 stands in row 3 here, which is why
        // row and model can't be used for one another.
        const int rowToModel[] = {-1, 0, 1, 4, 2, 3, 5};
        for (int row = 1; row <= 6; ++row) EXPECT_EQ(ModelOfRow(row), rowToModel[row]);
        EXPECT_EQ(RowOfModel(4), 3);
        EXPECT_EQ(ModelOfRow(7), -1);
        EXPECT_EQ(ModelGridText(3, 0), "RC-KM10");
    } else {
        for (int row = 1; row <= 4; ++row) EXPECT_EQ(ModelOfRow(row), row - 1);
        EXPECT_EQ(ModelOfRow(5), -1);
        EXPECT_EQ(ModelGridText(3, 0), "RA-KM9X");
    }
    EXPECT_TRUE(ModelHasDisplay(0));
    EXPECT_FALSE(ModelHasDisplay(2));
}

TEST_P(ModelTable, OkMarksModifiedOnlyWhenTheChoiceDiffers) {
    gintModel = static_cast<int16_t>(telvik() ? 4 : 1);
    for (auto& m : gintExtModules) m = 0;
    gblnModified = false;
    TakeModelChoice(RowOfModel(gintModel), {false, false, false});
    EXPECT_FALSE(gblnModified);
    // The model is the same as before, so the changed module alone must set the flag.
    TakeModelChoice(RowOfModel(gintModel), {false, true, false});
    EXPECT_TRUE(gblnModified);
    EXPECT_EQ(gintExtModules[1], 1);
    gblnModified = false;
    gintModel = 2;
    // Row 3 is model 4 in one edition and model 2 in the other. Starting from model 2 with
    // unchanged modules, only the first is a real change.
    TakeModelChoice(3, {false, true, false});
    EXPECT_EQ(gintModel, telvik() ? 4 : 2);
    EXPECT_EQ(gblnModified, telvik());
}

TEST_P(ModelTable, VersionTextsDifferInTheirBlanks) {
    // Taken from the program itself, so a new version number doesn't break the test.
    const std::string v = AppVersionNumbers();
    if (telvik()) {
        EXPECT_EQ(SplashVersionText(), "Version " + v + "   (Telvik)");
        EXPECT_EQ(AboutVersionText(), "Version " + v + "  (Telvik)");
    } else {
        EXPECT_EQ(SplashVersionText(), "Version " + v + "  (Mardun)");
        EXPECT_EQ(AboutVersionText(), "Version " + v + "   (Mardun)");
    }
}

INSTANTIATE_EDITIONS(ModelTable);

TEST(Caption, NameAndPathInTheirParentheses) {
    EXPECT_EQ(MainWindowCaption("pump.lx4", "/jobs/pump.lx4"), "Lumora      ( pump.lx4 )  ( /jobs/pump.lx4 )");
    // An empty path still leaves its parentheses, with their two blanks.
    EXPECT_EQ(MainWindowCaption("Untitled.lx4", ""), "Lumora      ( Untitled.lx4 )  (  )");
}

TEST(DecimalSeparator, SecondCharacterOfOneHalf) {
    EXPECT_EQ(DecimalSeparatorOf("0.5"), ".");
    EXPECT_EQ(DecimalSeparatorOf("0,5"), ",");
    EXPECT_EQ(DecimalSeparatorOf(""), ".");
}

}  // namespace
}  // namespace lumora
