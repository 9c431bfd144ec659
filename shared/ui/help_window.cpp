/*
 * Shows a folder of HTML help pages in a text browser, with a contents list read from the links of
 * index.html and a word search made by scanning the pages. The list, the buttons and the search
 * box work by setting the browser's source, so pages and searches share one history. A search is a
 * link that carries its words: the browser sees such a link while loading and asks the window for
 * a page built on the spot. The browser thus reads the window's search box, and the box in turn
 * follows the browser's source.
 */
#include "shared/ui/help_window.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "platform/core/cp1252.h"

namespace shared::ui {
namespace {

// A file that cannot be opened gives an empty text, not an error: a missing index.html, for
// example, leaves the contents list with its fixed first entry alone.
QString readPage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The pages are written in Windows-1252.
    const QByteArray bytes = file.readAll();
    return QString::fromStdString(platform::toUtf8(std::string_view(bytes.constData(), bytes.size())));
}

// The pattern takes a title without tags inside it; a page that has none goes by the fallback,
// which the search sets to its file name.
QString titleOf(const QString& html, const QString& fallback) {
    static const QRegularExpression title("<title>([^<]*)</title>",
                                          QRegularExpression::CaseInsensitiveOption);
    const auto match = title.match(html);
    return match.hasMatch() ? match.captured(1) : fallback;
}

// Laying the page out as a document drops the tags, so a search for "table" does not find a page
// merely because its markup holds that word.
QString plainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

bool isSearchPage(const QUrl& url) { return url.fileName() == "search.html"; }

// The query is replaced whole, so words already in the link do not pile up with the new ones.
QUrl searchUrl(const QUrl& page, const QString& words) {
    QUrl url(page);
    QUrlQuery query;
    query.addQueryItem("words", words);
    url.setQuery(query);
    return url;
}

}  // namespace

// The search page of the pages works by a script this browser does not run: the window answers
// it with the pages holding the words of its link ("search.html?words=..."). A search is thus
// a page of the history like any other, which Back and Forward step through.
class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(HelpWindow& window, QWidget* parent) : QTextBrowser(parent), m_window(window) {}

    // The browser asks here for a page's content as well as for what the page refers to, such as
    // images; whatever is not the search page goes on to the normal loading from the folder.
    QVariant loadResource(int type, const QUrl& name) override {
        if (isSearchPage(name))
            return m_window.searchResults(QUrlQuery(name).queryItemValue("words", QUrl::FullyDecoded));
        return QTextBrowser::loadResource(type, name);
    }

protected:
    // The words must be in the link before the base class takes it, since that link is what the
    // history keeps. Without them, stepping Back to the search would look for whatever the box
    // holds by then.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        // The "Search" link at the foot of every page carries no words: it looks for the box's.
        if (isSearchPage(name) && !QUrlQuery(name).hasQueryItem("words"))
            return QTextBrowser::doSetSource(searchUrl(name, m_window.m_words->text()), type);
        QTextBrowser::doSetSource(name, type);
    }

private:
    HelpWindow& m_window;
};

HelpWindow::HelpWindow(const QString& pagesFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_folder(pagesFolder) {
    setObjectName("HelpWindow");
    // Closing the window destroys it, so a pointer from forFolder must not be kept; the next
    // request for the folder makes a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Quorvane help");
    resize(900, 640);

    auto* contentsButton = new QToolButton(this);
    contentsButton->setObjectName("cmdContents");
    contentsButton->setText("Contents");
    m_back = new QToolButton(this);
    m_back->setObjectName("cmdBack");
    m_back->setText("Back");
    m_back->setEnabled(false);
    m_forward = new QToolButton(this);
    m_forward->setObjectName("cmdForward");
    m_forward->setText("Forward");
    m_forward->setEnabled(false);
    m_words = new QLineEdit(this);
    m_words->setObjectName("txtSearch");
    m_words->setPlaceholderText("Words to look for");
    m_words->setClearButtonEnabled(true);
    auto* wordsLabel = new QLabel("&Search:", this);
    wordsLabel->setBuddy(m_words);

    auto* bar = new QHBoxLayout;
    bar->addWidget(contentsButton);
    bar->addWidget(m_back);
    bar->addWidget(m_forward);
    bar->addSpacing(16);
    bar->addWidget(wordsLabel);
    bar->addWidget(m_words, 1);

    m_contents = new QListWidget(this);
    m_contents->setObjectName("lstContents");
    m_page = new HelpBrowser(*this, this);
    m_page->setObjectName("txtPage");
    m_page->setSearchPaths({m_folder});
    m_page->setOpenExternalLinks(true);

    auto* split = new QSplitter(this);
    split->addWidget(m_contents);
    split->addWidget(m_page);
    split->setStretchFactor(1, 1);
    split->setSizes({270, 630});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);

    connect(contentsButton, &QToolButton::clicked, this, [this] { showPage("index.html"); });
    connect(m_back, &QToolButton::clicked, m_page, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_page, &QTextBrowser::forward);
    // Both buttons start disabled and then follow the history, which is empty until the first page
    // is shown.
    connect(m_page, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_page, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    // Activation covers the keyboard, the click signal below covers a single click of the mouse;
    // both lead to the same page.
    connect(m_contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(m_contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showPage(item->data(Qt::UserRole).toString()); });
    connect(m_words, &QLineEdit::returnPressed, this, [this] { showSearch(m_words->text()); });
    // Back or Forward to a search brings its words back into the box.
    connect(m_page, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        if (isSearchPage(url)) m_words->setText(QUrlQuery(url).queryItemValue("words", QUrl::FullyDecoded));
    });
    loadContents();
}

