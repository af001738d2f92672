/*
 * Reads a folder of HTML pages into titles, searchable text and a map from topic to file, and
 * shows them in a window with a page list, a search and a history. An application-wide filter
 * catches F1 and climbs from the widget to a topic number; ShowTopic turns such a number into a
 * page address, with the contents page as fallback. Page changes come back through the browser's
 * sourceChanged signal, which moves the list selection and sets topicAnchor_. That anchor holds a
 * section at the top through each new layout until the user scrolls.
 */
#include "platform/qt/help_window.h"

#include "platform/folders.h"
#include "platform/message_box.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/window_frames.h"
#include "strings/string_table.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace lumora {
namespace {

constexpr const char* kContentsPage = "index.html";

// Scripts and styles go first, contents included, because removing only their tags would leave
// code in the searchable text. Each remaining tag becomes a space so that neighbouring words stay
// apart: two table cells holding a and b give "a b". QTextDocument then decodes the entities and
// simplified() folds the whitespace.
QString PlainText(const QString& html) {
    QString text = html;
    text.remove(QRegularExpression("<(script|style)[^>]*>.*?</\\1>", QRegularExpression::DotMatchesEverythingOption |
                                                                         QRegularExpression::CaseInsensitiveOption));
    text.replace(QRegularExpression("<[^>]*>"), " ");
    QTextDocument entities;
    entities.setHtml(text);
    return entities.toPlainText().simplified();
}

QString TitleOf(const QString& html, const QString& file) {
    const auto m = QRegularExpression("<title>(.*?)</title>", QRegularExpression::DotMatchesEverythingOption |
                                                                  QRegularExpression::CaseInsensitiveOption)
                       .match(html);
    // An empty title element still matches and gives an empty title; only a page without one falls
    // back to its file name.
    return m.hasMatch() ? PlainText(m.captured(1)) : file;
}

// The pages in the order the contents page lists them (the links of its list items, each page
// where it is first named), the contents first; pages it does not list follow by name.
QStringList ContentsOrder(const QDir& dir, const QStringList& byName) {
    // The contents page leads even when it cannot be opened; the other pages then simply follow by
    // name.
    QStringList order{kContentsPage};
    QFile contents(dir.filePath(kContentsPage));
    if (contents.open(QIODevice::ReadOnly)) {
        const QString html = QString::fromUtf8(contents.readAll());
        // The lookahead ends an item where the next one starts or its list closes, so items need
        // no closing tag, and the links of a nested item belong to that item's own match.
        static const QRegularExpression item(
            "<li\\b.*?(?=<li\\b|</ul>|</ol>)",
            QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
        // The capture stops at a quote or a #, so a link to usage.html#setup counts as usage.html,
        // and a link within the page itself does not match.
        static const QRegularExpression link("<a\\s[^>]*href=\"([^\"#]+)", QRegularExpression::CaseInsensitiveOption);
        for (auto items = item.globalMatch(html); items.hasNext();) {
            const QString text = items.next().captured(0);
            for (auto links = link.globalMatch(text); links.hasNext();) {
                const QString file = links.next().captured(1);
                // Only files found in the folder pass, which drops web addresses and links to
                // absent pages.
                if (byName.contains(file) && !order.contains(file)) order << file;
            }
        }
    }
    for (const QString& file : byName)
        if (!order.contains(file)) order << file;
    return order;
}

// Holds topic numbers, with -1 as one entry shared by all windows that have no topic.
std::set<int>& ReportedTopics() {
    static std::set<int> reported;
    return reported;
}

// A help window deletes itself on closing; the QPointer then turns null, so Current() returns
// nullptr instead of a dangling pointer.
QPointer<frmHelp>& CurrentWindow() {
    static QPointer<frmHelp> current;
    return current;
}

// Kept apart from CurrentWindow so that help opened over a modal window does not displace the
// window without a parent.
QPointer<frmHelp>& MainHelpWindow() {
    static QPointer<frmHelp> window;
    return window;
}

// A window of the program's own, as opposed to one of the toolkit's (a message box, a file or
// print dialog) that stands for the window that showed it.
bool OwnWindow(const QWidget* window) { return QByteArray(window->metaObject()->className()).startsWith("lumora::"); }

constexpr const char* kTopicProperty = "HelpContextID";

}  // namespace

void SetHelpTopic(QObject* object, HelpTopic topic) {
    if (object) object->setProperty(kTopicProperty, TopicNumber(topic));
}

int HelpTopicOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // The highlighted item wins over its menu. An item without a topic falls through to the
        // menu's own topic and then to the menu's parents.
        if (const auto* menu = qobject_cast<const QMenu*>(w)) {
            const QAction* item = menu->activeAction();
            if (item && item->property(kTopicProperty).isValid()) return item->property(kTopicProperty).toInt();
        }
        const QVariant topic = w->property(kTopicProperty);
        if (topic.isValid()) return topic.toInt();
        // One of the program's own windows ends the climb even when it has no topic, so a dialog
        // does not take on the topic of its owner.
        if (w->isWindow() && OwnWindow(w)) break;
    }
    return -1;
}

