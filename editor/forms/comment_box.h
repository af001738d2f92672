// The one validator of every comment box: the comment rule of the box's kind
// (model/comment_rule.h) judges each edit, typed, pasted or dropped, as the store will judge
// it. An edit the rule would change is refused whole, so that a box never shows what would not
// be stored, and a box counts its characters as the project file does (a line break two).
#pragma once

#include "model/comment_rule.h"

#include <QString>
#include <QValidator>

#include <functional>

class QLineEdit;

namespace lumora {

class CommentValidator : public QValidator {
    Q_OBJECT
public:
    // `stored` gives the comment the box edits as it is stored (the refused characters it holds
    // may stay in the box).
    CommentValidator(CommentKind kind, std::function<QString()> stored, QObject* parent);
    State validate(QString& input, int& pos) const override;
    // Whether the box may hold `text` (line breaks as "\n" or CR LF).
    bool Accepts(const QString& text) const;

private:
    CommentKind kind_;
    std::function<QString()> stored_;
};

// Holds a one-line box to the element comment rule: its length and the validator.
CommentValidator* HoldToElementCommentRule(QLineEdit* box, std::function<QString()> stored);

// The text of a multi-line box as the store holds it: each line break as CR LF.
QString StoredCommentText(QString boxText);

}  // namespace lumora
