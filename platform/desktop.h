// Desktop services the program asks of its platform: help, mail, opening a document,
// starting a known program (always with an argument list, never a shell line), the beep,
// screen metrics and the clipboard. The entry point installs the Qt implementation; tests
// install a FakeDesktop that records the calls.
#pragma once

#include "platform/service_slot.h"

#include <string>
#include <vector>

namespace lumora {

// How composing a mail ended.
enum class MailResult { Handed, Cancelled, LogonFailed, Failed };

class DesktopService {
public:
    virtual ~DesktopService() = default;
    // Opens the help at a topic number (0: the default topic).
    virtual void ShowHelp(const std::string& helpFile, int topic) = 0;
    // Hands a new message with one attachment to the desktop's mail program.
    virtual MailResult ComposeMail(const std::string& subject, const std::string& body,
                                   const std::string& attachmentPath, const std::string& attachmentName) = 0;
    // Opens a document with the desktop's viewer; false when that failed.
    virtual bool OpenDocument(const std::string& path) = 0;
    // Starts a program with its arguments, without waiting; false when it could not start.
    virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) = 0;
    virtual void Beep() = 0;
    virtual int ScreenHeightPixels() = 0;
    virtual int ScreenWidthPixels() = 0;
    virtual int DpiX() = 0;
    virtual int DpiY() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    virtual std::string ClipboardText() = 0;
    virtual void ClearClipboard() = 0;
};

// A desktop that records what was asked; the screen is 1024 x 768 at 96 dpi unless a test sets it.
class FakeDesktop : public DesktopService {
public:
    struct Mail {
        std::string subject, body, attachmentPath, attachmentName;
    };
    void ShowHelp(const std::string& helpFile, int topic) override { helpCalls.push_back({helpFile, topic}); }
    MailResult ComposeMail(const std::string& subject, const std::string& body, const std::string& attachmentPath,
                           const std::string& attachmentName) override {
        mails.push_back({subject, body, attachmentPath, attachmentName});
        return mailResult;
    }
    bool OpenDocument(const std::string& path) override {
        opened.push_back(path);
        return openResult;
    }
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override {
        started.push_back({program, arguments});
        return startResult;
    }
    void Beep() override { ++beeps; }
    int ScreenHeightPixels() override { return screenHeight; }
    int ScreenWidthPixels() override { return screenWidth; }
    int DpiX() override { return dpiX; }
    int DpiY() override { return dpiY; }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    std::string ClipboardText() override { return clipboard; }
    void ClearClipboard() override { clipboard.clear(); }

    struct HelpCall {
        std::string file;
        int topic;
    };
    struct Start {
        std::string program;
        std::vector<std::string> arguments;
    };
    std::vector<HelpCall> helpCalls;
    std::vector<Mail> mails;
    std::vector<std::string> opened;
    std::vector<Start> started;
    int beeps = 0;
    MailResult mailResult = MailResult::Handed;
    bool openResult = true;
    bool startResult = true;
    int screenHeight = 768, screenWidth = 1024, dpiX = 96, dpiY = 96;
    std::string clipboard;
};

inline ServiceSlot<DesktopService, FakeDesktop> gDesktopSlot{"DesktopSlot"};
inline ServiceSlot<DesktopService, FakeDesktop>& DesktopSlot() { return gDesktopSlot; }

// Installs a service (nullptr: back to a quiet fake); returns the previous one.
inline DesktopService* SetDesktopService(DesktopService* service) { return DesktopSlot().Install(service); }

inline DesktopService& Desktop() { return *DesktopSlot().Get(); }

}  // namespace lumora