namespace {

// Installed on the application, it sees events before their receivers do, and returning true keeps
// an event from them.
class HelpKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key opens the help once, and F1 with Shift, Ctrl or Alt stays available to the
        // window.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Key events also pass through the native window object, which is not a QWidget; the
        // filter acts when the event reaches the widget.
        if (!widget) return false;
        QWidget* window = widget->window();
        if (window->property("HelpKeyIsOwn").toBool()) return false;
        // The key is the help's, not a shortcut of a window (which a tool window of the main
        // window would otherwise share).
        if (event->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which
            // returns through this filter and opens the help below.
            event->accept();
            return true;
        }
        // In the help window F1 shows the contents.
        if (auto* help = qobject_cast<frmHelp*>(window)) {
            help->Open(help->pages().UrlOf(0));
            return true;
        }
        Desktop().ShowHelp(MessageHelpFile(), HelpTopicOf(widget));
        return true;
    }
};

}  // namespace

void InstallHelpKey() {
    static HelpKeyFilter* filter = nullptr;
    // Without an application object nothing is installed and the pointer stays null, so a later
    // call can still do the work.
    if (filter || !qApp) return;
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

std::string HelpBoxText(const char* english, const char* portuguese, const char* spanish) {
    if (gintLanguageBase == kLanguagePortuguese) return portuguese;
    if (gintLanguageBase == kLanguageSpanish) return spanish;
    return english;
}

HelpPages::HelpPages(const QString& folder) {
    // Leaving folder_ empty is what makes present() false; UrlOf then gives empty addresses and
    // the page list stays empty.
    if (folder.isEmpty() || !QFileInfo::exists(QDir(folder).filePath(kContentsPage))) return;
    folder_ = folder;
    const QDir dir(folder);
    QStringList files = ContentsOrder(dir, dir.entryList({"*.html"}, QDir::Files, QDir::Name));
    static const QRegularExpression anchor("id=\"topic-([0-9]+)\"");
    for (const QString& file : files) {
        QFile f(dir.filePath(file));
        // A page that cannot be read is left out of the list, the search and the topics alike.
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString html = QString::fromUtf8(f.readAll());
        pages_.push_back({file, TitleOf(html, file)});
        text_.insert(file, PlainText(html));
        for (auto it = anchor.globalMatch(html); it.hasNext();) {
            const int topic = it.next().captured(1).toInt();
            // When two pages carry the same topic, the one earlier in contents order keeps it.
            if (!topics_.contains(topic)) topics_.insert(topic, file);
        }
    }
}

QString HelpPages::FolderFor(const std::string& helpFile) {
    QStringList candidates;
    // Only the folder of the help file counts, so /opt/app/main.hlp gives /opt/app/help whether or
    // not that file exists.
    if (!helpFile.empty()) candidates << QFileInfo(ToQ(helpFile)).absoluteDir().filePath("help");
    if (!gstrInstallFolder.empty()) candidates << QDir(ToQ(gstrInstallFolder)).filePath("help");
    for (const QString& folder : candidates)
        if (QFileInfo::exists(QDir(folder).filePath(kContentsPage))) return folder;
    return {};
}

QUrl HelpPages::UrlOf(int topic) const {
    if (!present()) return {};
    // Negative numbers also lead to the contents here, so a caller that must tell "no topic" from
    // "contents" has to test for them first, as ShowTopic does.
    if (topic <= 0) return QUrl::fromLocalFile(QDir(folder_).filePath(kContentsPage));
    const auto it = topics_.find(topic);
    if (it == topics_.end()) return {};
    QUrl url = QUrl::fromLocalFile(QDir(folder_).filePath(it.value()));
    // The fragment repeats the id that the constructor looked for: topic 12 in usage.html becomes
    // usage.html#topic-12.
    url.setFragment("topic-" + QString::number(topic));
    return url;
}

QList<HelpPages::Page> HelpPages::Search(const QString& words) const {
    const QStringList wanted = words.simplified().split(' ', Qt::SkipEmptyParts);
    QList<Page> found;
    // Without this return a blank query would match every page, because all_of is true for an
    // empty list.
    if (wanted.isEmpty()) return found;
    for (const Page& page : pages_) {
        const QString& text = text_.value(page.file);
        // Words match as parts of longer ones and in any order: "set print" finds a page holding
        // "Printing" and "settings".
        const bool all = std::all_of(wanted.begin(), wanted.end(),
                                     [&](const QString& w) { return text.contains(w, Qt::CaseInsensitive); });
        if (all) found.push_back(page);
    }
    return found;
}

// Qt::Window makes this a separate window even with a parent, which still owns it and takes it
// down with itself.
frmHelp::frmHelp(const QString& folder, QWidget* parent) : QWidget(parent, Qt::Window), pages_(folder) {
    setObjectName("frmHelp");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Lumora Help");

    auto* bar = new QHBoxLayout;
    auto button = [&](QToolButton*& b, const char* name, const QString& text, const QString& tip) {
        b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    };
    button(cmdBack, "cmdBack", "< Back", "The page shown before");
    button(cmdForward, "cmdForward", "Forward >", "The page shown after");
    button(cmdContents, "cmdContents", "Contents", "The contents of the help");
    bar->addSpacing(12);
    auto* searchLabel = new QLabel("Search:", this);
    bar->addWidget(searchLabel);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName("txtSearch");
    txtSearch->setPlaceholderText("Words to find in the pages");
    txtSearch->setClearButtonEnabled(true);
    searchLabel->setBuddy(txtSearch);
    bar->addWidget(txtSearch, 1);

    lstPages = new QListWidget(this);
    lstPages->setObjectName("lstPages");
    txtPage = new QTextBrowser(this);
    txtPage->setObjectName("txtPage");
    txtPage->setOpenExternalLinks(true);
    // Relative references in a page, such as images, are looked up in the help folder.
    txtPage->setSearchPaths({pages_.folder()});

    auto* split = new QSplitter(this);
    split->addWidget(lstPages);
    split->addWidget(txtPage);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 680});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(cmdBack, &QToolButton::clicked, txtPage, &QTextBrowser::backward);
    connect(cmdForward, &QToolButton::clicked, txtPage, &QTextBrowser::forward);
    connect(cmdContents, &QToolButton::clicked, this, [this] {
        txtSearch->clear();
        ShowContentsList();
        Open(pages_.UrlOf(0));
    });
    // Back, Forward, a link or a topic: the list follows the page that is shown (the signal's
    // page: source() still names the page before while it is sent).
    connect(txtPage, &QTextBrowser::sourceChanged, this, &frmHelp::MarkShownPage);
    connect(txtPage, &QTextBrowser::backwardAvailable, cmdBack, &QToolButton::setEnabled);
    connect(txtPage, &QTextBrowser::forwardAvailable, cmdForward, &QToolButton::setEnabled);
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmHelp::RunSearch);
    // Emptying the box restores the full list at once, while a search waits for Return.
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty()) ShowContentsList();
    });
    connect(lstPages, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        Open(QUrl::fromLocalFile(QDir(pages_.folder()).filePath(item->data(Qt::UserRole).toString())));
        // A page found by a search opens at the first place that holds the first word.
        const QString first = lastSearch_.simplified().section(' ', 0, 0);
        // The address opened above has no fragment, so topicAnchor_ is empty and a later layout
        // does not pull the view away from the word found.
        if (!first.isEmpty()) txtPage->find(first);
    });
    // One click is enough even on platforms where activation takes a double click.
    connect(lstPages, &QListWidget::itemClicked, lstPages, &QListWidget::itemActivated);
    // A new page brings its own document: it gets the room below its end again. The section of
    // a topic stays at the top while the page is laid out and the view takes its size, until the
    // user scrolls.
    connect(txtPage, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        // A page opened without a fragment clears the anchor left by the topic before it.
        topicAnchor_ = url.fragment();
        PadPageEnd();
    });
    // The connection is tied to this document's layout object; giving the browser another document
    // would need a new connection.
    connect(txtPage->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &frmHelp::KeepTopicAtTop);
    // This signal comes from user actions on the bar and not from setValue, so scrolling to the
    // anchor does not clear it.
    connect(txtPage->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { topicAnchor_.clear(); });
    // Wheel and mouse events arrive at the viewport but keys at the browser itself, so both are
    // watched.
    txtPage->viewport()->installEventFilter(this);
    txtPage->installEventFilter(this);
    cmdBack->setEnabled(false);
    cmdForward->setEnabled(false);
    // The list must be filled before its width is measured below.
    ShowContentsList();
    // The list is as wide as its longest title, so that every title reads whole.
    lstPages->setTextElideMode(Qt::ElideNone);
    lstPages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int listWidth = lstPages->sizeHintForColumn(0) + 2 * lstPages->frameWidth() +
                          lstPages->verticalScrollBar()->sizeHint().width() + 4;
    lstPages->setMinimumWidth(listWidth);
    // With a list 300 wide the page gets max(680, 620) = 680 and the window grows to 980; with 220
    // the page gets 700 and the window stays at 920.
    split->setSizes({listWidth, std::max(680, 920 - listWidth)});
    resize(std::max(920, listWidth + 680), 660);
}

