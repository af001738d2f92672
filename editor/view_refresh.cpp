/*
 * Brings the visible rungs back in line with the program: headers first, then contacts,
 * connections, coils and comment captions, and on request the program check. Screen row r stands
 * for rung gintTopRung + r, both when a header is shown and when an edited comment is stored.
 */
#include "editor/view_refresh.h"

#include "editor/captions.h"
#include "editor/cell_drawing.h"
#include "editor/comments.h"
#include "editor/editor_state.h"
#include "editor/palette.h"
#include "model/program_model.h"
#include "platform/message_box.h"
#include "platform/pump.h"
#include "simulation/checker.h"

#include <cstdio>
#include <exception>

namespace lumora {

// rungIndex counts from 0 and the caption from 1: 0 gives "01", 99 gives "100".
std::string RungNumberCaption(int rungIndex) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", rungIndex + 1);
    return text;
}

void ShowRungHeader(int r) {
    gLadderView.numberCaption[r] = RungNumberCaption(gintTopRung + r);
    gLadderView.commentText[r] = gstrRungComments[gintTopRung + r];
}

void RefreshRungHeaders() {
    // The hook may put the new texts into the comment boxes; while this flag is set,
    // RungCommentBoxChanged ignores such changes instead of storing them.
    gintSuppressTextChange = 1;
    for (int r = 0; r < kVisibleRungs; ++r) ShowRungHeader(r);
    if (gEditorHooks.headersChanged) gEditorHooks.headersChanged();
    gintSuppressTextChange = 0;
}

void DrawVisibleContacts(float s) {
    for (int p = 0; p < kContactSlots; ++p) DrawContactCell(p, kContactBackColour, s);
}
void DrawVisibleConnections(float s) {
    for (int p = 0; p < kContactSlots; ++p) DrawConnectionCell(p, glngConnectionBackColour, s);
}
void DrawVisibleCoils(float s) {
    for (int q = 0; q < kCoilSlots; ++q) DrawCoilCell(q, kCoilBackColour, s);
}

namespace {
// Each step gets its own try, so a failing one shows its error and the later steps still run.
template <typename Step>
void Run(Step step) {
    try {
        step();
    } catch (const std::exception& e) {
        ShowUnexpectedError(e);
    }
}
}  // namespace

void CheckerProgramCheck::Check() { CheckProgram(); }

void RunProgramCheck() { ProgramCheckSlot().Get()->Check(); }

void RefreshLadderView(int16_t mode) {
    Pump().ProcessPendingEvents();
    Run([] { RefreshRungHeaders(); });
    Run([] { DrawVisibleContacts(DrawingScale()); });
    Run([] { DrawVisibleConnections(DrawingScale()); });
    Run([] { DrawVisibleCoils(DrawingScale()); });
    Run([] { ShowCommentCaptions(); });
    if (mode == -1) {
        Run([] { RunProgramCheck(); });
    }
}

void RungCommentBoxChanged(int index, const std::string& text) {
    if (gintSuppressTextChange != 0 || index < 0 || index >= kVisibleRungs) return;
    SetRungComment(gintTopRung + index, text);
}

}  // namespace lumora
