#pragma once
// The suite's own help window: the help pages as HTML (the folder beside the help file) in a
// rich-text browser, for desktops where no web browser opens them. A contents list of the pages,
// Back and Forward, and a box whose words are looked up in every page.

#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace shared::ui {

class HelpBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    /// Over the folder of HTML pages; shows nothing until a page is chosen.
    explicit HelpWindow(const QString& pagesFolder, QWidget* parent = nullptr);

    /// The program's help window over that folder, made when there is none yet.
    static HelpWindow* forFolder(const QString& pagesFolder);

    /// Shows a page of the folder ("index.html") and brings the window to the front.
    void showPage(const QString& page);
    /// Shows the pages whose text holds every word of `words` (every page when there is none),
    /// with the box ready for more words.
    void showSearch(const QString& words = {});

    QString pagesFolder() const { return m_folder; }

private:
    friend class HelpBrowser;
    /// The search page: links to the pages whose text holds every word of `words`.
    QString searchResults(const QString& words) const;
    void loadContents();
    void bringToFront();

    QString m_folder;
    QListWidget* m_contents;
    QTextBrowser* m_page;
    QLineEdit* m_words;
    QToolButton* m_back;
    QToolButton* m_forward;
};

}  // namespace shared::ui
