#pragma once
// "Edit Convert": the whole conversion map, its entries created, edited ("Convert Names") and
// deleted, and saved as a whole; and "Convert Names", which edits one entry. The entries the user
// did not set follow another program's save while the window stands; a save writes the user's
// entries, asking first about one another program changed since the user set it.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <memory>
#include <vector>

#include <QDialog>

#include "config/obmath/convert_map.h"
#include "shared/ui/followed_controls.h"
#include "shared/ui/printer_setup.h"

class QComboBox;
class QLineEdit;
class QTimer;
class QTreeWidget;

namespace platform {
class SettingsStore;
}

namespace config {

class frmNewConvert : public QDialog {
    Q_OBJECT
public:
    explicit frmNewConvert(const ConvertEntry& entry, QWidget* parent = nullptr);
    /// The entry as OK left it ("0.1" for a descriptor named Distance).
    const ConvertEntry& entry() const { return m_entry; }
    bool confirmed() const { return m_confirmed; }
    /// The user edited one of its controls (typed in a box, even the text it showed; picked a rate).
    bool userEdited() const;
    void reject() override;  // Cancel, Escape and the close box

private:
    ConvertEntry m_entry;
    bool m_confirmed = false;
    shared::ui::FollowedControls m_followed;
    QLineEdit* txtName;
    QLineEdit* txtZAQ;
    QComboBox* cboRate;
};

class frmEditConvert : public QDialog {
    Q_OBJECT
public:
    explicit frmEditConvert(platform::SettingsStore& settings, QWidget* parent = nullptr);
    ~frmEditConvert() override;

    void LoadConvertNames();
    void ShowConvertNames();
    void AddConvert();
    void EditConvert();
    void DeleteRecord(int entry);
    bool SaveChanges();
    void PrintConverts();
    /// The program's printer; the window keeps one of its own without it.
    shared::ui::WindowPrinter printer;
    /// "&Help" > "&About": the program's About box.
    std::function<void()> showAbout;
    const std::vector<ConvertEntry>& entries() const { return m_entries; }
    bool changed() const { return m_changed; }

    std::function<int(QDialog&)> runDialog = [](QDialog& dialog) { return dialog.exec(); };
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedEntry() const;
    void editEntry(const ConvertEntry& start, int at);
    /// The user set the entry of `column` (nothing: removed it).
    void userSet(const std::string& column, std::optional<ConvertEntry> entry);
    /// The entries as stored now, those the user set keeping the user's.
    void fill();
    /// Reads the map again; shows it anew where another program changed it.
    void followSettings();
    /// An entry's text as a box names it ("Speed, 0.1"; "nothing" where there is none).
    std::string entryWords(const std::string& column) const;

    platform::SettingsStore& m_settings;
    std::vector<ConvertEntry> m_entries;
    platform::SettingsValues m_read;  // the map as the window last read it: what a save weighs against
    // The entries the user set, by column: the user's, or nothing where the user removed it.
    std::map<std::string, std::optional<ConvertEntry>> m_users;
    std::set<std::string> m_columns;  // every column the window has shown, to follow its removal
    shared::ui::FollowedControls m_followed;
    QTimer* m_followTimer = nullptr;
    bool m_changed = false;
    bool m_closeChecked = false;
    QTreeWidget* lvwConvert;
};

}  // namespace config
