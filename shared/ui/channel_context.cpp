#include "shared/ui/channel_context.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QColor>

#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/ui/descriptor_save.h"
#include "shared/folder_paths.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

void reportSaveFailure(const platform::Status& status) {
    if (status.ok()) return;
    platform::ui::msgBox(shared::ui::qs(status.message()), platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Save File");
}

namespace {

// The window's refused settings of these entries go: each is again as it was settled.
void settleBack(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    auto& car = *ctx.car;
    for (const std::int16_t id : ids) {
        const auto k = static_cast<std::size_t>(id);
        if (id >= 0 && k < car.Entries.size() && k < car.Settled.size()) car.Entries[k] = car.Settled[k];
    }
}

platform::Status writeEntries(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    return saveDescriptors(*ctx.descriptors, [&ctx, ids](platform::WriteIntent intent) {
        return shared::WriteChannelDescriptors(ctx.setupDirectory, *ctx.descriptors, *ctx.car, ids, intent);
    });
}

// The ids among `ids` whose entry the descriptor file holds no descriptor for yet (the table
// followed another program's save and wrote nothing), besides those in `appended`: a save of them
// appends their descriptors.
std::vector<std::int16_t> notInFile(const ChannelContext& ctx, std::span<const std::int16_t> ids,
                                    std::span<const std::int16_t> appended = {}) {
    std::vector<std::int16_t> pending(appended.begin(), appended.end());
    if (!ctx.car) return pending;
    for (const std::int16_t id : ids) {
        const auto k = static_cast<std::size_t>(id);
        if (id < 0 || k >= ctx.car->Entries.size()) continue;
        if (ctx.car->Entries[k].DescriptorIndex != shared::kDescriptorNotInFile) continue;
        if (std::find(pending.begin(), pending.end(), id) == pending.end()) pending.push_back(id);
    }
    return pending;
}

// The ids of `ids` that are not among `appended`: those written where the file holds them.
std::vector<std::int16_t> heldInFile(std::span<const std::int16_t> ids,
                                     std::span<const std::int16_t> appended) {
    std::vector<std::int16_t> held;
    for (const std::int16_t id : ids)
        if (std::find(appended.begin(), appended.end(), id) == appended.end()) held.push_back(id);
    return held;
}

// Whether a save can reach the setup folder and the car file read there. When not, says so
// (title "Save File") and puts the entries `ids` back as they were settled.
bool descriptorFolderReached(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    const std::string carFile = ctx.cars ? ctx.cars->currentCarFilePath().string() : std::string();
    const auto gone = shared::setupFolderGone(ctx.setupDirectory, carFile, "the car file");
    if (!gone) return true;
    if (ctx.car) settleBack(ctx, ids);
    platform::ui::msgBox(shared::ui::qs(*gone), platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Save File");
    return false;
}

}  // namespace

bool writeDescriptor(ChannelContext& ctx, std::int16_t id) {
    return writeDescriptors(ctx, std::span(&id, 1));
}

bool writeDescriptors(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    // A setup folder gone (a share's empty mount point) is said as such, not as its file.
    if (!descriptorFolderReached(ctx, ids)) return false;
    // The entries the file holds are written first: their box (a record another program changed)
    // is asked before a byte of the save is in the file. The entries it holds no descriptor for
    // are appended after them, each once.
    const auto pending = notInFile(ctx, ids);
    if (!writeEntries(ctx, heldInFile(ids, pending)).ok()) {
        settleBack(ctx, ids);
        return false;
    }
    for (const std::int16_t id : pending) {
        if (auto written =
                shared::WritePendingChannelDescriptor(ctx.setupDirectory, *ctx.descriptors, *ctx.car, id);
            !written) {
            reportSaveFailure(written.error());
            settleBack(ctx, ids);
            return false;
        }
    }
    return true;
}

// The channels the file held no descriptor for, written inside a save of the car file and the
// descriptor file as one: each matched against the file as it stands then (one whose name is
// there now takes that descriptor), the others appended as new descriptors behind the file's last
// one. Taken back (appended ones cut off, every entry settled as before) when that save is not
// made.
class Appends {
public:
    Appends(ChannelContext& ctx, std::span<const std::int16_t> ids)
        : m_ctx(ctx), m_ids(ids.begin(), ids.end()) {}

    // Writes each entry; on a failure what was appended is cut off again and the failure said.
    bool write() {
        auto& car = *m_ctx.car;
        for (const std::int16_t id : m_ids) {
            const auto k = static_cast<std::size_t>(id);
            if (k < car.Settled.size() && k < car.SettledAsRead.size())
                m_settled.emplace_back(car.Settled[k], car.SettledAsRead[k]);
            auto written =
                shared::WritePendingChannelDescriptor(m_ctx.setupDirectory, *m_ctx.descriptors, car, id);
            if (!written) {
                reportSaveFailure(written.error());
                reportSaveFailure(takeBack());
                return false;
            }
            ++m_done;
            if (*written != shared::PendingWrite::Appended) continue;
            // The first goes behind the file's last descriptor as it stood then.
            if (m_appended++ == 0) m_keep = car.Entries[k].DescriptorIndex;
            if (k < car.SettledAsRead.size())
                m_bytes.insert(m_bytes.end(), car.SettledAsRead[k].begin(), car.SettledAsRead[k].end());
        }
        return true;
    }

    // Cuts off what write appended; the entries are settled again as before it.
    platform::Status takeBack() {
        if (m_done == 0) return {};
        auto& car = *m_ctx.car;
        if (m_appended > 0) {
            auto cut =
                shared::CutAppendedDescriptors(m_ctx.setupDirectory, *m_ctx.descriptors, m_keep, m_bytes);
            if (!cut) return cut;
        }
        for (std::size_t i = 0; i < m_settled.size() && i < m_ids.size(); ++i) {
            const auto k = static_cast<std::size_t>(m_ids[i]);
            car.Settled[k] = m_settled[i].first;
            car.SettledAsRead[k] = m_settled[i].second;
            const auto available = car.Entries[k].Available;
            car.Entries[k] = car.Settled[k];
            car.Entries[k].Available = available;
        }
        m_done = 0;
        m_appended = 0;
        m_bytes.clear();
        m_settled.clear();
        return {};
    }

private:
    ChannelContext& m_ctx;
    std::vector<std::int16_t> m_ids;
    std::int64_t m_keep = 0;
    std::size_t m_done = 0;
    std::size_t m_appended = 0;
    std::vector<std::uint8_t> m_bytes;
    std::vector<std::pair<shared::ChannelDescriptor, std::vector<std::uint8_t>>> m_settled;
};

// The program's copy of the descriptor file (the table, and each entry as settled) as it stood
// before a save: a save that is not made leaves the copy so again, as the files are put back to
// (now, or by the journal it kept), so that the window's next OK writes its settings again.
struct CopyBefore {
    shared::ChannelDescriptorTable table;
    std::vector<shared::ChannelDescriptor> settled;
    std::vector<std::vector<std::uint8_t>> settledAsRead;

    explicit CopyBefore(const ChannelContext& ctx)
        : table(*ctx.descriptors), settled(ctx.car->Settled), settledAsRead(ctx.car->SettledAsRead) {}
    void restore(ChannelContext& ctx) const {
        *ctx.descriptors = table;
        ctx.car->Settled = settled;
        ctx.car->SettledAsRead = settledAsRead;
    }
};

std::optional<std::string> setupFolderUnreachable(const ChannelContext& ctx) {
    const std::string carFile = ctx.cars ? ctx.cars->currentCarFilePath().string() : std::string();
    return shared::setupFolderUnreachable(ctx.setupDirectory, carFile, "the car file");
}

bool setupFolderReached(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    if (descriptorFolderReached(ctx, ids)) return true;
    // What the window put into the car record for this save goes with it: no later save of
    // another window writes it.
    if (ctx.cars) ctx.cars->revertToRead();
    return false;
}

bool saveDescriptorsAndCarFile(ChannelContext& ctx, std::span<const std::int16_t> ids,
                               std::span<const std::int16_t> appended) {
    if (!setupFolderReached(ctx, ids)) return false;
    // The descriptors written where they are come first, the channels the file holds no descriptor
    // for (renamed to a new name, or left so by following another program's save) appended after
    // them, each once: a box about a descriptor another program changed comes before anything of
    // the save is in the file, so the save holds nothing while it is asked.
    const auto pending = notInFile(ctx, ids, appended);
    const auto inPlace = heldInFile(ids, pending);
    Appends appends(ctx, pending);
    const auto writeBoth = [&] {
        if (!writeEntries(ctx, inPlace).ok()) {
            settleBack(ctx, ids);
            return false;
        }
        return appends.write();
    };
    if (!ctx.cars) {
        if (writeBoth() && ctx.saveCarFile()) return true;
        reportSaveFailure(appends.takeBack());
        return false;
    }
    // The descriptor file as it stands before the write, to put back should the car file then fail.
    shared::ChannelDescriptorTable before;
    bool beforeRead = false;
    PairedFile descriptors;
    descriptors.path = shared::ChannelDescriptorPath(ctx.setupDirectory);
    descriptors.holds = "the new channel settings";
    std::optional<CopyBefore> copyBefore;
    descriptors.write = [&] {
        copyBefore.emplace(ctx);
        beforeRead = shared::ReadChannelDescriptorFile(ctx.setupDirectory, before).isLoaded();
        return writeBoth();
    };
    descriptors.abandon = [&] {
        if (copyBefore) copyBefore->restore(ctx);
        settleBack(ctx, ids);
    };
    descriptors.putBack = [&] {
        // Whether an id exists on the car is the car's own, not the record's: it stays.
        std::vector<std::int16_t> available;
        for (const std::int16_t id : ids) {
            auto& entry = ctx.car->Entries[static_cast<std::size_t>(id)];
            available.push_back(entry.Available);
            const auto k = static_cast<std::size_t>(entry.DescriptorIndex);
            if (beforeRead && k < before.Descriptors.size()) entry = before.Descriptors[k];
        }
        auto restored = beforeRead
                            ? shared::WriteChannelDescriptors(ctx.setupDirectory, *ctx.descriptors, *ctx.car,
                                                              ids, platform::WriteIntent::Own)
                            : platform::Status::fail(platform::ErrorCode::Refused,
                                                     "it could not be read before the write");
        if (restored.ok()) restored = appends.takeBack();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto k = static_cast<std::size_t>(ids[i]);
            ctx.car->Entries[k].Available = available[i];
            if (k < ctx.car->Settled.size()) ctx.car->Settled[k].Available = available[i];
        }
        // Not put back: the entries are as the file holds them, with the window's settings.
        if (!restored.ok()) settleBack(ctx, ids);
        return restored;
    };
    return saveWithCarFile(*ctx.cars, descriptors);
}

bool saveWithCarFile(ChannelContext& ctx, const std::function<void(shared::CarConfig&)>& change,
                     const PairedFile& other) {
    if (!setupFolderReached(ctx, {})) return false;
    if (ctx.cars) {
        change(ctx.cars->record());
        return saveWithCarFile(*ctx.cars, other);
    }
    // Without a store the record is put back by hand.
    if (!ctx.record) return other.write() && ctx.saveCarFile();
    const shared::CarConfig kept = *ctx.record;
    change(*ctx.record);
    if (!other.write()) {
        *ctx.record = kept;
        return false;
    }
    if (ctx.saveCarFile()) return true;
    *ctx.record = kept;
    reportSaveFailure(other.putBack());
    return false;
}

QColor paletteColour(const ChannelContext& ctx, std::int16_t index) {
    if (!ctx.palette || index < 0 || index >= static_cast<std::int16_t>(shared::kPaletteSize))
        return Qt::black;
    const auto c = (*ctx.palette)[static_cast<std::size_t>(index)];
    return platform::ui::toQColor(c);
}

}  // namespace shared::ui
