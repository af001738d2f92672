/*
 * Checks what each device model number means in the selected edition: six models in Telvik, four
 * in Mardun. Some cases set the global `gintModel`, call `ApplyDeviceModel` and look at the state
 * that the fixture's listener caught from the hook; others ask by number, through the fact
 * functions or the row from `DeviceModelOf`. The expected tables are written out by hand in the
 * order of the model numbers, so a change to a model has to be made here as well.
 */
#include "model/device_models.h"
#include "platform/hook_testing.h"

#include "model/program_model.h"
#include "model/tests/edition_fixture.h"

using namespace lumora;
using lumora::testing::EditionTest;

namespace {

class DeviceModelsTest : public EditionTest {
protected:
    // The hook is given this function's address without an object, so what it writes has to be
    // static. `last` therefore outlives a case: call `ApplyDeviceModel` before reading it.
    static void Record(const DeviceModelState& state) {
        last = state;
        ++calls;
    }
    void SetUp() override {
        EditionTest::SetUp();
        // Resetting the state between cases leaves the hook tables alone, so the fixture puts its
        // own listener in here and takes it out again in `TearDown`.
        SoleListener(gDeviceModelHooks.showDeviceModel, &Record);
        // The static counter still holds the calls of the previous case.
        calls = 0;
    }
    void TearDown() override {
        gDeviceModelHooks.showDeviceModel.Clear();
        EditionTest::TearDown();
    }
    static inline DeviceModelState last;
    static inline int calls = 0;
};

TEST_P(DeviceModelsTest, TableOfTheEdition) {
    struct Row {
        const char* status;
        bool analog, display, topic30;
    };
    const Row telvikRows[] = {
        {"110-240 V AC - RA-KM10", false, true, true},   {"12-24 V DC - RB-KM10", true, true, false},
        {"110-240 V AC - RA-KM10X", false, false, true}, {"12-24 V DC - RB-KM10X", true, false, false},
        {"24 V AC/DC - RC-KM10", false, true, true},     {"24 V AC/DC - RC-KM10X", false, false, true},
    };
    const Row mardunRows[] = {
        {"110-240 V AC - RA-KM9", false, true, true},
        {"12-24 V DC - RB-KM9", true, true, false},
        {"110-240 V AC - RA-KM9X", false, false, true},
        {"12-24 V DC - RB-KM9X", true, false, false},
    };
    const Row* rows = telvik() ? telvikRows : mardunRows;
    ASSERT_EQ(DeviceModelCount(), telvik() ? 6 : 4);
    for (int m = 0; m < DeviceModelCount(); ++m) {
        gintModel = static_cast<int16_t>(m);
        ApplyDeviceModel();
        EXPECT_EQ(last.statusText, rows[m].status) << m;
        EXPECT_EQ(last.analogFunctions, rows[m].analog) << m;
        EXPECT_EQ(last.textDisplay, rows[m].display) << m;
        EXPECT_EQ(last.zKeys, rows[m].display) << m;
        EXPECT_EQ(last.setHelpTopic30, rows[m].topic30) << m;
        // The analog menu needs both the edition and the model: Mardun's model 1 has analog
        // functions but no such menu.
        EXPECT_EQ(last.analogMenu, telvik() && rows[m].analog) << m;
        EXPECT_EQ(last.hasAnalogMenu, telvik());
    }
    // The listener must have been called exactly once for each model applied, six times in Telvik
    // and four in Mardun.
    EXPECT_EQ(calls, DeviceModelCount());
}

TEST_P(DeviceModelsTest, ModelOutsideTheRangeChangesNothing) {
    // A valid model is applied first so that there is a known state and call count for the bad
    // numbers to leave alone.
    gintModel = 1;
    ApplyDeviceModel();
    const int before = calls;
    const auto status = gDeviceModelState.statusText;
    // The model count is the first number past the end, as models count from 0: 6 in Telvik, 4 in
    // Mardun.
    for (int16_t bad :
         {static_cast<int16_t>(DeviceModelCount()), static_cast<int16_t>(-1), static_cast<int16_t>(300)}) {
        gintModel = bad;
        ApplyDeviceModel();
    }
    EXPECT_EQ(calls, before);
    EXPECT_EQ(gDeviceModelState.statusText, status);
    EXPECT_EQ(DeviceModelOf(DeviceModelCount()), nullptr);
}

// The facts the checker, the link, the simulation and the panels ask by model number: the
// display models (RA, RB and, Telvik, RC), the X models without a display, the RB models with
// analog inputs; a number outside the edition's range has none of them.
TEST_P(DeviceModelsTest, ModelFactsByNumber) {
    struct Row {
        int model;
        bool display, x, analog;
    };
    const Row telvikRows[] = {{-1, false, false, false}, {0, true, false, false}, {1, true, false, true},
                              {2, false, true, false},   {3, false, true, true},  {4, true, false, false},
                              {5, false, true, false},   {6, false, false, false}};
    // Numbers 4 and 5 are models in Telvik only, so here they must answer no to everything, just
    // like -1.
    const Row mardunRows[] = {{-1, false, false, false}, {0, true, false, false}, {1, true, false, true},
                              {2, false, true, false},   {3, false, true, true},  {4, false, false, false},
                              {5, false, false, false}};
    const auto check = [](const Row& r) {
        SCOPED_TRACE(r.model);
        EXPECT_EQ(ModelHasTextDisplay(r.model), r.display);
        EXPECT_EQ(IsXModel(r.model), r.x);
        EXPECT_EQ(ModelHasAnalogInputs(r.model), r.analog);
        EXPECT_EQ(ModelHasDcSupply(r.model), r.analog) << "the RB models have the DC supply";
    };
    if (telvik())
        for (const Row& r : telvikRows) check(r);
    else
        for (const Row& r : mardunRows) check(r);
}

TEST_P(DeviceModelsTest, ExtensionModulesPlayNoPart) {
    // Model 2 is an X model without analog inputs in both editions, so an analog function
    // appearing here could only come from the extension module set below.
    gintModel = 2;
    gintExtModules[0] = 1;
    ApplyDeviceModel();
    EXPECT_FALSE(last.analogFunctions);
    gintExtModules[0] = 0;
}

// What the simulator, the model chooser and the device identification take from each model,
// written out model by model; a code or row that no model of the edition has finds none.
TEST_P(DeviceModelsTest, SimulatorChooserAndIdentificationFacts) {
    struct Row {
        int chooserRow;
        uint16_t mode;
        const char* base;
        const char* extension;
        uint8_t code, series;
    };
    // Chooser rows count from 1 and do not follow the model numbers here: model 4 is in row 3,
    // which moves models 2 and 3 to rows 4 and 5. Modes 0 and 2 each serve more than one model, so
    // a mode alone does not tell which model it is.
    const Row telvikRows[] = {
        {1, 0, "LCD_ACModelBase", "AC_ExtModule", 0x30, 1},
        {2, 1, "LCD_DCModelBase", "DC_ExtModule", 0x31, 0},
        {4, 2, "LED_ACModelBase", "AC_ExtModule", 0x32, 2},
        {5, 3, "LED_DCModelBase", "DC_ExtModule", 0x33, 3},
        {3, 0, "LCD_ACDCModelBase", "Pelion_ACDC_Ext1", 0x34, 2},
        {6, 2, "LED_ACDC_ModelBase", "Pelion_ACDC_Ext1", 0x35, 2},
    };
    const Row mardunRows[] = {
        {1, 0, "LCD_ACModelBase", "AC_ExtModule", 0x30, 0},
        {2, 1, "LCD_DCModelBase", "DC_ExtModule", 0x31, 0},
        {3, 2, "LED_ACModelBase", "AC_ExtModule", 0x32, 0},
        {4, 3, "LED_DCModelBase", "DC_ExtModule", 0x33, 0},
    };
    const Row* rows = telvik() ? telvikRows : mardunRows;
    for (int m = 0; m < DeviceModelCount(); ++m) {
        SCOPED_TRACE(m);
        const DeviceModelInfo* info = DeviceModelOf(m);
        // Stops the case on a missing row, since the lines below read through the pointer.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->chooserRow, rows[m].chooserRow);
        EXPECT_EQ(info->simulatorMode, rows[m].mode);
        EXPECT_EQ(info->basePicture, rows[m].base);
        EXPECT_EQ(info->extensionPicture, rows[m].extension);
        EXPECT_EQ(info->identityCode, rows[m].code);
        EXPECT_EQ(info->modelSeries, rows[m].series);
        EXPECT_EQ(DeviceModelOfIdentityCode(rows[m].code), m);
        EXPECT_EQ(DeviceModelOfChooserRow(rows[m].chooserRow), m);
    }
    // The identity code is 0x30 plus the model number, so 0x34 and 0x35 would be models 4 and 5,
    // which Mardun lacks; 0x36 is past the end in both editions.
    EXPECT_EQ(DeviceModelOfIdentityCode(0x34), telvik() ? 4 : -1);
    EXPECT_EQ(DeviceModelOfIdentityCode(0x35), telvik() ? 5 : -1);
    EXPECT_EQ(DeviceModelOfIdentityCode(0x36), -1);
    EXPECT_EQ(DeviceModelOfIdentityCode(0x00), -1);
    // Rows run from 1 to the model count, so 0 and the count plus 1 are the nearest misses on
    // either side.
    EXPECT_EQ(DeviceModelOfChooserRow(0), -1);
    EXPECT_EQ(DeviceModelOfChooserRow(DeviceModelCount() + 1), -1);
}

INSTANTIATE_EDITIONS(DeviceModelsTest);

}  // namespace
