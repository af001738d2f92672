// A fresh program and editor state for each case, with the undo steps counted and every
// message box recorded.
#pragma once

#include "model/undo_testing.h"
#include "editor/view_refresh.h"
#include "model/testing/program_builder.h"
#include "model/testing/state_reset.h"
#include "model/tests/edition_fixture.h"

#include "editions/series.h"
#include "platform/hook_testing.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "model/program_model.h"
#include "model/run_state.h"
#include "platform/message_box.h"
#include "platform/pump.h"

#include <gtest/gtest.h>

namespace lumora::testing {

// Inline, so the test files that include this header and are linked together share one counter.
inline int gUndoSteps = 0;

// Throws away the hooks set so far, so a test adds its listeners after this call. The count is
// zeroed once the undo listener is in place.
inline void FreshEditor() {
    ResetAllState();
    ResetProgram();
    gEditorHooks = EditorHooks{};
    ProgramCheckSlot().Install(nullptr);
    InstallEditorServices();
    SoleUndoStep([] { ++gUndoSteps; });
    gUndoSteps = 0;
    LoadPaletteState();
}

class EditorTest : public ::testing::Test {
protected:
    // The edition is chosen before the state is built, as the two editions have different default
    // values.
    void SetUp() override {
        SelectEdition(Edition::Telvik);
        FreshEditor();
    }
    // Keeps an edition switched inside a case from reaching the next one.
    void TearDown() override { SelectEdition(Edition::Telvik); }
    TestResponder boxes;
    FakePump pump;
};

class EditorEditionTest : public EditionTest {
protected:
    void SetUp() override {
        EditionTest::SetUp();
        FreshEditor();
    }
    TestResponder boxes;
    FakePump pump;
};

}  // namespace lumora::testing
