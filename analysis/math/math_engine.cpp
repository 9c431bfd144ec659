/*
 * Connects the math definitions and constants to a session and keeps its outings in step when
 * either is edited. Loading reads both files, publishes names and constants into the session and
 * makes this object the evaluator of its folders, after which computations arrive through the
 * evaluator interface. New definitions change the number of channels, so records are resized and
 * set up before compiling; new constants leave the layout alone and need only a compile and
 * emptied caches. Compilation messages gather in one shared list, since the interface call that
 * compiles returns nothing.
 */
#include "analysis/math/math_engine.h"

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_table.h"
#include "analysis/math/math_compiler.h"

namespace analysis::math {

// Works on a copy of Options, so the user's setting is applied to this computation without
// altering the stored one. Passing `*this` lets channels the formula refers to be computed by the
// same evaluator.
std::int16_t MathChannels::ComputeMathChannel(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                              std::int16_t channel, std::int32_t n,
                                              core::MathEvaluationStack& stack) {
    MathOptions options = Options;
    // Until Serve has run there is no user setting, and the value in Options stands.
    if (m_userOptions) options.AutoFilterET = m_userOptions->AutoFilterET != 0;
    // The qualifier is needed: the member of the same name hides the free function.
    return math::ComputeMathChannel(folder, slot, lap, channel, n, stack, *this, options);
}

void MathChannels::CompileOutingMath(core::OutingRecord& outing) {
    auto messages = math::CompileOutingMath(outing, Definitions, Links);
    // Appended rather than returned; RecompileFolder hands the list over and empties it, while
    // after other compilations the messages wait here.
    PendingMessages.insert(PendingMessages.end(), messages.begin(), messages.end());
}

void MathChannels::SetMathChannelRates(core::OutingRecord& outing) { math::SetMathChannelRates(outing); }

// A failed parse adds a message but does not stop the start-up: constants are still read and the
// folders still served. Definitions has to be in place before Publish, which takes the names from
// it.
std::vector<core::UserMessage> MathChannels::Load(core::AnalysisSession& session) {
    MathLoad load = LoadMathChannels(session.SetupDirectory);
    std::vector<core::UserMessage> messages = std::move(load.Messages);
    Definitions = std::move(load.Table);
    if (auto failed = ParseMathChannels(Definitions)) messages.push_back(*failed);
    shared::math::ConstantsLoad constants = shared::math::LoadGlobalConstants(session.SetupDirectory);
    messages.insert(messages.end(), constants.Messages.begin(), constants.Messages.end());
    ConstantsState = constants.State;
    ConstantsLayout = constants.Layout;
    Publish(session, std::move(constants.Constants));
    Serve(session);
    return messages;
}

// Names are published in the order of the records. `globals` is taken by value, so RecompileFolder
// can pass the session's own list and have it assigned back unharmed.
void MathChannels::Publish(core::AnalysisSession& session,
                           std::vector<shared::math::ConstantRecord> globals) const {
    session.MathDefinitionNames.clear();
    for (const auto& d : Definitions.Records) session.MathDefinitionNames.push_back(d.Name);
    session.GlobalConstants = std::move(globals);
}

// Keeps the address of the session's options and gives each folder a pointer to this object. The
// session must therefore outlive its use here, and this object must not move while the folders
// point to it.
void MathChannels::Serve(core::AnalysisSession& session) {
    m_userOptions = &session.Options;
    for (auto& folder : session.Folders) folder.Math = this;
}

// Needs a valid CurrentFolder, which is used as an index unchecked. Names are published again
// before the loop because the descriptor source reads them from the session.
std::vector<core::UserMessage> MathChannels::RecompileFolder(core::AnalysisSession& session) {
    std::vector<core::UserMessage> messages;
    if (auto failed = ParseMathChannels(Definitions)) messages.push_back(*failed);
    Publish(session, session.GlobalConstants);
    core::FolderRecord& folder = session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    const std::size_t mathCount = Definitions.Records.size();
    for (std::int16_t slot = 0; slot < core::kOutingSlots; ++slot) {
        core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
        if (o.Loaded == core::kFalse) continue;
        // With 10 logged channels and 2 definitions the count is 15: the math channels sit at 13
        // and 14, the spare record at 15, and the vector needs 16 entries to reach it.
        const std::size_t count = static_cast<std::size_t>(o.LoggedChannelCount) + 3 + mathCount;
        o.ChannelCount = static_cast<std::int16_t>(count);
        o.Channels.resize(count + 1);
        // A lap without channel records stays without them; the others must grow or shrink with
        // the outing so that channel numbers index both alike.
        for (auto& lap : o.Laps) {
            if (!lap.Channels.empty()) lap.Channels.resize(count + 1);
        }
        o.CompiledMath.resize(mathCount + 1);
        core::AssignMathChannelIds(o);
        core::DescriptorSource source{session.SetupDirectory, session.Descriptors,
                                      session.MathDefinitionNames};
        (void)core::SetUpChannelRecords(o, session.LoadedHeader, source,
                                        static_cast<std::int16_t>(o.LoggedChannelCount + 3), o.ChannelCount,
                                        messages);
        CompileOutingMath(o);
        SetMathChannelRates(o);
        // The math channels and the spare record behind them are made afresh, each lap's
        // trace in its channel's colour; the record closing the laps keeps what the resize gave.
        for (std::int16_t c = static_cast<std::int16_t>(o.LoggedChannelCount + 3); c <= o.ChannelCount; ++c) {
            // Whatever was cached at this number belongs to the former definitions, possibly to
            // another channel altogether.
            core::ClearChannelCache(folder, slot, c);
            const std::int16_t colour = o.Channels[static_cast<std::size_t>(c)].ColourIndex;
            for (std::int16_t lap = 0; lap < o.LapCount && static_cast<std::size_t>(lap) < o.Laps.size();
                 ++lap) {
                auto& lapChannels = o.Laps[static_cast<std::size_t>(lap)].Channels;
                // Also passes over the laps whose channel list was left empty above.
                if (static_cast<std::size_t>(c) < lapChannels.size())
                    lapChannels[static_cast<std::size_t>(c)].ColourIndex = colour;
            }
        }
    }
    // The open reports show the new channels at the folder's next redraw.
    folder.ReportsOutOfDate = core::kTrue;
    // Taken after the loop so that the messages of its compilations are included, then cleared so
    // they are not shown twice.
    messages.insert(messages.end(), PendingMessages.begin(), PendingMessages.end());
    PendingMessages.clear();
    return messages;
}

// The result lists only the data files of outings that were passed over; compilation messages stay
// in PendingMessages for the caller to collect.
std::vector<std::string> MathChannels::RecompileConstants(core::AnalysisSession& session) {
    core::FolderRecord& folder = session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    std::vector<std::string> silent;
    for (std::int16_t slot = 0; slot < core::kOutingSlots; ++slot) {
        core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
        if (o.Loaded == core::kFalse) continue;
        // Skipping the rest keeps such an outing consistent: its old constants, compiled tokens
        // and cached values still belong together.
        if (!RebuildOutingConstants(o, session.GlobalConstants)) {
            silent.push_back(o.DataFilePath);
            continue;
        }
        CompileOutingMath(o);
        for (std::int16_t c = static_cast<std::int16_t>(o.LoggedChannelCount + 3); c < o.ChannelCount; ++c) {
            // The cached samples were computed with the old constants; dropping them forces a new
            // computation.
            core::ClearChannelCache(folder, slot, c);
        }
    }
    return silent;
}

}  // namespace analysis::math
