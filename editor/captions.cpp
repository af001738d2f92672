/*
 * Finds the comment of the element behind each visible cell and copies it into gLadderView, then
 * notifies the window once. CommentCaptionOf decides per cell between a new text, no change and an
 * exception that ends the whole pass.
 */
#include "editor/captions.h"

#include "editor/editor_state.h"
#include "model/element_kinds.h"
#include "model/program_model.h"

#include <stdexcept>

namespace lumora {

std::optional<std::string> CommentCaptionOf(int16_t code, int16_t numberCell, bool coil) {
    if (code == kEmptyCell || (!coil && code == kJoiningLink)) return std::string();
    const ElementKind* kind = FindElementKind(code);
    if (!kind) return std::nullopt;
    if (coil && (code != kind->openCode || !kind->asCoil)) return std::nullopt;  // a coil is never a closed form
    const CommentArray comments = CommentsOfKind(code);
    if (!comments.items) return std::nullopt;
    const int n = CaptionElementIndex(numberCell);
    // Throwing, unlike nullopt, makes ShowCommentCaptions stop instead of moving on to the next
    // cell.
    if (n < 0 || n >= comments.count) throw std::out_of_range("element outside its comment table");
    return comments.items[n];
}

void ShowCommentCaptions() {
    try {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 3; ++c) {
                // Each contact takes three cells: with top rung 20, r = 2 and c = 1 read rung 22
                // from column 3 and fill caption 7.
                const int k = (gintTopRung + r) * kRungCells + 3 * c;
                if (auto text = CommentCaptionOf(gintLadderCells[k], gintLadderCells[k + 1], false))
                    gLadderView.contactCaption[3 * r + c] = *text;
            }
        }
        for (int r = 0; r < 10; ++r) {
            const int k = (gintTopRung + r) * kRungCells + kCoilKindColumn;
            if (auto text = CommentCaptionOf(gintLadderCells[k], gintLadderCells[k + 1], true))
                gLadderView.coilCaption[r] = *text;
        }
    } catch (const std::exception&) {
        // The pass ends at the failing cell; the captions written so far stay.
    }
    // Runs after a pass cut short too, so captions already written reach the window.
    if (gEditorHooks.captionsChanged) gEditorHooks.captionsChanged();
}

}  // namespace lumora
