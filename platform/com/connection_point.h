#pragma once
// Event subscribers of a component object and the connection point clients subscribe through.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/com/com_ptr.h"

namespace platform::com {

/// The subscribers of one event interface Sink, in the order they subscribed. Shared
/// between the object and the thread that raises its events.
/// m_mutex guards m_slots only; no sink is ever called while it is held.
template <class Sink>
class SinkList {
public:
    /// Adds a sink and gives its cookie (slot number + 1).
    std::uint32_t add(ComPtr<Sink> sink) {
        std::lock_guard lock(m_mutex);
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i]) {
                m_slots[i] = std::move(sink);
                return static_cast<std::uint32_t>(i + 1);
            }
        }
        m_slots.push_back(std::move(sink));
        return static_cast<std::uint32_t>(m_slots.size());
    }

    bool remove(std::uint32_t cookie) {
        ComPtr<Sink> gone;  // released after the lock is left
        std::lock_guard lock(m_mutex);
        if (cookie == 0 || cookie > m_slots.size() || !m_slots[cookie - 1]) return false;
        gone = std::move(m_slots[cookie - 1]);
        return true;
    }

    void clear() {
        std::vector<ComPtr<Sink>> gone;
        std::lock_guard lock(m_mutex);
        gone.swap(m_slots);
    }

    /// Calls call(Sink&) for each subscriber: the slot count is read once, each slot is
    /// fetched under the lock and called outside it with a reference of its own; empty
    /// slots are skipped, results are not looked at.
    template <class Call>
    void raise(Call&& call) {
        std::size_t count = 0;
        {
            std::lock_guard lock(m_mutex);
            count = m_slots.size();
        }
        for (std::size_t i = 0; i < count; ++i) {
            ComPtr<Sink> sink;
            {
                std::lock_guard lock(m_mutex);
                if (i < m_slots.size()) sink = m_slots[i];
            }
            if (sink) call(*sink.get());
        }
    }

private:
    std::mutex m_mutex;
    std::vector<ComPtr<Sink>> m_slots;
};

/// The connection point for Sink, a part of its owner object: its references are the
/// owner's, and subscribers land in the owner's SinkList.
template <class Sink>
class ConnectionPoint final : public IConnectionPoint {
public:
    ConnectionPoint(IUnknown& owner, std::shared_ptr<SinkList<Sink>> sinks)
        : m_owner(owner), m_sinks(std::move(sinks)) {}

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IUnknown::iid && iid != IConnectionPoint::iid) return E_NOINTERFACE;
        *out = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_owner.AddRef(); }
    std::uint32_t Release() override { return m_owner.Release(); }

    HRESULT GetConnectionInterface(Guid* iid) override {
        if (!iid) return E_POINTER;
        *iid = Sink::iid;
        return S_OK;
    }
    HRESULT Advise(IUnknown* sink, std::uint32_t* cookie) override {
        if (!sink || !cookie) return E_POINTER;
        *cookie = 0;
        ComPtr<Sink> typed;
        if (failed(sink->QueryInterface(Sink::iid, typed.putVoid())) || !typed)
            return CONNECT_E_CANNOTCONNECT;
        *cookie = m_sinks->add(std::move(typed));
        return S_OK;
    }
    HRESULT Unadvise(std::uint32_t cookie) override {
        return m_sinks->remove(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
    }

private:
    IUnknown& m_owner;
    std::shared_ptr<SinkList<Sink>> m_sinks;
};

}  // namespace platform::com
