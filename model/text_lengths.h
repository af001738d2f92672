// The longest texts the program's boxes hold, in characters (a line break counts two, CR LF):
// an element comment, a rung comment, and each project text in the print footer's boxes (0 for
// the project texts that are only stored). The comment rule (model/comment_rule.h) holds every
// comment box, every stored comment and the comments a project file brings to these lengths.
#pragma once

namespace lumora {

inline constexpr int kElementCommentLength = 50;
inline constexpr int kRungCommentLength = 600;
inline constexpr int kProjectTextLengths[9] = {44, 44, 44, 44, 10, 44, 0, 0, 0};

}  // namespace lumora
