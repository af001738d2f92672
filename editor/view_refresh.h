// RefreshLadderView: makes the ten visible rungs match the program again.
#pragma once

#include "platform/service_slot.h"

#include <cstdint>
#include <string>

namespace lumora {

// -1: redraw, then run the program check; any other value: redraw only.
void RefreshLadderView(int16_t mode);
// The program check: CheckProgram, unless a test has installed a stand-in that counts the
// checks.
class ProgramCheckService {
public:
    virtual ~ProgramCheckService() = default;
    virtual void Check() = 0;
};
class CheckerProgramCheck final : public ProgramCheckService {
public:
    void Check() override;
};
inline ServiceSlot<ProgramCheckService, CheckerProgramCheck> gProgramCheckSlot{"ProgramCheckSlot"};
inline ServiceSlot<ProgramCheckService, CheckerProgramCheck>& ProgramCheckSlot() { return gProgramCheckSlot; }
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
