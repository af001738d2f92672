// The file-dialog service: the Open and Save dialogs of the program. Core code and windows
// ask through ShowFileDialog; the entry point installs the Qt implementation and tests
// install a TestFileDialogResponder that records every request and answers from a script.
#pragma once

#include "platform/service_slot.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace lumora {

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    // Filter in the program's own form: pairs of "description|pattern" joined by "|",
    // e.g. "lx4 (*.lx4)|*.lx4|lx3 (*.lx3)|*.lx3".
    std::string filter;
    std::string defaultExtension;  // without the dot; added to a typed name that has none
    std::string initialName;       // the file-name field
    std::string title;             // empty: the system's title
    bool fileMustExist = false;    // Open: the file and its folder must exist
    bool overwritePrompt = false;  // Save: ask before an existing file is replaced
};

struct FileDialogResult {
    bool accepted = false;  // false: the user cancelled
    std::string path;       // full path of the chosen file
    std::string fileTitle;  // the file name without its folder
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual FileDialogResult Show(const FileDialogRequest& request) = 0;
};

// Without windows (a tool run without them) a dialog counts as cancelled.
class CancelledFileDialogs final : public FileDialogService {
public:
    FileDialogResult Show(const FileDialogRequest&) override { return {}; }
};

inline ServiceSlot<FileDialogService, CancelledFileDialogs> gFileDialogSlot{"FileDialogSlot"};
inline ServiceSlot<FileDialogService, CancelledFileDialogs>& FileDialogSlot() { return gFileDialogSlot; }

inline FileDialogService* SetFileDialogService(FileDialogService* service) { return FileDialogSlot().Install(service); }

// The file name behind the last "/" (or "\") of a path.
inline std::string FileTitleOf(std::string_view path) {
    const auto cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

// Shows a dialog through the installed service; without one (a tool run without windows)
// the dialog counts as cancelled.
inline FileDialogResult ShowFileDialog(const FileDialogRequest& request) {
    return FileDialogSlot().Get()->Show(request);
}

// A responder for tests: records every request; each Choose() answers one dialog with that
// path, each Cancel() cancels one; with an empty script a dialog is cancelled.
class TestFileDialogResponder : public FileDialogService {
public:
    TestFileDialogResponder() : previous_(SetFileDialogService(this)) {}
    ~TestFileDialogResponder() override { SetFileDialogService(previous_); }
    TestFileDialogResponder(const TestFileDialogResponder&) = delete;
    TestFileDialogResponder& operator=(const TestFileDialogResponder&) = delete;

    FileDialogResult Show(const FileDialogRequest& request) override {
        requests_.push_back(request);
        if (script_.empty()) return {};
        FileDialogResult answer = script_.front();
        script_.pop_front();
        return answer;
    }

    void Choose(const std::string& path) { script_.push_back({true, path, FileTitleOf(path)}); }
    void Cancel() { script_.push_back({}); }
    const std::vector<FileDialogRequest>& requests() const { return requests_; }
    void clear() {
        requests_.clear();
        script_.clear();
    }

private:
    FileDialogService* previous_;
    std::vector<FileDialogRequest> requests_;
    std::deque<FileDialogResult> script_;
};

}  // namespace lumora
