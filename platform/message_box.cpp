/*
 * MsgBox and MsgBoxWithHelp build a request, fill in the default title and hand it to the service
 * in the slot. Test responders stack: each remembers the service it replaced and puts it back, so
 * they must be destroyed in the reverse order of their creation. The help file's path is kept
 * beside the slot and is not part of a request.
 */
#include "platform/message_box.h"

#include "platform/service_slot.h"

#include <cstdio>
#include <utility>

namespace lumora {
namespace {
// MessageHelpFile gives out a reference to this string, so a later SetMessageHelpFile also changes
// what an earlier caller sees through it.
std::string gHelpFile;
}

void SetMessageHelpFile(std::string path) { gHelpFile = std::move(path); }
const std::string& MessageHelpFile() { return gHelpFile; }

MsgAnswer FirstAnswer(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
        case MsgButtons::OkCancel:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            return MsgAnswer::Yes;
        case MsgButtons::RetryCancel:
            return MsgAnswer::Retry;
        case MsgButtons::AbortRetryIgnore:
            return MsgAnswer::Abort;
    }
    // Reached only by a value outside the enumeration; with no default case above, a compiler can
    // warn of a button set that was left out.
    return MsgAnswer::Ok;
}

namespace {
// Without windows (a tool, a test of a core library) a box goes to standard error and takes
// its first answer.
class StandardErrorMessages final : public MessageService {
public:
    MsgAnswer Show(const MessageRequest& request) override {
        std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
        return FirstAnswer(request.buttons);
    }
};

ServiceSlot<MessageService, StandardErrorMessages> gMessageSlot{"MessageSlot"};

MsgAnswer ShowRequest(const MessageRequest& request) { return gMessageSlot.Get()->Show(request); }

std::string TitleOrDefault(std::string_view title) {
    return title.empty() ? std::string(kApplicationTitle) : std::string(title);
}
}  // namespace

MsgAnswer MsgBox(std::string_view text, MsgButtons buttons, MsgIcon icon, std::string_view title, int defaultButton) {
    return ShowRequest({std::string(text), buttons, icon, TitleOrDefault(title), defaultButton});
}

MsgAnswer MsgBoxWithHelp(std::string_view text, MsgButtons buttons, MsgIcon icon, std::string_view title,
                         HelpTopic helpTopic) {
    return ShowRequest({std::string(text), buttons, icon, TitleOrDefault(title), 1, TopicNumber(helpTopic)});
}

void ShowUnexpectedError(const std::exception& error) {
    MsgBox(error.what(), MsgButtons::Ok, MsgIcon::Critical, kApplicationTitle);
}

MessageService* SetMessageService(MessageService* service) { return gMessageSlot.Install(service); }

MessageService* CurrentMessageService() { return gMessageSlot.Get(); }

TestResponder::TestResponder() : previous_(SetMessageService(this)) {}

TestResponder::~TestResponder() { SetMessageService(previous_); }

MsgAnswer TestResponder::Show(const MessageRequest& request) {
    shown_.push_back(request);
    // Scripted answers are used up one per box, whatever buttons it has: after a single
    // Answer(MsgAnswer::No), the first YesNo box gets No and the second gets Yes.
    if (answers_.empty()) return FirstAnswer(request.buttons);
    MsgAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

// An empty fragment is found in any text, so it tells only whether a box was shown.
bool TestResponder::anyContains(std::string_view fragment) const {
    for (const auto& r : shown_)
        if (r.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace lumora
