#pragma once
// A file call that may stand on a share, made for a window's thread: run on a worker of its own and
// waited for up to a bound. A call into a share whose server stopped answering waits in the kernel
// and cannot be cancelled, so past the bound the caller goes on without the answer and the worker is
// left to finish on its own: detached (the program's exit never waits on it), owning the call and
// everything the call captured (capture by value, never a reference to the caller's state).
//
// Thread safety: any thread may call; the workers still waiting are kept per key (the file system a
// call goes to) under one process-wide mutex, so a share known not to answer costs no new worker
// and no new wait.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

/// How long a window waits on a file call that may stand on a share before it goes on without it.
inline constexpr std::chrono::milliseconds kFileCallBound{500};

namespace detail {
struct StartedCallState;
}  // namespace detail

/// A file call that may stand on a share, started on a worker of its own for a window that waits
/// for it on its own loop (a long read telling how far it got): the window gives it up when it
/// stops coming on, and the worker is then left to finish on its own as a callWithin's is. `work`
/// owns what it uses.
class StartedCall {
public:
    /// Starts `work` under `key`; not started while an earlier call under `key` still waits, nor
    /// when no worker could be started.
    StartedCall(const std::string& key, std::function<void()> work);
    /// Gives the call up unless it ended.
    ~StartedCall();
    StartedCall(const StartedCall&) = delete;
    StartedCall& operator=(const StartedCall&) = delete;

    bool started() const { return m_state != nullptr; }
    /// Waits up to `wait` for the call to end; whether it did.
    bool waitEnd(std::chrono::milliseconds wait);
    /// Goes on without the call where it did not end: until it does, every call under its key is
    /// refused at once.
    void giveUp();

private:
    std::shared_ptr<detail::StartedCallState> m_state;
};

namespace detail {
/// Runs `work` on a detached worker and waits up to `bound` for it to end; false when it did not
/// (then, until it ends, every other call under `key` is false at once), or when no worker could be
/// started.
bool runWithin(const std::string& key, std::function<void()> work, std::chrono::milliseconds bound);
}  // namespace detail

/// Whether a call under `key` is still waiting on its file system past its bound.
bool stillWaiting(const std::string& key);

/// The answer of `call`, made on a worker thread, when it came within `bound`; nothing when it did
/// not, or while an earlier call under `key` still waits. An exception of the call is thrown here.
template <class Call>
auto callWithin(const std::string& key, Call call, std::chrono::milliseconds bound = kFileCallBound)
    -> std::optional<std::invoke_result_t<Call&>> {
    using Answer = std::invoke_result_t<Call&>;
    struct Slot {
        std::optional<Answer> answer;
        std::exception_ptr failure;
    };
    // Shared with the worker, which may outlive this call.
    auto slot = std::make_shared<Slot>();
    const bool answered = detail::runWithin(
        key,
        [slot, call = std::move(call)]() mutable {
            try {
                slot->answer.emplace(call());
            } catch (...) {
                slot->failure = std::current_exception();
            }
        },
        bound);
    if (!answered) return std::nullopt;
    if (slot->failure) std::rethrow_exception(slot->failure);
    return std::move(slot->answer);
}

}  // namespace platform
