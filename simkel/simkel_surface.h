// The drawing surface that the host hands to RunInfiniteLoopFunction in place of a device
// context: the host passes a pointer to this record (cast to intptr_t).
#pragma once
#include <stdint.h>

extern "C" {
struct SimkelSurface {
    int32_t width;     // pixels
    int32_t height;    // pixels
    int32_t stride;    // bytes from one row to the next (at least 4 * width)
    uint32_t* pixels;  // 32-bit pixels 0xAARRGGBB, row 0 first
};
}
