// The message-box service. Core code and windows show every box through MsgBox; the
// entry point installs the Qt implementation and tests install a TestResponder.
#pragma once

#include "editions/help_topics.h"

#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    std::string text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    std::string title;      // empty: the application title
    int defaultButton = 1;  // 1-based position of the default button
    int helpTopic = 0;      // above 0: the box also has a Help button that opens this help topic
};

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgAnswer Show(const MessageRequest& request) = 0;
};

// The title a box gets when its caller names none.
inline constexpr std::string_view kApplicationTitle = "Lumora";

// Shows a box through the installed service and gives the user's answer. Without a service
// (a tool run without windows) the text goes to standard error and the first button's answer is given.
MsgAnswer MsgBox(std::string_view text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None,
                 std::string_view title = {}, int defaultButton = 1);

// The same box with a Help button that opens the program's help file at `helpTopic`; the box
// stays until one of its other buttons answers.
MsgAnswer MsgBoxWithHelp(std::string_view text, MsgButtons buttons, MsgIcon icon, std::string_view title,
                         HelpTopic helpTopic);

// An unexpected error caught where a window's handler or a procedure starts: a critical box
// with the error's text, OK, and the program's title.
void ShowUnexpectedError(const std::exception& error);

// The help file that a box's Help button opens; start-up sets it.
void SetMessageHelpFile(std::string path);
const std::string& MessageHelpFile();

// Installs a service; returns the previous one. nullptr removes it.
MessageService* SetMessageService(MessageService* service);
MessageService* CurrentMessageService();

// The first (affirmative) answer of a button set: what a box answers when nobody is asked.
MsgAnswer FirstAnswer(MsgButtons buttons);

// A responder for tests: records every box and answers from a script; when the script is
// empty it gives the first button's answer. Installs itself for its lifetime.
class TestResponder : public MessageService {
public:
    TestResponder();
    ~TestResponder() override;
    TestResponder(const TestResponder&) = delete;
    TestResponder& operator=(const TestResponder&) = delete;

    MsgAnswer Show(const MessageRequest& request) override;

    void Answer(MsgAnswer answer) { answers_.push_back(answer); }
    const std::vector<MessageRequest>& shown() const { return shown_; }
    // Text of the last box shown, empty when none was.
    std::string lastText() const { return shown_.empty() ? std::string() : shown_.back().text; }
    bool anyContains(std::string_view fragment) const;
    void clear() {
        shown_.clear();
        answers_.clear();
    }

private:
    MessageService* previous_;
    std::vector<MessageRequest> shown_;
    std::deque<MsgAnswer> answers_;
};

}  // namespace lumora
