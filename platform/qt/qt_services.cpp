/*
 * Translates the program's toolkit-neutral requests into Qt calls and turns the outcomes back into
 * its own enums, strings and numbers. Text crosses that border as UTF-8, through ToQ on the way in
 * and FromQ on the way out. Message boxes and file dialogs both take their parent from
 * DialogOwner, which falls back on the shared gOwner when no visible modal or active window is
 * found. A Help click in a message box goes through Desktop() to the help pages, then the same box
 * is shown again.
 */
#include "platform/qt/qt_services.h"

#include "platform/qt/help_window.h"

#include "platform/folders.h"
#include "strings/string_table.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace lumora {
namespace {

// Does not own the window. QPointer turns null by itself when the widget is destroyed, so
// DialogOwner never hands out a dangling parent from here.
QPointer<QWidget> gOwner;

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QMessageBox::StandardButton button;
    MsgAnswer answer;
};

// The order of each set matters: the request's default button is a position in it. The result is
// never empty, which the clamp and the front() in Show rely on; a value outside the enum gets a
// lone Ok.
std::vector<ButtonSet> ButtonsOf(MsgButtons buttons) {
    using B = QMessageBox;
    switch (buttons) {
        case MsgButtons::Ok:
            return {{B::Ok, MsgAnswer::Ok}};
        case MsgButtons::OkCancel:
            return {{B::Ok, MsgAnswer::Ok}, {B::Cancel, MsgAnswer::Cancel}};
        case MsgButtons::YesNo:
            return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}};
        case MsgButtons::YesNoCancel:
            return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}, {B::Cancel, MsgAnswer::Cancel}};
        case MsgButtons::RetryCancel:
            return {{B::Retry, MsgAnswer::Retry}, {B::Cancel, MsgAnswer::Cancel}};
        case MsgButtons::AbortRetryIgnore:
            return {{B::Abort, MsgAnswer::Abort}, {B::Retry, MsgAnswer::Retry}, {B::Ignore, MsgAnswer::Ignore}};
    }
    return {{B::Ok, MsgAnswer::Ok}};
}

}  // namespace

void SetDialogOwner(QWidget* owner) { gOwner = owner; }
QWidget* DialogOwner() {
    // A box or dialog belongs to the window that shows it: the modal dialog in front, else the
    // active window, so that raising it never raises another window over the one it serves.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    // Qt can still name a window as active while it is hidden; such a window is passed over here
    // in favour of the registered owner.
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    if (gOwner) return gOwner;
    // Last resort when no owner is registered or it has been destroyed: a hidden active window, or
    // null, which gives a dialog without a parent.
    return QApplication::activeWindow();
}

MsgAnswer QtMessageService::Show(const MessageRequest& request) {
    QMessageBox box(ToQtIcon(request.icon), ToQ(request.title), ToQ(request.text), QMessageBox::NoButton,
                    DialogOwner());
    const auto set = ButtonsOf(request.buttons);
    QMessageBox::StandardButtons all;
    for (const auto& b : set) all |= b.button;
    // Help joins the buttons shown but not the set, so it can be neither the default button nor an
    // answer to the caller. A topic of 0 or less shows no Help button.
    if (request.helpTopic > 0) all |= QMessageBox::Help;
    box.setStandardButtons(all);
    // The default button counts from 1 and is forced into the set. With YesNoCancel, 2 gives index
    // 1 (No), 0 gives index 0 (Yes) and 5 gives index 2 (Cancel).
    const int index = std::clamp(request.defaultButton, 1, static_cast<int>(set.size())) - 1;
    box.setDefaultButton(set[index].button);
    int result = box.exec();
    // Help opens the topic and the box stays for its answer.
    while (request.helpTopic > 0 && result == QMessageBox::Help) {
        Desktop().ShowHelp(MessageHelpFile(), request.helpTopic);
        result = box.exec();
    }
    for (const auto& b : set)
        if (result == b.button) return b.answer;
    // Closed by its close box: the cancelling answer of the set, else the first.
    for (const auto& b : set)
        if (b.answer == MsgAnswer::Cancel || b.answer == MsgAnswer::No) return b.answer;
    // Reached for the sets with neither Cancel nor No: Ok answers Ok, and AbortRetryIgnore answers
    // Abort.
    return set.front().answer;
}

// The text alternates descriptions and patterns. "Logs|*.log;*.txt" becomes "Logs (*.log *.txt)",
// because Qt reads the patterns from the parentheses. A description that already has a parenthesis
// is kept as it stands.
QStringList QtFileDialogService::NameFilters(const std::string& filter) {
    const QStringList parts = ToQ(filter).split('|');
    QStringList filters;
    // Steps by whole pairs: a last description without a pattern is dropped, and an empty filter,
    // which splits into one empty part, yields no filters.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed().replace(';', ' ');
        filters << (description.contains('(') ? description : description + " (" + pattern + ")");
    }
    return filters;
}

FileDialogResult QtFileDialogService::Show(const FileDialogRequest& request) {
    QFileDialog dialog(DialogOwner(), ToQ(request.title));
    dialog.setNameFilters(NameFilters(request.filter));
    dialog.setDefaultSuffix(ToQ(request.defaultExtension));
    if (request.kind == FileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile lets the user type the name of a file that does not exist, so the caller must be
        // ready for such a path.
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting unless told otherwise, so only the request without a prompt
        // needs an option.
        if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    }
    if (!request.initialName.empty()) dialog.selectFile(ToQ(request.initialName));
    // Cancelling gives a default-constructed result, with no path taken from the dialog.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString path = dialog.selectedFiles().first();
    // The caller gets the full path and the bare name: "/data/run.lx4" comes with "run.lx4".
    return {true, FromQ(path), FromQ(QFileInfo(path).fileName())};
}

