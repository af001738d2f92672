/*
 * Builds the one shared factory set on the first call.
 */
#include "widgets/registry.h"

namespace lumora {

ChildWindowFactories& ChildWindows() {
    static ChildWindowFactories factories;
    return factories;
}

}  // namespace lumora
