/*
 * Connects a UDP telemetry receiver to COM-style clients. finalConstruct builds the event
 * functions and hands them to a TelemReceiver, whose thread calls them to raise channel data on
 * the connected sinks, while the read methods answer on the caller's thread from the receiver's
 * table. The sink list and the release flag are shared with the event functions. The read and join
 * methods need finalConstruct to have succeeded, since it sets m_receiver.
 */
#include "skyfeed/telem_object.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/cp1252.h"

namespace skyfeed {

using platform::com::E_FAIL;
using platform::com::E_POINTER;
using platform::com::S_FALSE;
using platform::com::S_OK;

namespace {

// strnlen stops at N, so a field with no NUL gives all N characters and nothing past it is read.
template <std::size_t N>
std::string nulText(const std::array<char, N>& field) {
    return platform::toUtf8(std::string_view(field.data(), strnlen(field.data(), N)));
}

// Raises an event on every sink in connection order, unless release has begun.
template <class Call>
void raiseEvent(platform::com::SinkList<IReceiveMessage>& sinks, const std::atomic<bool>& released,
                Call&& call) {
    sinks.raise([&](IReceiveMessage& sink) {
        // The flag is read again for each sink: if the first of three drops the last reference,
        // the other two are not called.
        if (!released.load()) call(sink);
    });
}

}  // namespace

void TraceOutput(std::string_view text) {
    // The environment is read once, at the first trace; setting the variable later has no effect.
    static const bool enabled = std::getenv("SKYFEED_TRACE") != nullptr;
    if (enabled) std::cerr << text << std::flush;
}

CTelem::CTelem(platform::com::Module& module)
    : ObjectBase(module), m_sinks(std::make_shared<SinkList>()),
      m_released(std::make_shared<std::atomic<bool>>(false)),
      m_connectionPoint(static_cast<ITelem&>(*this), m_sinks), m_module(module) {}

HRESULT CTelem::finalConstruct() {
    ReceiveEvents events;
    // The events hold the sink list and the release flag, never the object: an event may
    // outlive the object when a sink releases it from inside the event.
    events.onChannelChange =
        [sinks = m_sinks, released = m_released](std::span<const shared::ChannelDescription> descriptions) {
            std::vector<std::string> texts;
            texts.reserve(descriptions.size() * 2);
            for (const auto& d : descriptions) {
                texts.push_back(nulText(d.Label));
                texts.push_back(nulText(d.Units));
            }
            // The texts are complete before their addresses are taken, as a reallocation could
            // leave c_str() dangling. Channel 1 uses texts[2] and texts[3]. The pointers last
            // until this function returns, so a sink must copy what it keeps.
            std::vector<ChannelDesc> records(descriptions.size());
            for (std::size_t k = 0; k < descriptions.size(); ++k) {
                records[k] = {texts[2 * k].c_str(), descriptions[k].ChanId, texts[2 * k + 1].c_str()};
            }
            const ChannelDescArray array{static_cast<std::int32_t>(records.size()), records.data()};
            raiseEvent(*sinks, *released, [&](IReceiveMessage& sink) { sink.OnChannelChange(&array); });
        };
    // The receive thread keeps the library loaded until it has ended, also when it outlives
    // the object.
    events.onChannelData = [sinks = m_sinks, released = m_released,
                            lock = platform::com::ModuleLock(m_module)](std::span<const float> values) {
        const ChannelDataArray array{static_cast<std::int32_t>(values.size()), values.data()};
        raiseEvent(*sinks, *released, [&](IReceiveMessage& sink) { sink.OnChannelData(&array); });
    };
    events.trace = TraceOutput;
    auto receiver = TelemReceiver::create(std::move(events));
    if (!receiver) return E_FAIL;
    m_receiver = std::move(*receiver);
    return S_OK;
}

CTelem::~CTelem() {
    TraceOutput(TraceLine("~CTelem() invoked.\n"));
    // Set before stop(), so that while stop() waits, an event in progress skips the sinks it has
    // not reached.
    m_released->store(true);
    if (m_receiver) m_receiver->stop();
    m_sinks->clear();
}

HRESULT CTelem::ReadChannelById(std::int16_t chanID, float* value) {
    if (!value) return E_POINTER;
    float v = 0.0f;
    // The lookup fills a local, so on E_FAIL the caller's value is left untouched.
    if (!m_receiver->table().ReadChannelById(chanID, v)) return E_FAIL;
    *value = v;
    return S_OK;
}

HRESULT CTelem::ReadChannelByName(const char* name, float* value) {
    if (!value) return E_POINTER;
    const std::string ansi = platform::fromUtf8(name ? name : "");
    float v = 0.0f;
    if (!m_receiver->table().ReadChannelByName(ansi, v)) return E_FAIL;
    *value = v;
    return S_OK;
}

HRESULT CTelem::JoinMulticast(const char* multiaddr, std::int32_t port, VARIANT_BOOL* retCode) {
    // A failed join still returns S_OK; the outcome reaches the caller through retCode alone, and
    // a null retCode drops it.
    const bool joined = m_receiver->JoinMulticast(multiaddr ? multiaddr : "", port);
    if (retCode) *retCode = platform::com::toVariantBool(joined);
    return S_OK;
}

HRESULT CTelem::InterfaceSupportsErrorInfo(const Guid& riid) { return riid == ITelem::iid ? S_OK : S_FALSE; }

HRESULT CTelem::FindConnectionPoint(const Guid& iid, platform::com::IConnectionPoint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IReceiveMessage::iid) return platform::com::CONNECT_E_NOCONNECTION;
    *out = &m_connectionPoint;
    // The caller receives a counted reference and has to release it.
    m_connectionPoint.AddRef();
    return S_OK;
}

}  // namespace skyfeed
