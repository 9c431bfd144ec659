#pragma once
// Reading and rewriting the data file header (the first 16,384 bytes, a car configuration
// record) of an outing's own logger data file in place, for the dialogs that change values
// stored in it. The sample blocks behind the header are never touched, and a file at the
// outing's path that is not the outing's own is never written.

#include <functional>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/car_config.h"

namespace analysis::dialogs {

/// The header of an outing's data file, refused when the file at its path is not the outing's
/// own (another magic, layout, logger, download or logging table, or fewer bytes than it held),
/// so nothing of it is rewritten.
platform::Result<shared::CarConfig> readOutingHeader(const core::OutingRecord& outing);

/// The header the outing's windows change: as the outing read it when it was opened (or the
/// program last wrote it), so a write carries only what a window changed; read now when the
/// outing kept none.
platform::Result<shared::CarConfig> outingHeaderAsRead(const core::OutingRecord& outing);

/// Writes into the outing's own data file (a missing file is not created) the header fields in
/// which `header` differs from the header as the outing read it, each only where the file still
/// holds what was read: a field changed meanwhile gives ErrorCode::Changed, naming the file and
/// the field, and writes nothing (an intent confirming it, WriteIntent::confirming, writes over it as the box
/// showed it). Another program's change to any other field stays. A file that is not the outing's own, or has
/// the older layout, is refused. Once written, the outing's header as read is the header written.
platform::Status writeOutingHeader(core::OutingRecord& outing, const shared::CarConfig& header,
                                   platform::WriteIntent intent = platform::WriteIntent::Own);

/// Writes into the outing's own data file the fields in which `mine` differs from the header as
/// the outing read it, merged at the field over the header as the file holds it now and named as
/// a car file's fields are ("Brake Press, zero offset"): another program's change to any other
/// field stays; a field it changed too, unalike, gives ErrorCode::Changed naming the field and
/// both values (an intent confirming it writes over it as the box showed it), and a channel it
/// renamed is refused (Refused, naming both names); either writes nothing. Once written, the
/// outing's header as read is `mine`.
platform::Status mergeOutingHeader(core::OutingRecord& outing, const shared::CarConfig& mine,
                                   const platform::WriteIntent& intent = platform::WriteIntent::Own);

/// A header field a window edits: its name in a box, its value as the window shows it, and how a
/// header takes another's value of it.
struct EditedHeaderField {
    std::string name;
    std::function<std::string(const shared::CarConfig&)> shown;
    std::function<void(shared::CarConfig& into, const shared::CarConfig& from)> take;
};

/// Before a write of `mine` (the header as read, `base`, with the user's edits): each field of
/// `edited` (the fields the user edited) that `mine` holds as read, and that the file changed
/// since to another value. A write over the header as read would keep the file's, so it gives
/// ErrorCode::Changed naming the file, each field and both values, and nothing changes; where
/// `intent` confirms a field, the outing's header as read takes the file's value there, so that the
/// write puts the user's.
platform::Status setBackOverTheFile(core::OutingRecord& outing, const shared::CarConfig& base,
                                    const shared::CarConfig& mine,
                                    const std::vector<EditedHeaderField>& edited,
                                    const platform::WriteIntent& intent);

}  // namespace analysis::dialogs
