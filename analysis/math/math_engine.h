#pragma once
// The math channels of the analysis program: the definition table, the global constants and
// the answers of constant links, plugged into the outing data core as its evaluator.

#include <string>
#include <vector>

#include "analysis/core/math_channels.h"
#include "analysis/core/outing_open.h"
#include "analysis/math/math_constants.h"
#include "analysis/math/math_definitions.h"
#include "analysis/math/math_evaluator.h"

namespace analysis::math {

class MathChannels : public core::MathChannelEvaluator {
public:
    MathDefinitionTable Definitions;
    /// What reading the constant file found, and its lines besides the constants.
    platform::FileState ConstantsState;
    shared::math::ConstantFileLayout ConstantsLayout;
    shared::math::ConstantLinks Links;
    MathOptions Options;
    /// Messages of compilations ("Math Stack Overflow") waiting to be shown.
    std::vector<core::UserMessage> PendingMessages;

    std::int16_t ComputeMathChannel(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                    std::int16_t channel, std::int32_t n,
                                    core::MathEvaluationStack& stack) override;
    void CompileOutingMath(core::OutingRecord& outing) override;
    void SetMathChannelRates(core::OutingRecord& outing) override;

    /// Start-up: the definition file, its parse and the global constants into the session,
    /// whose folders then evaluate their math channels here.
    std::vector<core::UserMessage> Load(core::AnalysisSession& session);
    /// Every folder of the session evaluates its math channels here, with the session's user
    /// option "Auto Filter Compare ET" as it stands at each computation.
    void Serve(core::AnalysisSession& session);
    /// The definition names and the global constants the outing loader reads.
    void Publish(core::AnalysisSession& session, std::vector<shared::math::ConstantRecord> globals) const;
    /// After the math editor saved: every loaded outing of the current folder gets channel
    /// records for the new definitions, their ids, settings, compiled tokens and rates, and
    /// its math channels are computed afresh, each lap's trace in its channel's colour; the
    /// folder's open reports rerun at its next redraw.
    std::vector<core::UserMessage> RecompileFolder(core::AnalysisSession& session);
    /// After the constants editor saved: each loaded outing of the current folder rebuilds
    /// its constant table and compiles again; its math channels are computed afresh. An outing
    /// whose file's share did not answer in time is left as it was: gives their files' paths.
    std::vector<std::string> RecompileConstants(core::AnalysisSession& session);

private:
    const core::UserOptions* m_userOptions = nullptr;
};

}  // namespace analysis::math