std::string QtSettingsService::Get(const std::string& app, const std::string& section, const std::string& key,
                                   const std::string& fallback) {
    QSettings settings(organisation_, ToQ(app));
    const QVariant value = settings.value(ToQ(section) + "/" + ToQ(key));
    // The fallback stands in for an absent key only; a value stored as empty text comes back
    // empty.
    return value.isValid() ? FromQ(value.toString()) : fallback;
}

void QtSettingsService::Save(const std::string& app, const std::string& section, const std::string& key,
                             const std::string& value) {
    QSettings settings(organisation_, ToQ(app));
    settings.setValue(ToQ(section) + "/" + ToQ(key), ToQ(value));
}

void QtDesktopService::ShowHelp(const std::string& helpFile, int topic) {
    // An empty folder means that no pages were found for this help file. The box then names the
    // file and the topic, as in "(file, topic 12)"; a negative topic is left out of the text.
    if (HelpPages::FolderFor(helpFile).isEmpty()) {
        MsgBox(HelpBoxText("The help pages are not installed on this computer.",
                           "As páginas de ajuda não estão instaladas neste computador.",
                           "Las páginas de ayuda no están instaladas en este equipo.") +
                   "\r\n(" + helpFile +
                   (topic < 0 ? std::string()
                              : ", " + HelpBoxText("topic", "tópico", "tema") + " " + std::to_string(topic)) +
                   ")",
               MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    frmHelp::ShowTopic(helpFile, topic);
}

MailResult QtDesktopService::ComposeMail(const std::string& subject, const std::string& body,
                                         const std::string& attachmentPath, const std::string&) {
    const QString tool = QStandardPaths::findExecutable("xdg-email");
    if (tool.isEmpty()) return MailResult::Failed;  // no desktop mail tool installed
    // Arguments as a list: no shell reads them.
    const QStringList arguments{"--utf8",  "--subject", ToQ(subject),       "--body",
                                ToQ(body), "--attach",  ToQ(attachmentPath)};
    QProcess process;
    process.start(tool, arguments);
    // Starting can fail even though the tool was found; it gets up to 5 seconds.
    if (!process.waitForStarted(5000)) return MailResult::Failed;
    while (!process.waitForFinished(100)) QCoreApplication::processEvents();
    // Must come before the exit code is read, since the code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit) return MailResult::Failed;
    switch (process.exitCode()) {
        case 0:
            // Handed says that the tool ended with code 0, not that the user sent the mail.
            return MailResult::Handed;
        default:
            return MailResult::Failed;
    }
}

bool QtDesktopService::OpenDocument(const std::string& path) {
    if (!QFileInfo::exists(ToQ(path))) return false;
    // Built as a local file so that characters such as # or % in a name are not read as URL
    // syntax. True means the desktop accepted the request, not that the document was shown.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(path)));
}

bool QtDesktopService::StartProgram(const std::string& program, const std::vector<std::string>& arguments) {
    QStringList list;
    for (const auto& a : arguments) list << ToQ(a);
    // The program runs on independently of this one, and the result tells only whether it started.
    // Each list entry arrives as one argument, so spaces need no quoting.
    return QProcess::startDetached(ToQ(program), list);
}

void QtDesktopService::Beep() { QApplication::beep(); }

int QtDesktopService::ScreenHeightPixels() {
    // The screen's own pixels: where the platform scales the program's windows (a high-density
    // screen at 150 % or 200 %), it scales their fonts with them, so the layout must not shrink
    // a second time for the smaller logical screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    // Qt reports the height in logical units: 720 at a ratio of 1.5 gives 1080. Rounding absorbs
    // fractional ratios, and 768 stands in when there is no screen.
    return screen ? qRound(screen->geometry().height() * screen->devicePixelRatio()) : 768;
}
int QtDesktopService::ScreenWidthPixels() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}
int QtDesktopService::DpiX() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // Logical DPI is the value Qt sizes fonts by, not the panel's physical density; 96 stands in
    // without a screen.
    return screen ? qRound(screen->logicalDotsPerInchX()) : 96;
}
int QtDesktopService::DpiY() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInchY()) : 96;
}

void QtDesktopService::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQ(text)); }
std::string QtDesktopService::ClipboardText() { return FromQ(QGuiApplication::clipboard()->text()); }
void QtDesktopService::ClearClipboard() { QGuiApplication::clipboard()->clear(); }

void InstallQtServices() {
    // Static because the setters receive plain addresses that must outlive this call. A repeated
    // call registers the same objects again instead of building new ones.
    static QtMessageService messages;
    static QtFileDialogService dialogs;
    // The length is passed explicitly, so the name need not end in a null character.
    static QtSettingsService settings(QString::fromUtf8(kMakerName.data(), static_cast<int>(kMakerName.size())));
    static QtDesktopService desktop;
    SetMessageService(&messages);
    SetFileDialogService(&dialogs);
    SetSettingsService(&settings);
    SetDesktopService(&desktop);
}

}  // namespace lumora
