// The program's help: HTML pages in the folder "help" shipped beside the programs, shown in a
// help window of the program's own, so that help works on a machine without a browser.
//
// A help topic (editions/help_topics.h) is set on a window, a control or a menu item with
// SetHelpTopic; F1 asks for the topic of the focused control's window or of the open menu's
// item. Its section is the element with id="topic-N" in one of the pages; topic 0 is the
// contents page index.html.
#pragma once

#include "editions/help_topics.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <set>
#include <string>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace lumora {

// The texts of the help's own boxes, chosen by the language at the moment the box shows: 900
// Portuguese, 2700 Spanish, any other English.
std::string HelpBoxText(const char* english, const char* portuguese, const char* spanish);

// The help topic of a window, a control or a menu item (a QAction): F1 there opens its section.
void SetHelpTopic(QObject* object, HelpTopic topic);

// The one F1 of the program, in every window and menu: it opens the help at the topic of the
// widget that has the keys (HelpTopicOf); a window without one says that the help has no page
// for it. F1 in the help window shows the contents; a window that sets the property
// HelpKeyIsOwn takes F1 as an ordinary key. Installed once on the application; later calls do
// nothing.
void InstallHelpKey();

// The topic F1 opens for a widget: in an open menu the topic of its active item or of the menu;
// else the nearest topic from the widget up to its window, and for a menu, a message box or a
// file or print dialog on up the window that showed it; -1 when the window sets none (the help
// has no page for it).
int HelpTopicOf(const QWidget* widget);

// The help pages of one folder and the topics they hold.
class HelpPages {
public:
    // Reads the topics of every page in `folder` (no folder: no pages).
    explicit HelpPages(const QString& folder);

    // The folder of the help pages for a program whose help file is `helpFile`: "help" beside
    // it, else "help" in the folder the program was installed in; empty when neither has the
    // contents page.
    static QString FolderFor(const std::string& helpFile);

    bool present() const { return !folder_.isEmpty(); }
    const QString& folder() const { return folder_; }
    // The page and section of a topic (0: the contents page); empty when no page holds it.
    QUrl UrlOf(int topic) const;
    // The pages, contents first, each with its title.
    struct Page {
        QString file;
        QString title;
    };
    const QList<Page>& Pages() const { return pages_; }
    // The pages whose text holds every word of `words` (case-insensitive), in page order.
    QList<Page> Search(const QString& words) const;

private:
    QString folder_;
    QList<Page> pages_;
    QHash<QString, QString> text_;  // file -> its text without markup
    QHash<int, QString> topics_;    // topic -> file
};

// The help window: the page with back, forward, the contents and a search over the pages.
class frmHelp : public QWidget {
    Q_OBJECT
public:
    explicit frmHelp(const QString& folder, QWidget* parent = nullptr);

    // Shows a topic: in the window that is open (a new one over a modal window, so that it
    // takes input while that window is up). A topic that no page holds is reported once in a
    // run and the contents are shown instead (a topic below 0: the window has none); pages
    // that are not installed are reported.
    static void ShowTopic(const std::string& helpFile, int topic);
    // The window ShowTopic used last, or nullptr.
    static frmHelp* Current();
    // Forgets the topics already reported missing (tests).
    static void ForgetReportedTopics();

    void Open(const QUrl& url);
    QTextBrowser* browser() const { return txtPage; }
    const HelpPages& pages() const { return pages_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PadPageEnd();
    void KeepTopicAtTop();
    void RunSearch();
    void ShowContentsList();
    // The list's current row is the page `shown` (none when the list does not hold it).
    void MarkShownPage(const QUrl& shown);

    HelpPages pages_;
    QToolButton* cmdBack = nullptr;
    QToolButton* cmdForward = nullptr;
    QToolButton* cmdContents = nullptr;
    QLineEdit* txtSearch = nullptr;
    QListWidget* lstPages = nullptr;
    QTextBrowser* txtPage = nullptr;
    QString lastSearch_;
    QString topicAnchor_;  // the section of the topic shown, kept at the top until the user scrolls
    bool keepingTopic_ = false;
};

}  // namespace lumora
