/*
 * Holds one pointer slot for each block dialog of this folder and connects the slots to the rest
 * of the program. The openers registered here fill a slot, the refresh functions read it while a
 * simulation runs, and Close empties it. A refresh acts only when both the dialog's global open
 * flag and its slot say that the dialog exists, so a step with no dialog open costs next to
 * nothing.
 */
#include "blocks/forms/register.h"

#include "blocks/block_state.h"
#include "blocks/forms/analog_register.h"
#include "blocks/forms/compare_form.h"
#include "blocks/forms/counter_form.h"
#include "blocks/forms/frm_timeswitch_block.h"
#include "blocks/forms/hour_meter_frm.h"
#include "blocks/forms/timer_form.h"
#include "blocks/properties_dispatch.h"
#include "model/program_model.h"
#include "platform/commands.h"
#include "platform/hook.h"
#include "simulation/sim_run.h"

#include <QPointer>

namespace lumora {

namespace {

// A QPointer turns null by itself when its dialog is destroyed elsewhere, so the slots never
// dangle.
QPointer<timer_form> gTimer;
QPointer<counter_form> gCounter;
QPointer<compare_form> gCompare;
QPointer<frmTimeswitchBlock> gClock;
QPointer<HourMeterFrm> gMeter;

void RefreshTimer() {
    // The mask keeps the row within 0 to 15 whatever the current number holds: 17 would read row
    // 1.
    if (gblnTimerFormOpen && gTimer) gTimer->UpdateFieldsInRunTime(gbytTimerParams[gintCurTimer & 15][1]);
}
void RefreshCounter() {
    if (gblnCounterFormOpen && gCounter) gCounter->UpdateFieldsInRunTime();
}
void RefreshClock() {
    if (gblnClockFormOpen && gClock) gClock->UpdateFieldsInRunTime();
}
void RefreshCompare() {
    if (gblnCompareFormOpen && gCompare) gCompare->UpdateFieldsInRealTime();
}
void RefreshMeter() {
    // The mask limits the row to the four meters, 0 to 3. Byte 0 of the row is handed over as the
    // flag byte, from which the dialog takes the time base.
    if (gblnHourMeterFormOpen && gMeter) gMeter->UpdateFieldsInRunTime(gbytHourMeterParams[gintCurHourMeter & 3][0]);
}

// Closes and destroys the dialog at once instead of waiting for the event loop, after which the
// slot reads null. An empty slot is left alone, so calling this twice does no harm.
template <class T>
void Close(QPointer<T>& slot) {
    if (!slot) return;
    T* dialog = slot.data();
    dialog->close();
    delete dialog;
}

}  // namespace

void RegisterBlockWindows() {
    // A simulation run's display refresh, in their own order timer .. hour meter, and its end.
    static bool runListeners = false;
    if (!runListeners) {
        runListeners = true;
        gRunDisplayRefresh.Add(RunRefreshOrder::Timer, &RefreshOpenBlockDialogs).release();
        gRunEnded.Add(HookOrder::Window, &CloseBlockDialogs).release();
    }
    // Each kind gets a pair of functions, one that shows the dialog, modal or not, and one that
    // closes it. They work on the file's slots directly and so need no captures.
    SetBlockDialogOpener(
        BlockKind::Timer, [](bool modal) { ShowBlockDialog(gTimer, modal); }, [] { Close(gTimer); });
    SetBlockDialogOpener(
        BlockKind::Counter, [](bool modal) { ShowBlockDialog(gCounter, modal); }, [] { Close(gCounter); });
    SetBlockDialogOpener(
        BlockKind::Compare, [](bool modal) { ShowBlockDialog(gCompare, modal); }, [] { Close(gCompare); });
    SetBlockDialogOpener(
        BlockKind::TimeSwitch, [](bool modal) { ShowBlockDialog(gClock, modal); }, [] { Close(gClock); });
    SetBlockDialogOpener(
        BlockKind::HourMeter, [](bool modal) { ShowBlockDialog(gMeter, modal); }, [] { Close(gMeter); });
    // Analog compare: its opener and live refresh; View > Parameters and the Analog menu.
    RegisterAnalogWindows();
    // The run's display step refreshes the open dialogs in the system's order; the end of a
    // run closes them without saving.
    static bool connected = false;
    if (!connected) {
        connected = true;
        gRunDisplayRefresh.Add(RunRefreshOrder::Timer, &RefreshTimer).release();
        gRunDisplayRefresh.Add(RunRefreshOrder::Counter, &RefreshCounter).release();
        gRunDisplayRefresh.Add(RunRefreshOrder::TimeSwitch, &RefreshClock).release();
        gRunDisplayRefresh.Add(RunRefreshOrder::Compare, &RefreshCompare).release();
        gRunDisplayRefresh.Add(RunRefreshOrder::HourMeter, &RefreshMeter).release();
        gRunEnded.Add(HookOrder::Window, &CloseBlockDialogs).release();
    }
    SetCommandHandler(Command::OpenBlockProperties,
                      [](int cell) { RunGuarded([cell] { OpenElementPropertiesOfCell(cell); }); });
}

// Each step does its own test for an open dialog, so this can be called with none loaded. An
// exception from one step skips the steps after it.
void RefreshOpenBlockDialogs() {
    RefreshTimer();
    RefreshCounter();
    RefreshClock();
    RefreshCompare();
    RefreshMeter();
}

// Works through the slots one by one, empty ones included, and then closes the analog windows,
// which are kept outside these slots.
void CloseBlockDialogs() {
    Close(gTimer);
    Close(gCounter);
    Close(gClock);
    Close(gCompare);
    Close(gMeter);
    CloseAnalogWindows();
}

}  // namespace lumora
