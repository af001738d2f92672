// The few platform calls of the device firmware: tick count, local time, the 50 ms timer
// (caught up from a steady clock at every export call) and drawing on the host's surface.
#include <chrono>
#include <ctime>

#include "simkel/simkel_state.h"
#include "simkel/simkel_surface.h"

namespace lumora::simkel {

namespace {
bool gManualClock = false;
uint64_t gManualMs = 0;
bool gManualLocal = false;
int64_t gLocalBaseSeconds = 0;  // seconds since 1970 of the set local time
uint64_t gLocalBaseMs = 0;      // steady time when it was set
const SimkelSurface* gSurface = nullptr;

uint64_t SteadyMs() {
    if (gManualClock) return gManualMs;
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t DaysFromCivil(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return sys_days{year{y} / month{m} / day{d}}.time_since_epoch().count();
}
}  // namespace

uint32_t GetTickCount() { return static_cast<uint32_t>(SteadyMs()); }

void SetTestClock(bool manual, uint64_t ms) {
    gManualClock = manual;
    gManualMs = ms;
}

void SetTestLocalTime(bool manual, int year, int month, int day, int hour, int minute, int second) {
    gManualLocal = manual;
    if (!manual) return;
    gLocalBaseSeconds = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
                        hour * 3600 + minute * 60 + second;
    gLocalBaseMs = SteadyMs();
}

LocalTime GetLocalTime() {
    LocalTime t{};
    if (gManualLocal) {
        int64_t s = gLocalBaseSeconds + static_cast<int64_t>((SteadyMs() - gLocalBaseMs) / 1000);
        int64_t days = s >= 0 ? s / 86400 : (s - 86399) / 86400;
        int64_t rem = s - days * 86400;
        using namespace std::chrono;
        year_month_day ymd{sys_days{std::chrono::days{days}}};
        t.year = static_cast<int>(ymd.year());
        t.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
        t.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
        t.hour = static_cast<int>(rem / 3600);
        t.minute = static_cast<int>(rem / 60 % 60);
        t.second = static_cast<int>(rem % 60);
        t.weekday = static_cast<int>(weekday{sys_days{std::chrono::days{days}}}.c_encoding());
        return t;
    }
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.weekday = tm.tm_wday;
    return t;
}

void SetSurface(intptr_t handle) {
    // the C interface hands the surface in as an integer
    gSurface = reinterpret_cast<const SimkelSurface*>(handle);  // NOLINT(performance-no-int-to-ptr)
    if (gSurface && (gSurface->pixels == nullptr || gSurface->width <= 0 || gSurface->height <= 0 ||
                     gSurface->stride < gSurface->width * 4))
        gSurface = nullptr;
}

void SetPixel(int x, int y, uint32_t color) {
    if (!gSurface || x < 0 || y < 0 || x >= gSurface->width || y >= gSurface->height) return;
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(gSurface->pixels) +
                                            static_cast<ptrdiff_t>(y) * gSurface->stride);
    row[x] = color;
}

// A line drawn with a solid pen of width 3: every point of the line is a 3 x 3 square.
void DrawLine(int x0, int y0, int x1, int y1, uint32_t color) {
    int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
    int dy = -(y1 > y0 ? y1 - y0 : y0 - y1), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) SetPixel(x0 + ox, y0 + oy, color);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// SimulatorTick, once per 50 ms.
static void SimulatorTick(uint32_t now) {
    if (gFw.runFlags & 1) gFw.runAccumulator += now - gHost.lastTick;
    gHost.lastTick = now;
    if (++gFw.tick50 >= 2) {
        gFw.tick50 = 0;
        ++gFw.counter100;
        ++gFw.tenths;
    }
    if (gFw.tenths >= 10) {
        gFw.tenths = 0;
        gFw.oneSecond = true;
        if (gFw.secondCountdown) --gFw.secondCountdown;
        // The parameter-locked notice and the inactivity of a block screen reached from a
        // message count down on the same second.
        if (gFw.lockedCountdown) --gFw.lockedCountdown;
        if (gFw.jumpInactivity) --gFw.jumpInactivity;
    }
}

// The timer runs behind no one's back: every export first delivers the whole ticks that
// have fallen due since the last one.
void CatchUpTicks() {
    if (!gHost.timerRunning) return;
    uint32_t now = GetTickCount();
    // A clock that jumped far ahead is caught up at most one simulated minute at a time.
    int guard = 1200;
    while (static_cast<int32_t>(now - gHost.nextTickAt) >= 0 && guard-- > 0) {
        SimulatorTick(gHost.nextTickAt);
        gHost.nextTickAt += 50;
    }
    if (guard <= 0) gHost.nextTickAt = now + 50;
}

}  // namespace lumora::simkel
