/*
 * Gives the evaluator's default behaviour, where -1 reports that there is no result column, and
 * numbers the math channels. Both loops take these to begin three places after the logged channels
 * and to run to the end of the channel count.
 */
#include "analysis/core/math_channels.h"

namespace analysis::core {

namespace {
constexpr std::int16_t kFirstMathChannelId = 1027;
}

std::int16_t MathChannelEvaluator::ComputeMathChannel(FolderRecord&, std::int16_t, std::int16_t, std::int16_t,
                                                      std::int32_t, MathEvaluationStack&) {
    return -1;
}

void MathChannelEvaluator::CompileOutingMath(OutingRecord&) {}

void MathChannelEvaluator::SetMathChannelRates(OutingRecord& outing) {
    for (int c = outing.LoggedChannelCount + 3; c < outing.ChannelCount; ++c) {
        outing.Channels[static_cast<std::size_t>(c)].SampleRate = 1.0f;
    }
}

void AssignMathChannelIds(OutingRecord& outing) {
    for (int c = outing.LoggedChannelCount + 3; c < outing.ChannelCount; ++c) {
        // With 10 logged channels, index 13 gets id 1027 and index 14 gets 1028.
        outing.Channels[static_cast<std::size_t>(c)].ChannelId =
            static_cast<std::int16_t>(kFirstMathChannelId + c - outing.LoggedChannelCount - 3);
    }
}

}  // namespace analysis::core
