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

// What a call and its worker share. Lock order: a call's mutex, then waiting()'s.
struct Call {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool late = false;  // the caller went on without it: its key is counted in waiting()
    std::string key;
};

}  // namespace

bool stillWaiting(const std::string& key) {
    Waiting& w = waiting();
    const std::lock_guard lock(w.mutex);
    return w.keys.contains(key);
}

namespace detail {

bool runWithin(const std::string& key, std::function<void()> work, std::chrono::milliseconds bound) {
    if (stillWaiting(key)) return false;
    auto call = std::make_shared<Call>();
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
        return false;
    }
    std::unique_lock lock(call->mutex);
    if (call->ended.wait_for(lock, bound, [&call] { return call->done; })) return true;
    // Decided under the call's mutex, so the worker's end either came before (answered) or finds
    // its key counted and takes it away.
    call->late = true;
    Waiting& w = waiting();
    const std::lock_guard keys(w.mutex);
    ++w.keys[key];
    return false;
}

}  // namespace detail

}  // namespace platform
