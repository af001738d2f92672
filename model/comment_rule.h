// The rule of the program's comments, one for every box that edits them and for the project
// file that stores them.
//
// Two kinds: an element comment (inputs, outputs, relays, blocks, keys, soft texts) is one line
// of at most kElementCommentLength characters; a rung comment may hold line breaks and at most
// kRungCommentLength characters. Characters are counted as the project file counts them: each
// character one, each line break (CR LF, stored in the model as CR LF) two. A box counts the
// same way, so that what a box accepts is what the file keeps.
//
// What a box may add: the characters its key filter accepts (element comments: all but "," and
// "&"; rung comments: the letters A to Z and a to z, the digits, the space, "." and line
// breaks). A character the filter refuses that the stored comment already holds (a comment
// from a file may hold anything the file can) stays, as often as the stored comment held it,
// so that editing a comment never loses what the user did not touch. Never kept: control
// characters, line breaks in an element comment, and characters a project file cannot hold
// (it holds one byte per character, code page 1252).
#pragma once

#include "model/text_lengths.h"

#include <string>
#include <string_view>

namespace lumora {

enum class CommentKind { Element, Rung };

// The longest comment of the kind, in characters as counted below.
int CommentLength(CommentKind kind);
// The characters of a comment (UTF-8): each character one, each line break (CR LF, or a lone
// CR or LF) two.
int CommentCharacters(std::string_view text);
// The key filter of the kind's boxes: whether a typed character is taken (Backspace and, for
// rung comments, Enter as CR included).
bool CommentKeyAccepted(CommentKind kind, char32_t ch);

// The comment to store for `text` (UTF-8) put into a box of the kind whose stored comment is
// `stored`: held to the rule above, line breaks of a rung comment as CR LF, at most
// CommentLength characters (never cut inside a line break).
std::string CleanComment(CommentKind kind, std::string_view text, std::string_view stored = {});
// Whether a box of the kind may hold `text` as it stands (the cleaner keeps it unchanged).
bool CommentAccepted(CommentKind kind, std::string_view text, std::string_view stored = {});
// A comment read from a file, cut to the kind's length (never inside a line break); its
// characters stay as the file has them. True when it was cut.
bool HoldCommentToLength(CommentKind kind, std::string& text);

}  // namespace lumora
