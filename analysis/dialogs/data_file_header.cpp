/*
 * Reads and writes an outing's data file header through the core functions and turns their faults
 * into errors worded for a dialog. The shared state is the outing's HeaderRead, the header bytes
 * that writes compare against to find what changed. A successful write replaces them, and a
 * failure leaves them alone. setBackOverTheFile belongs before a write: it moves that base, not
 * the file, for fields the user confirmed.
 */
#include "analysis/dialogs/data_file_header.h"

#include <utility>

#include "analysis/core/data_file_header.h"
#include "platform/core/file_change.h"
#include "shared/car_file_fields.h"

namespace analysis::dialogs {
namespace {

using core::HeaderFault;
using platform::ErrorCode;

/// The dialogs' own words for why a header could not be read or written, then the file and the
/// reason as the read or the write gave them.
platform::Error dialogError(const core::HeaderProblem& problem) {
    // The reason goes on a line of its own, and is left out when empty so that the text does not
    // end in a bare line break.
    const auto said = [&](ErrorCode code, const char* words) {
        std::string text = words;
        if (!problem.Error.message.empty()) text += "\n" + problem.Error.message;
        return platform::Error{code, std::move(text)};
    };
    switch (problem.Fault) {
    case HeaderFault::Unreadable:
        return said(problem.Error.code, problem.Error.code == ErrorCode::NotFound ? "Unable to open file"
                                                                                  : "Unable to read file");
    case HeaderFault::Short: return said(ErrorCode::BadFormat, "The file is shorter than its header");
    case HeaderFault::WrongMagic:
    case HeaderFault::NotTheOuting:
        return said(ErrorCode::BadFormat, "The file is not the outing's data file");
    case HeaderFault::Garbled:
    case HeaderFault::OlderLayout: return said(ErrorCode::Refused, "The data file has the older layout");
    // Passed on whole: said builds a new error from a code and a text, which would drop the list
    // of changes a box asks about.
    case HeaderFault::Changed: return problem.Error;
    case HeaderFault::WriteFailed:
    case HeaderFault::None: break;
    }
    // A problem that carries no code becomes Io, so the caller never gets an error marked None.
    return said(problem.Error.code == ErrorCode::None ? ErrorCode::Io : problem.Error.code,
                "Unable to write file");
}

}  // namespace

platform::Result<shared::CarConfig> readOutingHeader(const core::OutingRecord& outing) {
    auto read = core::ReadOutingHeader(outing.DataFilePath, outing.FileMark);
    if (!read.ok()) return dialogError(read.Problem);
    return read.Header;
}

platform::Result<shared::CarConfig> outingHeaderAsRead(const core::OutingRecord& outing) {
    // Any other size, empty included, counts as no header kept. The header then read from the file
    // is not stored in the outing.
    if (outing.HeaderRead.size() != shared::CarConfig::kSize) return readOutingHeader(outing);
    auto header = shared::CarConfig::fromBytes(outing.HeaderRead);
    if (!header) return dialogError({HeaderFault::Garbled, header.error()});
    return *header;
}

platform::Status writeOutingHeader(core::OutingRecord& outing, const shared::CarConfig& header,
                                   platform::WriteIntent intent) {
    std::vector<std::uint8_t> asRead = outing.HeaderRead;
    // With nothing kept, the file's present header serves as the base, so the fields written are
    // those where the new header differs from the file.
    if (asRead.size() != shared::CarConfig::kSize) {
        auto now = readOutingHeader(outing);
        if (!now) return now.error();
        asRead = now->toBytes();
    }
    if (auto problem =
            core::WriteDataFileHeader(outing.DataFilePath, outing.FileMark, asRead, header, intent))
        return dialogError(problem);
    // Moved on only after the write succeeded; with the old base, a later write could take this
    // program's own change for another's.
    outing.HeaderRead = header.toBytes();
    return {};
}

platform::Status mergeOutingHeader(core::OutingRecord& outing, const shared::CarConfig& mine,
                                   const platform::WriteIntent& intent) {
    auto base = outingHeaderAsRead(outing);
    if (!base) return base.error();
    auto now = readOutingHeader(outing);
    if (!now) return now.error();
    // Starts from the file and takes in the window's changes. With 5 as read, window 7 and file 5
    // give 7; window 5 and file 9 keep 9; window 7 and file 9 must be confirmed.
    shared::CarConfig merged = *now;
    std::optional<platform::Error> refused;
    auto asked = shared::takeChangedFields(outing.DataFilePath, "the header", *base, mine, merged, intent, {},
                                           &refused);
    if (refused) return *refused;
    if (!asked.empty()) return platform::changedError(outing.DataFilePath, std::move(asked));
    // Over the header as just read: a change made since then is refused at the moment of writing.
    if (auto problem = core::WriteDataFileHeader(outing.DataFilePath, outing.FileMark, now->toBytes(), merged,
                                                 platform::WriteIntent::Own))
        return dialogError(problem);
    // The window's header, not the merged one: a field another program changed then still counts
    // as unedited here, and the next merge leaves it alone. With the merged header as base, the
    // window's old value would look like an edit.
    outing.HeaderRead = mine.toBytes();
    return {};
}

platform::Status setBackOverTheFile(core::OutingRecord& o, const shared::CarConfig& base,
                                    const shared::CarConfig& mine,
                                    const std::vector<EditedHeaderField>& edited,
                                    const platform::WriteIntent& intent) {
    if (edited.empty()) return {};
    auto now = readOutingHeader(o);
    if (!now) return {};  // the write says why it cannot be made
    shared::CarConfig asRead = base;
    std::vector<platform::FileChange> asked;
    for (const EditedHeaderField& h : edited) {
        // Skips a field the user really changed, which the write itself handles, and one the file
        // still holds as read. With 5 as read, window 5 and file 9 go on to the question below.
        if (h.shown(mine) != h.shown(base) || h.shown(*now) == h.shown(base)) continue;
        if (intent.confirmed(platform::FileChange::Kind::Field, o.DataFilePath, "the header", 0, h.name)) {
            // With the file's 9 in the base, the window's 5 becomes a difference, so the write
            // that follows puts it in the file.
            h.take(asRead, *now);
            continue;
        }
        platform::FileChange c;
        c.kind = platform::FileChange::Kind::Field;
        c.path = o.DataFilePath;
        c.name = "the header";
        c.field = h.name;
        c.nowText = h.shown(*now);
        c.windowText = h.shown(mine);
        c.why = "it changed since it was read";
        asked.push_back(std::move(c));
    }
    // One unconfirmed field stops the whole step; the confirmed ones were taken into a local copy
    // only.
    if (!asked.empty()) return platform::changedError(o.DataFilePath, std::move(asked));
    o.HeaderRead = asRead.toBytes();
    return {};
}

}  // namespace analysis::dialogs
