// RefreshLadderView: makes the ten visible rungs match the program again.
#pragma once

#include <cstdint>
#include <string>

namespace lumora {

// -1: redraw, then run the program check; any other value: redraw only.
void RefreshLadderView(int16_t mode);
// The program check through the installed check (the window's), else CheckProgram itself.
void RunProgramCheck();
void RefreshRungHeaders();
void ShowRungHeader(int r);
void DrawVisibleContacts(float s);
void DrawVisibleConnections(float s);
void DrawVisibleCoils(float s);

// The caption of a number button: the rung number with at least two digits.
std::string RungNumberCaption(int rungIndex);

// A rung comment box changed (box index 0..9): stores its text unless code is filling it.
void RungCommentBoxChanged(int index, const std::string& text);

}  // namespace lumora
