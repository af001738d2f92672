// The soft-text window in the program: the editor opened from a soft-text element, the device
// screen of a simulation run (loaded, shown, refreshed, fed with the device's keys, unloaded)
// and the View > Device Screen steps. The entry point calls RegisterSoftTextWindows once.
#pragma once

namespace lumora {

class run_text_form;

void RegisterSoftTextWindows();

// The properties of a soft-text element: while no simulation runs the editor of message
// 0..15, modal; during a run the device screen is shown.
void OpenSoftTextEditor(int message);

// The run's steps. Load: the device screen hidden, owned by the main window, its drawing
// connected to the scan (withDevice: its Z and ALT buttons disabled, the device's own keys
// come through DeviceScreenKey). Show: with the key panel (With PC) or the screen alone.
void LoadDeviceScreen(bool withDevice);
void ShowDeviceScreenWindow(bool withKeys);
void UnloadDeviceScreen();
// Paints the screen's latest drawing (the run's display rate; the window also does so itself
// ten times a second).
void RefreshDeviceScreen();
// A device key (0 Z1 .. 7 OK) as the device reported it on a poll, while the screen is shown.
void DeviceScreenKey(int key, bool down);
bool DeviceScreenVisible();

// The loaded device screen, nullptr when none.
run_text_form* DeviceScreenWindow();

}  // namespace lumora
