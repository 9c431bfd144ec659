#pragma once
// Live channel values: the main window's answer to the configuration program's request,
// and the monitor windows' requests in groups of 16 channels.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "logpull/usb_device.h"

namespace logpull {

/// The answer text for "ChannelID": the raw value of analog channel 3..63 as an unsigned
/// number, or "-1" (another id, or the request failed).
std::string AnswerLiveValue(CUsbDevice& device, const std::string& channelIdText);

/// Requests the samples of the channels in groups of 16 ((count / 16) + 1 groups, the last
/// possibly empty). False when an answer failed: then no sample is given.
bool RequestChannelSamples(CUsbDevice& device, std::span<const std::uint16_t> ids,
                           std::vector<std::uint32_t>& samples);

}  // namespace logpull
