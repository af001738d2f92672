// Runs a test case once per edition: TEST_P(EditionTest, ...) with INSTANTIATE_EDITIONS(Suite).
// Each case starts from the state at start-up (ResetAllState).
#pragma once

#include "editions/series.h"
#include "model/testing/state_reset.h"

#include <gtest/gtest.h>

namespace lumora::testing {

class EditionTest : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override {
        ResetAllState();
        SelectEdition(GetParam());
    }
    void TearDown() override { SelectEdition(Edition::Telvik); }
    bool telvik() const { return GetParam() == Edition::Telvik; }
};

inline std::string EditionName(const ::testing::TestParamInfo<Edition>& info) {
    return info.param == Edition::Telvik ? "Telvik" : "Mardun";
}

}  // namespace lumora::testing

#define INSTANTIATE_EDITIONS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(BothEditions, Suite,                                                     \
                             ::testing::Values(::lumora::Edition::Telvik, ::lumora::Edition::Mardun), \
                             ::lumora::testing::EditionName)
