/*
 * Carries element comments between the program's comment tables and the working copies a window
 * edits. One static table describes the tabs, and a tab's position in it is also the index of its
 * working copy. CopyCommentsToBuffers has to run before the copies are stored, because a newly
 * constructed set holds empty strings, which would count as changes to every non-empty comment.
 * ApplyAllComments and AcceptAllComments both store the copies and set gblnModified; they differ
 * in how they bring the palette up to date.
 */
#include "cellmenu/all_comments.h"

#include "editions/series.h"
#include "editor/captions.h"
#include "editor/comments.h"
#include "model/comment_rule.h"
#include "editor/palette.h"
#include "model/device_models.h"
#include "model/program_model.h"

#include <algorithm>

namespace lumora {

namespace {

// The hour meter row must stay last, because CommentTabCount drops it by leaving off the final
// row. CommentTabOfKey compares keys character for character.
constexpr CommentTab kTabs[] = {
    {"Input I", 4058, "I ", kKindInputI, 8},
    {"Input J", 4059, "J ", kKindInputJ, 8},
    {"Input K", 4060, "K ", kKindInputK, 8},
    {"Input L", 4061, "L ", kKindInputL, 8},
    {"Output Q", 4062, "Q ", kKindOutputQ, 4},
    {"Output U", 4063, "U ", kKindOutputU, 4},
    {"Output V", 4064, "V ", kKindOutputV, 4},
    {"Output W", 4065, "W ", kKindOutputW, 4},
    {"Timers", 4066, "T ", kKindTimerT, 16},
    {"Counters", 4067, "C ", kKindCounterC, 16},
    {"Comapre Counters", 4068, "P ", kKindCompareP, 16},
    {"Auxiliary Relays", 4069, "M ", kKindRelayM, 64},
    {"Analog Functions", 4070, "A ", kKindAnalogA, 12},
    {"Time Switches", 4071, "RTC ", kKindTimeSwitch, 16},
    {"Z Keys", 4072, "Z ", kKindKeyZ, 4},
    {"Soft text", 4133, "X ", kKindTextX, 16},
    {"Hour Meter", 4303, "H ", kKindHourMeterH, 4},
};
constexpr int kTabRows = static_cast<int>(sizeof kTabs / sizeof kTabs[0]);

// Pointer distance from the start of kTabs, so the tab must be a reference into that table; a
// copied CommentTab would give a meaningless index.
int TabIndex(const CommentTab& tab) { return static_cast<int>(&tab - kTabs); }

}  // namespace

int CommentTabCount() { return Series().hasHourMeters ? kTabRows : kTabRows - 1; }

const CommentTab& CommentTabAt(int index) { return kTabs[index]; }

const CommentTab* CommentTabOfKey(std::string_view key) {
    for (int i = 0; i < CommentTabCount(); ++i)
        if (key == kTabs[i].key) return &kTabs[i];
    return nullptr;
}

bool CommentTabPresent(const CommentTab& tab) {
    switch (tab.kind) {
        // J and U share extension slot 0, K and V slot 1, L and W slot 2, so the tabs of a pair
        // appear and vanish together.
        case kKindInputJ:
        case kKindOutputU:
            return gintExtModules[0] != 0;
        case kKindInputK:
        case kKindOutputV:
            return gintExtModules[1] != 0;
        case kKindInputL:
        case kKindOutputW:
            return gintExtModules[2] != 0;
        case kKindAnalogA:
            return ModelHasAnalogInputs(gintModel);
        case kKindHourMeterH:
            return Series().hasHourMeters;
        default:
            return true;
    }
}

std::vector<const CommentTab*> PresentCommentTabs() {
    std::vector<const CommentTab*> tabs;
    for (int i = 0; i < CommentTabCount(); ++i)
        if (CommentTabPresent(kTabs[i])) tabs.push_back(&kTabs[i]);
    return tabs;
}

std::string CommentRowLabel(const CommentTab& tab, int row) { return tab.label + std::to_string(row); }

CommentBuffers::CommentBuffers() : copies_(kTabRows) {
    for (int i = 0; i < kTabRows; ++i) copies_[i].resize(kTabs[i].elements);
}

void CommentBuffers::CopyCommentsToBuffers() {
    for (int i = 0; i < CommentTabCount(); ++i) {
        const CommentArray comments = CommentsOfKind(kTabs[i].kind);
        // Both limits are needed: the copy holds kTabs[i].elements strings, the program's table
        // comments.count, and the smaller number ends the loop.
        for (int e = 0; e < kTabs[i].elements && e < comments.count; ++e) copies_[i][e] = comments.items[e];
    }
}

void CommentBuffers::CopyBuffersToComments() const {
    // Only the comments that differ from the program's are written: the others stay exactly as
    // they are, whatever characters they hold.
    for (int i = 0; i < CommentTabCount(); ++i) {
        const CommentArray comments = CommentsOfKind(kTabs[i].kind);
        for (int e = 0; e < kTabs[i].elements && e < comments.count; ++e) {
            // A reference into the program's own table, so the assignment below stores directly.
            std::string& stored = comments.items[e];
            if (copies_[i][e] != stored) stored = CleanComment(CommentKind::Element, copies_[i][e], stored);
        }
    }
    ShowCommentCaptions();
}

std::vector<std::string>& CommentBuffers::Of(const CommentTab& tab) { return copies_[TabIndex(tab)]; }
const std::vector<std::string>& CommentBuffers::Of(const CommentTab& tab) const { return copies_[TabIndex(tab)]; }

void ApplyAllComments(const CommentBuffers& buffers) {
    buffers.CopyBuffersToComments();
    gblnModified = true;
    RefillPaletteCommentBoxes();
}

void AcceptAllComments(const CommentBuffers& buffers) {
    buffers.CopyBuffersToComments();
    ShowPaletteCategory(gintPaletteCategory);
    gblnModified = true;
}

}  // namespace lumora
