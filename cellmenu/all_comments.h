// The comments of every element kind in one place (the Comments window frmAllComments): the
// tab table, the working copies the window edits, and storing them back into the program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

struct CommentTab {
    const char* key;    // the tab's fixed identifier
    int textId;         // its caption's message number
    const char* label;  // prefix of the element labels ("I ", "RTC ")
    int16_t kind;       // the element kind whose comment table the tab edits
    int elements;       // elements of the kind; the grid has one row more (its header)
};

// The tabs of this edition in tab order: 17 (Telvik) or 16 (Mardun, no hour meters).
int CommentTabCount();
const CommentTab& CommentTabAt(int index);
const CommentTab* CommentTabOfKey(std::string_view key);
// Whether the tab is shown for the fitted extension modules and the device model.
bool CommentTabPresent(const CommentTab& tab);
std::vector<const CommentTab*> PresentCommentTabs();
// The label of grid row r (1..elements): the prefix and r ("I 1", "RTC 16", "M 64").
std::string CommentRowLabel(const CommentTab& tab, int row);

// The window's working copies of every comment table, whether or not its tab is shown.
class CommentBuffers {
public:
    CommentBuffers();
    // Program tables into the working copies.
    void CopyCommentsToBuffers();
    // Working copies into the program tables, then the comment captions of the ladder. Only
    // the comments that differ are stored, held to the element comment rule
    // (model/comment_rule.h): a "," or "&" is kept only where the stored comment held it.
    void CopyBuffersToComments() const;
    std::vector<std::string>& Of(const CommentTab& tab);
    const std::vector<std::string>& Of(const CommentTab& tab) const;

private:
    std::vector<std::vector<std::string>> copies_;
};

// Apply: stores the working copies, marks the program modified, and fills the palette's
// comment boxes again so that they show what was stored.
void ApplyAllComments(const CommentBuffers& buffers);
// OK while Apply is enabled: stores, shows the palette's category again, marks modified.
void AcceptAllComments(const CommentBuffers& buffers);

}  // namespace lumora
