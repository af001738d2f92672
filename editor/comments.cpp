#include "editor/comments.h"

#include "model/program_model.h"

#include <algorithm>

namespace lumora {

namespace {

// Length in bytes of the UTF-8 sequence starting with lead byte c (1 for a stray byte).
size_t SequenceLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string CleanElementComment(const std::string& text) {
    std::string out;
    int chars = 0;
    for (size_t i = 0; i < text.size() && chars < kElementCommentLength;) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = std::min(SequenceLength(c), text.size() - i);
        if (n == 1 && (c == ',' || c == '&' || c == '\r' || c == '\n' || c < 0x20 || c == 0x7F)) {
            ++i;
            continue;
        }
        out.append(text, i, n);
        i += n;
        ++chars;
    }
    return out;
}

std::string CleanRungComment(const std::string& text) {
    std::string out;
    int chars = 0;
    for (size_t i = 0; i < text.size() && chars < kRungCommentLength; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // Every line break is stored as CR LF and counts as two characters, as in the box.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (chars + 2 > kRungCommentLength) break;
            out += "\r\n";
            chars += 2;
            continue;
        }
        if (RungCommentKeyAccepted(static_cast<unsigned char>(c)) && c != '\b') {
            out += c;
            ++chars;
        }
    }
    return out;
}

bool SetElementComment(int16_t kind, int index, const std::string& text) {
    const CommentArray comments = CommentsOfKind(kind);
    if (!comments.items || index < 0 || index >= comments.count) return false;
    comments.items[index] = CleanElementComment(text);
    return true;
}

bool SetRungComment(int rung, const std::string& text) {
    if (rung < 0 || rung >= kRungCount) return false;
    gstrRungComments[rung] = CleanRungComment(text);
    return true;
}

bool ElementCommentKeyAccepted(char32_t ch) { return ch != U',' && ch != U'&'; }

bool RungCommentKeyAccepted(char32_t ch) {
    return (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z') || (ch >= U'0' && ch <= U'9') || ch == U' ' ||
           ch == U'.' || ch == U'\r' || ch == U'\b';
}

}  // namespace lumora
