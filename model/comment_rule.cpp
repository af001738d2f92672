/*
 * Measures, cleans and cuts UTF-8 comments through one character walker, so a line break costs two
 * characters in each of these jobs. CleanComment tallies the refused characters of the stored
 * comment, then spends that tally while it rebuilds the new text. CommentAccepted compares that
 * result with its input.
 */
#include "model/comment_rule.h"

#include "model/cp1252.h"

#include <map>

namespace lumora {

namespace {

constexpr int kLineBreakCharacters = 2;

bool IsControl(char32_t ch) { return ch < 0x20 || (ch >= 0x7F && ch < 0xA0); }

// Walks a UTF-8 text character by character; a line break (CR LF, lone CR, lone LF) is one
// step reported as '\n'. A malformed byte is one step reported as U+FFFD. `emit` gets the
// character and the bytes it stands on; it returns false to stop.
template <typename Emit>
void WalkCharacters(std::string_view text, Emit emit) {
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        char32_t ch;
        if (text[i] == '\r' || text[i] == '\n') {
            // CR LF is one step, so it counts two and not four, and a cut cannot fall between its
            // bytes.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++i;
            ch = U'\n';
        } else if (!DecodeUtf8(text, i, ch)) {
            ch = U'\uFFFD';
        }
        if (!emit(ch, text.substr(start, i - start))) return;
    }
}

}  // namespace

int CommentLength(CommentKind kind) {
    return kind == CommentKind::Element ? kElementCommentLength : kRungCommentLength;
}

int CommentCharacters(std::string_view text) {
    int count = 0;
    WalkCharacters(text, [&count](char32_t ch, std::string_view) {
        count += ch == U'\n' ? kLineBreakCharacters : 1;
        return true;
    });
    return count;
}

bool CommentKeyAccepted(CommentKind kind, char32_t ch) {
    if (kind == CommentKind::Element) return ch != U',' && ch != U'&';
    return (ch >= U'A' && ch <= U'Z') || (ch >= U'a' && ch <= U'z') || (ch >= U'0' && ch <= U'9') || ch == U' ' ||
           ch == U'.' || ch == U'\r' || ch == U'\b';
}

std::string CleanComment(CommentKind kind, std::string_view text, std::string_view stored) {
    // The refused characters the stored comment holds, and how often.
    std::map<char32_t, int> spare;
    WalkCharacters(stored, [&](char32_t ch, std::string_view) {
        if (ch != U'\n' && !CommentKeyAccepted(kind, ch)) ++spare[ch];
        return true;
    });
    const int limit = CommentLength(kind);
    std::string out;
    int count = 0;
    WalkCharacters(text, [&](char32_t ch, std::string_view bytes) {
        if (ch == U'\n') {
            if (kind == CommentKind::Element) return true;
            // With only one place left the walk ends here, so later characters do not move up into
            // the gap.
            if (count + kLineBreakCharacters > limit) return false;
            out += "\r\n";
            count += kLineBreakCharacters;
            return true;
        }
        uint8_t byte;
        // Controls are tested before the key filter because that filter takes Backspace. The
        // U+FFFD of a malformed byte has no 1252 byte and is dropped here too.
        if (IsControl(ch) || !UnicodeToCp1252(ch, byte)) return true;
        if (!CommentKeyAccepted(kind, ch)) {
            // For an element comment stored as "A, B" there is one spare comma, so the text "A, B,
            // C" becomes "A, B C".
            auto it = spare.find(ch);
            if (it == spare.end() || it->second == 0) return true;
            --it->second;
        }
        if (count + 1 > limit) return false;
        out.append(bytes);
        ++count;
        return true;
    });
    return out;
}

bool CommentAccepted(CommentKind kind, std::string_view text, std::string_view stored) {
    // A rung text with a lone LF is refused, since the cleaner turns it into CR LF.
    return CleanComment(kind, text, stored) == text;
}

bool HoldCommentToLength(CommentKind kind, std::string& text) {
    const int limit = CommentLength(kind);
    int count = 0;
    size_t keep = 0;
    bool cut = false;
    WalkCharacters(text, [&](char32_t ch, std::string_view bytes) {
        count += ch == U'\n' ? kLineBreakCharacters : 1;
        if (count > limit) {
            cut = true;
            return false;
        }
        // The walker's views point into text, so text may be resized only after the walk.
        keep = static_cast<size_t>(bytes.data() + bytes.size() - text.data());
        return true;
    });
    if (cut) text.resize(keep);
    return cut;
}

}  // namespace lumora
