// The Qt implementations of the platform services: message boxes, file dialogs, settings,
// help, mail, documents, programs, screen metrics and clipboard. InstallQtServices installs
// them all at once; the entry point calls it after the QApplication exists.
#pragma once

#include "platform/desktop.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/settings.h"

#include <QString>

class QWidget;

namespace lumora {

class QtMessageService : public MessageService {
public:
    MsgAnswer Show(const MessageRequest& request) override;
};

class QtFileDialogService : public FileDialogService {
public:
    FileDialogResult Show(const FileDialogRequest& request) override;
    // The Qt name filters of a filter in the program's form ("lx4 (*.lx4)|*.lx4|...").
    static QStringList NameFilters(const std::string& filter);
};

// QSettings under the maker's name: application app, group section, key key.
class QtSettingsService : public SettingsService {
public:
    explicit QtSettingsService(QString organisation) : organisation_(std::move(organisation)) {}
    std::string Get(const std::string& app, const std::string& section, const std::string& key,
                    const std::string& fallback) override;
    void Save(const std::string& app, const std::string& section, const std::string& key,
              const std::string& value) override;

private:
    QString organisation_;
};

class QtDesktopService : public DesktopService {
public:
    void ShowHelp(const std::string& helpFile, int topic) override;
    MailResult ComposeMail(const std::string& subject, const std::string& body, const std::string& attachmentPath,
                           const std::string& attachmentName) override;
    bool OpenDocument(const std::string& path) override;
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
    void Beep() override;
    int ScreenHeightPixels() override;
    int ScreenWidthPixels() override;
    int DpiX() override;
    int DpiY() override;
    void SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    void ClearClipboard() override;
};

// The window that dialogs and boxes are owned by: the modal dialog in front, else the active
// window, else the main window once it exists.
void SetDialogOwner(QWidget* owner);
QWidget* DialogOwner();

// Installs the Qt services above (settings under "Kezmor"); safe to call more than once.
void InstallQtServices();

inline QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }
inline std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

}  // namespace lumora
