// The device screen during a simulation, without a screen of its own: the 36 cells of the
// simulated text display with their captions and colours, drawn at the end of every scan from
// the active soft-text message (highest X number first, live fields filled in) or, with no
// message active, the default screen of inputs, outputs, weekday and time; the message
// position that the Z2 and Z4 keys move and that returns to the first message ten seconds
// after the last move; and the device keys with their Z-key mode. The window `run_text_form`
// paints this state at display rate.
#pragma once

#include "platform/hook.h"
#include "platform/service_slot.h"

#include <cstdint>
#include <functional>
#include <string>

namespace lumora {

inline constexpr uint32_t kScreenCellPlain = 0xC0FFC0;
inline constexpr uint32_t kScreenCellOn = 0xFF0000;
inline constexpr int64_t kDeviceScreenTimerMicros = 10'000'000;  // both 10-second timers

// The PC's clock as the screen shows it.
struct ScreenClockReading {
    int day = 1, month = 1, year = 2000;
    int hour = 0, minute = 0;
    std::string weekdayLetters = "MO";  // the first two letters of the weekday's name, in capitals
};
// The PC's local date and time with English weekday letters.
ScreenClockReading ReadScreenClock();

// The clock of the date, time and weekday cells: ReadScreenClock unless another is installed
// in ScreenClockSlot (the program's, which names the weekday as the PC's regional settings do,
// or a test's fake clock).
class ScreenClock {
public:
    virtual ~ScreenClock() = default;
    virtual ScreenClockReading Read() = 0;
};
class PcScreenClock : public ScreenClock {
public:
    ScreenClockReading Read() override { return ReadScreenClock(); }
};
inline ServiceSlot<ScreenClock, PcScreenClock> gScreenClockSlot{"ScreenClockSlot"};
inline ServiceSlot<ScreenClock, PcScreenClock>& ScreenClockSlot() { return gScreenClockSlot; }

// The position kept by the hidden scroll bar ScrollMsg: its value changes raise the
// ScrollMsg_Change handler.
struct MessagePosition {
    int value = 0, min = 0, max = 0;
};

// The device keys' indexes.
namespace DeviceKey {
inline constexpr int Z1 = 0, Z2 = 1, Z3 = 2, Z4 = 3, DEL = 4, ALT = 5, ESC = 6, OK = 7;
}

// Live for the whole process, like the system's own.
extern int16_t gintSoftTextPriority;
extern bool gblnSoftTextReturnTop;

class DeviceScreen {
public:
    // The window's load for a run: scroll mode, cells cleared, nothing failed yet.
    void Load();

    // One scan's drawing. ticked: View > Device Screen carries its check mark. False when the
    // drawing failed (its reason has been shown, once per load).
    bool EvaluateSoftTextScreen(bool ticked);

    // mode 0: the number of active messages; 1: the first in priority order; 2: the n-th.
    int16_t FindActiveSoftTextMessage(int16_t mode, int16_t n = 0) const;
    void ShowDefaultDeviceScreen(const ScreenClockReading& now);
    void ClearDeviceScreen();

    // The field at (column, line) of message; column returns the cell before the one the
    // line continues with.
    void RenderCounterField(int16_t& column, int16_t message, int16_t line);
    void RenderTimerField(int16_t& column, int16_t message, int16_t line);
    void RenderHourMeterField(int16_t& column, int16_t message, int16_t line);

    // The position and the 10-second return to the first message.
    void SetPositionValue(int value);
    void ScrollMsg_Change();
    void TimerSoftTextBox_Timer();

    // The keys: a press and a release of key 0..7 (the mouse, or the device during With Device).
    void ZKeyButton_MouseDown(int index);
    void ZKeyButton_MouseUp(int index);
    void ZKeyTimer_Timer();
    // With Device: the key as the device reported it on a poll. ALT and the scroll-mode Z2
    // and Z4 act only when the key goes down, not on every poll it is held.
    void DeviceKeyReported(int index, bool down);

    // Fires the timers whose time has come (on the pump's clock).
    void Poll();

    std::string Label1[36];  // captions, UTF-8
    uint32_t back[36] = {};  // back colours 0xRRGGBB
    std::string lblMessageNum;
    MessagePosition ScrollMsg;
    bool gblnAllowZKeys = false;
    bool frameZKeysPics = false;                        // the Z-key panel is shown
    bool keyPressed[4] = {false, false, false, false};  // the pictures and labels of Z1..Z4
    int64_t ZKeyTimerDue = -1;                          // pump microseconds; -1 stopped
    int64_t TimerSoftTextBoxDue = -1;
    uint64_t revision = 0;  // grows with every change the window must paint

private:
    void SetZKeyMode(bool on);
    void SetZKeyState(int k, int16_t state, int16_t inverse);
    void SetPositionRange(int max, int min);
    void DrawLine(int message, int line);
    bool DrawField(int message, int line, int& k);
    void Lay(int first, int cells, const std::string& text);
    void Plain(int cell, uint8_t byte);
    bool failureShown_ = false;
    bool reported_[8] = {};
};

// The one device screen of the program.
extern DeviceScreen gDeviceScreen;

// The device screen and the soft texts' run state as at start-up (the hooks stay). For tests.
void ResetSoftTextState();

// Connects gDeviceScreen to the scan's last step; ticked says whether View > Device Screen
// carries its check mark. The scan's device-screen step stays connected while the connection lives.
HookConnection ConnectDeviceScreenToScan(std::function<bool()> ticked);

}  // namespace lumora
