// For tests, benchmarks and fuzz targets: make `fn` the undo step that the edits take, for the
// rest of the process or until the slot is installed again (nullptr: the real snapshot).
#pragma once

#include "model/undo.h"

#include <functional>
#include <utility>

namespace lumora {

inline void SoleUndoStep(std::function<void()> fn) {
    struct Step final : UndoStepService {
        std::function<void()> fn;
        void Record() override {
            if (fn) fn();
        }
    };
    static Step step;
    step.fn = std::move(fn);
    UndoStepSlot().Install(&step);
}

}  // namespace lumora