void frmHelp::PadPageEnd() {
    // Below the end of a page lies an empty stretch as high as the view, so that a section
    // near the end (the last topics of a page) can still come to the top of the view.
    QTextFrame* root = txtPage->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const int room = txtPage->viewport()->height();
    // Setting the margin lays the page out again and leads through documentSizeChanged to
    // KeepTopicAtTop, so an unchanged height stops here.
    if (qFuzzyCompare(format.bottomMargin(), qreal(room))) return;
    format.setBottomMargin(room);
    root->setFrameFormat(format);
}

void frmHelp::KeepTopicAtTop() {
    // Scrolling can itself complete more of the layout and signal a new size; the flag stops that
    // from re-entering.
    if (topicAnchor_.isEmpty() || keepingTopic_) return;
    keepingTopic_ = true;
    txtPage->scrollToAnchor(topicAnchor_);
    keepingTopic_ = false;
}

bool frmHelp::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPage->viewport() && event->type() == QEvent::Resize) {
        // The room comes first, since a section near the end cannot reach the top without it.
        PadPageEnd();
        KeepTopicAtTop();
    }
    // The user's own scrolling: the wheel, a key of the view, a click in the page.
    if ((watched == txtPage->viewport() || watched == txtPage) &&
        (event->type() == QEvent::Wheel || event->type() == QEvent::KeyPress ||
         event->type() == QEvent::MouseButtonPress))
        topicAnchor_.clear();
    // Events are only observed here; the base class decides whether they go on.
    return QWidget::eventFilter(watched, event);
}

