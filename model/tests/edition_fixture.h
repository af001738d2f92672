// Runs a test case once per edition: TEST_P(EditionTest, ...) with INSTANTIATE_EDITIONS(Suite).
#pragma once

#include "editions/series.h"

#include <gtest/gtest.h>

namespace lumora::testing {

class EditionTest : public ::testing::TestWithParam<Edition> {
protected:
    void SetUp() override { SelectEdition(GetParam()); }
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
