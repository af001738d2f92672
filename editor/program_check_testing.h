// For tests, benchmarks and fuzz targets: make `fn` the program check that the ladder's
// refresh runs, until the slot is installed again (nullptr: the real check).
#pragma once

#include "editor/view_refresh.h"

#include <functional>
#include <utility>

namespace lumora {

inline void SoleProgramCheck(std::function<void()> fn) {
    struct StandIn final : ProgramCheckService {
        std::function<void()> fn;
        void Check() override {
            if (fn) fn();
        }
    };
    static StandIn check;
    check.fn = std::move(fn);
    ProgramCheckSlot().Install(&check);
}

}  // namespace lumora
