/*
 * Judges each edit of a comment box by bringing its line breaks to CR LF and passing it, with the
 * comment now stored, to the shared comment rule.
 */
#include "editor/forms/comment_box.h"

#include <QLineEdit>

namespace lumora {

CommentValidator::CommentValidator(CommentKind kind, std::function<QString()> stored, QObject* parent)
    : QValidator(parent), kind_(kind), stored_(std::move(stored)) {}

QValidator::State CommentValidator::validate(QString& input, int&) const {
    return Accepts(input) ? Acceptable : Invalid;
}

bool CommentValidator::Accepts(const QString& text) const {
    const std::string stored = stored_ ? stored_().toStdString() : std::string();
    return CommentAccepted(kind_, StoredCommentText(text).toStdString(), stored);
}

CommentValidator* HoldToElementCommentRule(QLineEdit* box, std::function<QString()> stored) {
    // Element comments hold no line break, so the box's own count is the rule's count.
    box->setMaxLength(CommentLength(CommentKind::Element));
    auto* validator = new CommentValidator(CommentKind::Element, std::move(stored), box);
    box->setValidator(validator);
    return validator;
}

QString StoredCommentText(QString boxText) {
    // CR LF shrinks to LF before lone CRs are turned; otherwise "a\r\nb" would become "a\n\nb" and
    // be stored with two line breaks instead of one.
    boxText.replace("\r\n", "\n");
    boxText.replace('\r', '\n');
    boxText.replace("\n", "\r\n");
    return boxText;
}

}  // namespace lumora
