/*
 * Owns the descriptor table read from the setup folder and the channel table built from it for one
 * car. read has to fill the descriptors before buildCarChannels, which draws on them;
 * setAvailableChannels then refreshes an existing car table. Each car entry has a settled copy
 * beside it, and a difference between the two marks a change still to be saved, so the code here
 * keeps values the program computes from looking like edits.
 */
#include "config/channels/channel_state.h"

#include "shared/channel_descriptors.h"
#include "shared/channel_ids.h"

namespace config {

struct ChannelState::Tables {
    shared::ChannelDescriptorTable descriptors;
    shared::CarChannelTable carChannels;
};

ChannelState::ChannelState() : m(std::make_unique<Tables>()) {}
// Defined here because unique_ptr can delete Tables only where the type is complete.
ChannelState::~ChannelState() = default;

platform::Status ChannelState::read(const std::string& setupDirectory) {
    return shared::ReadChannelDescriptors(setupDirectory, m->descriptors);
}

platform::Status ChannelState::convert(const std::string& setupDirectory) {
    return shared::ConvertChannelDef(setupDirectory);
}

std::string ChannelState::dscVersion() const {
    return std::string(m->descriptors.DscVersion.begin(), m->descriptors.DscVersion.end());
}

platform::Status ChannelState::buildCarChannels(const std::string& setupDirectory,
                                                const std::array<std::array<char, 16>, 64>& tagIds,
                                                std::span<const std::string> onboardMathNames,
                                                const shared::AvailabilityOptions& availability,
                                                shared::CarTableWrites writes) {
    auto& car = m->carChannels;
    auto st =
        shared::BuildCarChannelTable(setupDirectory, m->descriptors, car, tagIds, onboardMathNames, writes);
    // What the build left for the next save (a name not written) stays a change of the entry's.
    std::vector<std::pair<std::size_t, shared::ChannelDescriptor>> deferred;
    // The pending differences must be gathered before settle runs below, and only when each entry
    // has a settled copy to compare with.
    if (car.Settled.size() == car.Entries.size()) {
        for (std::size_t id = 0; id < car.Entries.size(); ++id) {
            if (!(car.Entries[id] == car.Settled[id])) deferred.emplace_back(id, car.Settled[id]);
        }
    }
    // The table is built also when a descriptor could not be written back.
    shared::SetAvailableChannels(car, availability);
    shared::SetChannelTypes(car);
    // What the program set itself is written only with an entry a window changes.
    car.settle(m->descriptors);
    // The copy put back takes the new availability and type, so only what the build deferred still
    // differs. An entry whose name awaits saving then differs from its copy in the name, not in
    // those two fields.
    for (auto& [id, asInFile] : deferred) {
        asInFile.Available = car.Entries[id].Available;
        asInFile.ChannelType = car.Entries[id].ChannelType;
        car.Settled[id] = asInFile;
    }
    // A failed build is reported only now, after the table has been completed as usual.
    return st;
}

void ChannelState::setAvailableChannels(const shared::AvailabilityOptions& availability) {
    // Availability follows the options; the entries keep the bytes they were settled with.
    auto& car = m->carChannels;
    const bool settled = car.Settled.size() == car.Entries.size();
    std::vector<std::int16_t> before(car.Entries.size());
    for (std::size_t id = 0; id < car.Entries.size(); ++id) before[id] = car.Entries[id].Available;
    shared::SetAvailableChannels(car, availability);
    if (!settled) return;
    for (std::size_t id = 0; id < car.Entries.size(); ++id) {
        // The settled copy follows only where it agreed with the entry before. With both at 1 and
        // the entry now 0, the copy becomes 0 and no change appears; a copy that already differed
        // keeps its value.
        if (car.Settled[id].Available == before[id]) car.Settled[id].Available = car.Entries[id].Available;
    }
}

shared::ChannelDescriptorTable& ChannelState::descriptors() { return m->descriptors; }

const shared::ChannelDescriptorTable& ChannelState::descriptors() const { return m->descriptors; }

shared::CarChannelTable& ChannelState::carChannels() { return m->carChannels; }

const shared::CarChannelTable& ChannelState::carChannels() const { return m->carChannels; }

bool ChannelState::available(int id) const {
    const auto& entries = m->carChannels.Entries;
    // Ids outside the table count as not offered, so callers need no range check of their own.
    if (id < 0 || id >= static_cast<int>(entries.size())) return false;
    return entries[static_cast<std::size_t>(id)].Available != 0;
}

}  // namespace config