void frmHelp::ShowContentsList() {
    // An empty lastSearch_ keeps a page picked from the full list from jumping to an old search
    // word.
    lastSearch_.clear();
    lstPages->clear();
    for (const auto& page : pages_.Pages()) {
        auto* item = new QListWidgetItem(page.title, lstPages);
        item->setData(Qt::UserRole, page.file);
    }
    MarkShownPage(txtPage->source());
}

void frmHelp::MarkShownPage(const QUrl& shown) {
    // The local path carries no fragment, so every section of a page selects the same row. Before
    // the first page the name is empty and no row is selected.
    const QString file = QFileInfo(shown.toLocalFile()).fileName();
    for (int row = 0; row < lstPages->count(); ++row) {
        if (!file.isEmpty() && lstPages->item(row)->data(Qt::UserRole).toString() == file) {
            // Changing the current row does not emit itemActivated, so following the page does not
            // open it again.
            lstPages->setCurrentRow(row);
            return;
        }
    }
    lstPages->setCurrentRow(-1);
    lstPages->clearSelection();
}

void frmHelp::RunSearch() {
    lastSearch_ = txtSearch->text();
    if (lastSearch_.trimmed().isEmpty()) return ShowContentsList();
    lstPages->clear();
    const auto found = pages_.Search(lastSearch_);
    for (const auto& page : found) {
        auto* item = new QListWidgetItem(page.title, lstPages);
        item->setData(Qt::UserRole, page.file);
    }
    if (found.isEmpty()) {
        auto* item = new QListWidgetItem("Nothing found", lstPages);
        // Without flags the row cannot be selected; it also has no file name, so MarkShownPage
        // passes over it.
        item->setFlags(Qt::NoItemFlags);
    }
    MarkShownPage(txtPage->source());
}