// Folders are compared as text, so two spellings of one folder get a window each. A new window has
// no parent: it counts as top-level, is found here next time, and is freed by its own closing.
HelpWindow* HelpWindow::forFolder(const QString& pagesFolder) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* help = qobject_cast<HelpWindow*>(w);
        if (help && help->pagesFolder() == pagesFolder) return help;
    }
    return new HelpWindow(pagesFolder);
}

// The contents list: the pages the contents page links to, in its order.
void HelpWindow::loadContents() {
    const QString index = readPage(QDir(m_folder).filePath("index.html"));
    auto* top = new QListWidgetItem("Contents", m_contents);
    top->setData(Qt::UserRole, QString("index.html"));
    // The link's target may hold neither "#" nor ":", which keeps out places within a page and
    // addresses with a scheme: "setup.html" is listed, "setup.html#ports" is not. The href must be
    // the tag's only attribute and the link text free of tags.
    static const QRegularExpression link("<a href=\"([^\"#:]+\\.html)\">([^<]*)</a>");
    // Starting with index.html keeps a link of the contents page to itself from adding a second
    // entry; a page linked twice keeps the text of its first link.
    QStringList seen{"index.html"};
    for (auto it = link.globalMatch(index); it.hasNext();) {
        const auto match = it.next();
        if (seen.contains(match.captured(1))) continue;
        seen << match.captured(1);
        auto* item = new QListWidgetItem(match.captured(2), m_contents);
        item->setData(Qt::UserRole, match.captured(1));
    }
}

void HelpWindow::showPage(const QString& page) {
    m_page->setSource(QUrl::fromLocalFile(QDir(m_folder).filePath(page)));
    bringToFront();
}

void HelpWindow::showSearch(const QString& words) {
    // Empty words still put a "words" item into the link, so the browser does not fill in the
    // box's text and the search lists every page.
    m_page->setSource(searchUrl(QUrl::fromLocalFile(QDir(m_folder).filePath("search.html")), words));
    m_words->setText(words);
    bringToFront();
    m_words->setFocus();
}

QString HelpWindow::searchResults(const QString& words) const {
    // "Fuel  Map" becomes "fuel" and "map". Each is looked for as a piece of text, in any order,
    // so "map" also finds "mapping".
    const QStringList wanted = words.toLower().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    QString found;
    const QDir folder(m_folder);
    for (const QString& name : folder.entryList({"*.html"}, QDir::Files, QDir::Name)) {
        if (name == "search.html") continue;
        const QString html = readPage(folder.filePath(name));
        const QString title = titleOf(html, name);
        const QString text = (title + " " + plainText(html)).toLower();
        // With no words wanted the test holds for each page, which is how an empty search lists
        // them all.
        if (std::all_of(wanted.begin(), wanted.end(), [&](const QString& w) { return text.contains(w); }))
            found += "<li><a href=\"" + name + "\">" + title.toHtmlEscaped() + "</a></li>\n";
    }
    // The typed words go into HTML, so they are escaped: a "<" in them would otherwise be read as
    // markup.
    const QString heading = wanted.isEmpty() ? QString("Every page")
                                             : "Pages with \"" + words.simplified().toHtmlEscaped() + "\"";
    return "<html><head><title>Search</title></head><body><h1>Search</h1><p>" + heading + ":</p><ul>" +
           (found.isEmpty() ? QString("<li>No page holds these words.</li>") : found) + "</ul></body></html>";
}

// The window may be new, or already open behind others. It has to be shown first, as a hidden
// window cannot be activated.
void HelpWindow::bringToFront() {
    show();
    raise();
    activateWindow();
}

}  // namespace shared::ui

#include "moc_help_window.cpp"
