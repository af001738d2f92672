/*
 * Stores element and rung comments: each setter checks its bounds, then passes the new text and
 * the held one through CleanComment.
 */
#include "editor/comments.h"

#include "model/program_model.h"

namespace lumora {

bool SetElementComment(int16_t kind, int index, const std::string& text) {
    const CommentArray comments = CommentsOfKind(kind);
    // Tested before the array is touched; a refused call leaves the stored comment alone.
    if (!comments.items || index < 0 || index >= comments.count) return false;
    comments.items[index] = CleanComment(CommentKind::Element, text, comments.items[index]);
    return true;
}

bool SetRungComment(int rung, const std::string& text) {
    if (rung < 0 || rung >= kRungCount) return false;
    gstrRungComments[rung] = CleanComment(CommentKind::Rung, text, gstrRungComments[rung]);
    return true;
}

}  // namespace lumora
