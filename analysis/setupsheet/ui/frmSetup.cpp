#include "analysis/setupsheet/ui/frmSetup.h"

#include <string>
#include <vector>

#include <QPushButton>

#include "analysis/setupsheet/outing_sheet.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace analysis::setupsheet::ui {

frmSetup::frmSetup(const core::OutingRecord& outing, double printTopTwips, QWidget* parent)
    : SetupSheetWindow(sheetRows(), EditorBlank::After, parent), m_outing(outing),
      m_path(outing.DataFilePath), m_mark(outing.FileMark) {
    setWindowTitle(kSetupSheetTitle);
    showFileInfo(m_path, platform::fetchText(outing.DataVersion));
    setPrintout(printTopTwips, {}, "Setup Sheet.pdf");
    auto header = ReadSheetHeader(m_path, m_mark);
    m_headerRead = header.ok();
    if (m_headerRead) {
        m_header = *header;
        fillGrid(UpdateProperties2(m_header));
    } else {
        m_readError = header.message();
        fillGrid(shared::sheetProperties(sheetRows(), shared::CarConfig{}));
    }
    cmdOK->setEnabled(m_headerRead);
}

void frmSetup::followWith(shared::ui::FileFollow* follow) {
    m_followed.followWith(follow, this, [this] { showFollowed(); });
}

void frmSetup::showFollowed() {
    if (!m_headerRead) return;
    const auto header = shared::CarConfig::fromBytes(m_outing.HeaderRead);
    if (!header) return;
    // The write goes over the header as the sheet read it (m_header): a row the user edits after
    // another program's save is checked against that save at OK.
    shared::SheetProperties properties = UpdateProperties2(*header);
    const std::vector<std::string> shown = columnValues();
    for (const int row : editedRows())
        if (static_cast<std::size_t>(row) < shown.size())
            properties.values[static_cast<std::size_t>(row)] = shown[static_cast<std::size_t>(row)];
    fillGrid(properties);
}

void frmSetup::cmdOK_Click() {
    if (!m_headerRead) return;
    commitEdit();
    // Only the rows the user edited are written, each over the header as the sheet read it.
    const std::vector<std::string> values = columnValues();
    shared::CarConfig changed = m_header;
    const auto written = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) -> platform::Status {
            shared::CarConfig asRead = m_header;
            if (auto setBack = setBackRows(m_path, m_mark, asRead, values, editedRows(), intent); !setBack)
                return setBack;
            changed = sheetEdits(asRead, values, editedRows());
            // A sheet that stores every field as it was read leaves the file as it is.
            if (changed.toBytes() == asRead.toBytes()) return {};
            return WriteSheetHeader(m_path, m_mark, asRead, changed, intent);
        },
        "the setup sheet of this window", kSetupSheetTitle);
    if (!written) return;
    if (!*written) {
        platform::ui::msgBox(shared::ui::qs(written->message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kSetupSheetTitle);
        return;
    }
    m_header = changed;
    accept();
}

}  // namespace analysis::setupsheet::ui

#include "moc_frmSetup.cpp"