// An empty address is ignored, so callers may pass UrlOf(0) even when no pages are present.
// Opening a topic again pins its section anew after the user has scrolled away.
void frmHelp::Open(const QUrl& url) {
    if (url.isEmpty()) return;
    txtPage->setSource(url);
    PadPageEnd();
    // The section of a topic comes to the top of the view (once the window is shown, when it
    // is not yet).
    topicAnchor_ = url.fragment();
    if (!topicAnchor_.isEmpty()) txtPage->scrollToAnchor(topicAnchor_);
}

frmHelp* frmHelp::Current() { return CurrentWindow().data(); }

void frmHelp::ForgetReportedTopics() { ReportedTopics().clear(); }

void frmHelp::ShowTopic(const std::string& helpFile, int topic) {
    const QString folder = HelpPages::FolderFor(helpFile);
    // Over a modal window a window of its own takes the input; it goes with that window.
    QWidget* modal = QApplication::activeModalWidget();
    frmHelp* window = nullptr;
    if (modal) {
        // One help window over a modal window: F1 again shows the topic in it.
        window = modal->findChild<frmHelp*>(QString(), Qt::FindDirectChildrenOnly);
        if (!window || window->pages().folder() != folder) window = new frmHelp(folder, modal);
    } else {
        // Pages from another folder need a new window, because a window reads its pages once, in
        // its constructor.
        if (!MainHelpWindow() || MainHelpWindow()->pages().folder() != folder)
            MainHelpWindow() = new frmHelp(folder, nullptr);
        window = MainHelpWindow();
    }
    CurrentWindow() = window;
    // UrlOf would answer a negative topic with the contents page and the report below would be
    // skipped.
    QUrl url = topic < 0 ? QUrl() : window->pages().UrlOf(topic);
    if (url.isEmpty()) {
        // insert() reports true only the first time, so repeated requests for a missing topic go
        // straight to the contents.
        if (ReportedTopics().insert(topic).second) {
            const std::string which =
                topic < 0 ? std::string(".")
                          : HelpBoxText(" (topic ", " (tópico ", " (tema ") + std::to_string(topic) + ").";
            MsgBox(HelpBoxText("The help has no page for this window", "A ajuda não tem página para esta janela",
                               "La ayuda no tiene página para esta ventana") +
                       which +
                       HelpBoxText(" The contents of the help are shown instead.", " É mostrado o índice da ajuda.",
                                   " Se muestra el índice de la ayuda."),
                   MsgButtons::Ok, MsgIcon::Information);
        }
        url = window->pages().UrlOf(0);
    }
    // Only a window not yet on screen is centred, so one already open stays where the user put it.
    const bool first = !window->isVisible();
    window->Open(url);
    if (first) {
        CentreOnScreen(window);
        window->show();
    }
    window->raise();
    window->activateWindow();
}

}  // namespace lumora
