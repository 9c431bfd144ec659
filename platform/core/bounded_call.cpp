#include "platform/core/bounded_call.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

namespace {

// The keys of the workers still waiting past their bound, counted. Made once and never destroyed:
// a worker that ends during the program's exit still finds it.
struct Waiting {
    std::mutex mutex;
    std::map<std::string, int> keys;
};

Waiting& waiting() {
    static auto* const kept = new Waiting;
    return *kept;
}

}  // namespace

// What a call and its worker share. Lock order: a call's mutex, then waiting()'s.
struct detail::StartedCallState {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool late = false;  // the caller went on without it: its key is counted in waiting()
    std::string key;
};

bool stillWaiting(const std::string& key) {
    Waiting& w = waiting();
    const std::lock_guard lock(w.mutex);
    return w.keys.contains(key);
}

StartedCall::StartedCall(const std::string& key, std::function<void()> work) {
    if (stillWaiting(key)) return;
    auto call = std::make_shared<detail::StartedCallState>();
    call->key = key;
    try {
        std::thread([call, work = std::move(work)] {
            work();
            const std::lock_guard lock(call->mutex);
            call->done = true;
            if (call->late) {
                Waiting& w = waiting();
                const std::lock_guard keys(w.mutex);
                if (const auto k = w.keys.find(call->key); k != w.keys.end() && --k->second <= 0)
                    w.keys.erase(k);
            }
            call->ended.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return;
    }
    m_state = std::move(call);
}

StartedCall::~StartedCall() { giveUp(); }

bool StartedCall::waitEnd(std::chrono::milliseconds wait) {
    if (!m_state) return false;
    std::unique_lock lock(m_state->mutex);
    return m_state->ended.wait_for(lock, wait, [this] { return m_state->done; });
}

void StartedCall::giveUp() {
    if (!m_state) return;
    // Decided under the call's mutex, so the worker's end either came before (nothing to give
    // up) or finds its key counted and takes it away.
    const std::lock_guard lock(m_state->mutex);
    if (m_state->done || m_state->late) return;
    m_state->late = true;
    Waiting& w = waiting();
    const std::lock_guard keys(w.mutex);
    ++w.keys[m_state->key];
}

namespace detail {

bool runWithin(const std::string& key, std::function<void()> work, std::chrono::milliseconds bound) {
    StartedCall call(key, std::move(work));
    // Given up by the call's end unless it ended within the bound.
    return call.started() && call.waitEnd(bound);
}

}  // namespace detail

}  // namespace platform
