// Link throughput over loopback: messages sent one by one, as a client sends them. The
// listener is timed beside a receiver that reads whatever waits into a 64 KB buffer and cuts the
// messages from it, handing each on as the listener hands each to its sink, and beside a raw TCP
// pair that only counts the bytes; each prints its ratio. The raw pair's sending socket sends
// each message at once, as the data sender's does (TCP_NODELAY), and the receiving sockets keep
// the options the system gives them, as the listener's does, and are read as the listener reads
// (whatever waits, without waiting in the read; when nothing is there, waiting in poll for the
// bytes or a stop event), so the raw pair moves the same segments with the same calls as the
// path. Each round says its count before it sends, so that only the last message of a round
// wakes the timing thread.
//
// Every thread of the benchmark (the sender, the listener's and the plain receivers') runs on one
// CPU, so that each message is handed from the sending thread to the receiving one by a switch
// on that CPU, at the scheduler's pace, the same for every work. Across two CPUs a round's time
// hangs on how often the receiving thread runs dry and sleeps, so that a send must wake it on
// the other CPU, which costs the sender more than the message; and that turns on what else runs
// on the receiver's CPU and on how fast each receiver drains, so that rounds fall into a fast and
// a slow kind, and a path and a reference in different kinds for most of a run differ twofold.
// Each receiver's wake-ups per message are printed beside the times, and the worst round of each
// beside its median shows a send held back for the peer's delayed acknowledgement (some 40 ms a
// stall).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/benchsupport/bench_main.h"
#include "pipewell/link_message.h"
#include "pipewell/pipewell_module.h"
#include "tools/testsupport/loopback.h"
#include "pipewell/zaq_data_listener.h"
#include "pipewell/zaq_data_sender.h"
#include "platform/com/com_ptr.h"
#include "tools/benchsupport/paired_timing.h"

namespace {

using namespace pipewell;
using platform::com::ComPtr;
using platform::com::VARIANT_BOOL;

constexpr std::int64_t kMessagesPerRound = 2000;

// The times a thread has slept and been woken so far (its voluntary context switches); 0 when it
// cannot be read.
std::int64_t wakeUpsOf(pid_t thread) {
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    const std::string key = "voluntary_ctxt_switches:";
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key)) return std::stoll(line.substr(key.size()));
    }
    return 0;
}

// The CPUs the process may run on.
std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// Runs the calling thread, and the threads it starts meanwhile, on one CPU for as long as it
// stands; then the calling thread runs where it ran before.
class RunOnCpu {
public:
    explicit RunOnCpu(int cpu) {
        CPU_ZERO(&m_before);
        ::sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        ::sched_setaffinity(0, sizeof one, &one);
    }
    ~RunOnCpu() { ::sched_setaffinity(0, sizeof m_before, &m_before); }
    RunOnCpu(const RunOnCpu&) = delete;
    RunOnCpu& operator=(const RunOnCpu&) = delete;

private:
    cpu_set_t m_before;
};

// Counts up to a target; the waiting thread is woken only once the target is reached. It knows
// the thread that counts (the receiving one).
class Counter {
public:
    void add(std::int64_t n) {
        if (m_thread.load() == 0) m_thread = ::gettid();
        if (m_count.fetch_add(n) + n >= m_target.load()) {
            std::lock_guard lock(m_mutex);
            m_changed.notify_all();
        }
    }
    /// Says the count a round waits for before the round sends, so that no message of the round
    /// wakes anyone before the last.
    void expect(std::int64_t count) { m_target = count; }
    void waitFor(std::int64_t count) {
        m_target = count;
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count.load() >= count; });
    }
    std::int64_t count() const { return m_count.load(); }
    /// The times the counting thread has slept and been woken so far; 0 before it first counted.
    std::int64_t wakeUps() const { return m_thread.load() == 0 ? 0 : wakeUpsOf(m_thread.load()); }

private:
    std::atomic<pid_t> m_thread{0};
    std::atomic<std::int64_t> m_count{0};
    std::atomic<std::int64_t> m_target{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class CountingSink final : public platform::com::ObjectBase<_IZaqDataListenerEvents> {
public:
    using ObjectBase::ObjectBase;
    HRESULT OnConnectionAccepted(std::string_view) override { return platform::com::S_OK; }
    HRESULT OnConnectionClosed(std::string_view, std::int32_t) override { return platform::com::S_OK; }
    HRESULT OnDataReceived(std::span<std::uint8_t>, std::string_view) override {
        counter.add(1);
        return platform::com::S_OK;
    }
    Counter counter;
};

// A listener object with a counting sink, listening on a free port.
struct CountingListener {
    platform::com::Module sinkModule;
    ComPtr<IZaqDataListener> listener;
    ComPtr<CountingSink> sink;
    std::uint16_t port = 0;

    CountingListener() {
        platform::com::createObject<CZaqDataListener>(pipewellModule(), IZaqDataListener::iid,
                                                      listener.putVoid());
        sink = ComPtr<CountingSink>(new CountingSink(sinkModule));
        ComPtr<platform::com::IConnectionPoint> point;
        listener.as<platform::com::IConnectionPointContainer>()->FindConnectionPoint(
            _IZaqDataListenerEvents::iid, point.put());
        std::uint32_t cookie = 0;
        point->Advise(sink.get(), &cookie);
        port = test_support::freeTcpPort();
        VARIANT_BOOL ok = 0;
        listener->Listen(port, &ok);
    }
    ~CountingListener() {
        VARIANT_BOOL ok = 0;
        listener->CloseConnection(&ok);
    }
};

// The plain receivers: one client on a loopback port, read whatever waits into a 64 KB buffer;
// with cutMessages each message is cut from the buffer by its header and counted on its own,
// otherwise only the bytes are counted.
class RawReceiver {
public:
    explicit RawReceiver(bool cutMessages)
        : m_cut(cutMessages), m_stop(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        m_thread = std::thread([this] { run(); });
    }
    ~RawReceiver() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(m_stop.get(), &one, sizeof one);
        m_thread.join();
    }
    std::uint16_t port() const { return m_server.port(); }
    Counter counter;

private:
    void run() {
        // The accepted socket keeps the options the system gives it, as the listener's does, and
        // is read as the listener reads its client: without waiting in the read, waiting in poll
        // for its bytes or the stop event when none are there.
        platform::UniqueFd client = m_server.accept();
        if (!client) return;
        (void)::fcntl(client.get(), F_SETFL, ::fcntl(client.get(), F_GETFL) | O_NONBLOCK);
        std::vector<std::uint8_t> buffer(65536);
        std::size_t start = 0, end = 0;
        for (;;) {
            const ssize_t n = ::recv(client.get(), buffer.data() + end, buffer.size() - end, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                pollfd fds[2] = {{m_stop.get(), POLLIN, 0}, {client.get(), POLLIN, 0}};
                if (::poll(fds, 2, -1) > 0 && fds[0].revents != 0) return;
                continue;
            }
            if (n <= 0) return;
            end += static_cast<std::size_t>(n);
            if (!m_cut) {
                counter.add(n);
                end = 0;
                continue;
            }
            while (end - start >= LinkHeader::kSize) {
                const auto head = std::span(buffer).subspan(start).first<LinkHeader::kSize>();
                const LinkHeader h = decodeLinkHeader(head);
                const auto total = LinkHeader::kSize + static_cast<std::size_t>(h.tagLength + h.dataLength);
                if (end - start < total) break;
                start += total;
                counter.add(1);
            }
            std::memmove(buffer.data(), buffer.data() + start, end - start);
            end -= start;
            start = 0;
        }
    }

    bool m_cut;
    platform::UniqueFd m_stop;  // eventfd: readable once the receiver must end
    test_support::TcpServer m_server;
    std::thread m_thread;
};

// A data sender connected to a loopback port.
ComPtr<IZaqDataSender> connectedSender(std::uint16_t port) {
    ComPtr<IZaqDataSender> sender;
    platform::com::createObject<CZaqDataSender>(pipewellModule(), IZaqDataSender::iid, sender.putVoid());
    VARIANT_BOOL ok = 0;
    for (int i = 0; i < 200 && !ok; ++i) {
        sender->Connect("127.0.0.1", port, &ok);
        if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the thread binds the port
    }
    return ok ? sender : ComPtr<IZaqDataSender>();
}

// Rounds of 2,000 messages sent one by one, as a client sends them, each round timed until the
// receiver has counted all of them: the data sender to a listener (the path), the data sender
// to the buffered raw receiver, and a raw socket sending the encoded messages to a raw receiver
// that only counts their bytes (the raw TCP pair).
void listenerReceive(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> data(size, 0x5A);
    const auto encoded = encodeLinkMessage("bench", data);
    // The threads started here run where the calling thread runs: on one CPU.
    const std::vector<int> cpus = allowedCpus();
    std::optional<RunOnCpu> onOneCpu;
    if (!cpus.empty()) onOneCpu.emplace(cpus.back());
    state.SetLabel(std::string("2,000 link messages of ") + (state.range(0) == 256 ? "256" : "4,096") +
                   " bytes sent one by one over loopback to the listener" +
                   (onOneCpu ? ", the sending and receiving threads on one CPU" : ""));
    CountingListener listener;
    RawReceiver buffered(true);
    RawReceiver pair(false);
    auto toListener = connectedSender(listener.port);
    auto toBuffered = connectedSender(buffered.port());
    platform::UniqueFd toPair = test_support::connectTcp(pair.port());
    if (!toListener || !toBuffered || !toPair) return state.SkipWithError("no connection");
    const int noDelay = 1;
    ::setsockopt(toPair.get(), IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);

    bool failed = false;
    const auto sendRound = [&](IZaqDataSender* sender, Counter& counter) {
        const std::int64_t target = counter.count() + kMessagesPerRound;
        counter.expect(target);
        VARIANT_BOOL ok = 0;
        for (std::int64_t k = 0; k < kMessagesPerRound; ++k) {
            sender->SendData(data, "bench", &ok);
            if (!ok) return void(failed = true);
        }
        counter.waitFor(target);
    };
    const auto sendRawRound = [&] {
        const auto bytes = static_cast<std::int64_t>(encoded.size()) * kMessagesPerRound;
        const std::int64_t target = pair.counter.count() + bytes;
        pair.counter.expect(target);
        for (std::int64_t k = 0; k < kMessagesPerRound; ++k) {
            if (!test_support::sendAll(toPair.get(), encoded)) return void(failed = true);
        }
        pair.counter.waitFor(target);
    };
    const std::vector<std::pair<std::string, std::function<void()>>> works = {
        {"path", [&] { sendRound(toListener.get(), listener.sink->counter); }},
        {"buffered_raw_receiver", [&] { sendRound(toBuffered.get(), buffered.counter); }},
        {"raw_tcp_pair", sendRawRound}};
    const std::pair<const char*, const Counter*> receivers[] = {{"path", &listener.sink->counter},
                                                                {"buffered_raw_receiver", &buffered.counter},
                                                                {"raw_tcp_pair", &pair.counter}};
    // A round of each untimed first: the connections' windows grow to what the rounds need, and
    // each receiving thread has counted, so its wake-ups can be read.
    for (const auto& [name, work] : works) work();
    if (failed) return state.SkipWithError("send failed");
    std::map<std::string, std::int64_t> wakeUpsBefore;
    for (const auto& [name, counter] : receivers) wakeUpsBefore[name] = counter->wakeUps();

    benchsupport::PairedTiming timing;
    for (auto _ : state) {
        timing.round(works);
        if (failed) return state.SkipWithError("send failed");
    }
    timing.report(state);
    // The link is held to 1.3 times the raw pair's time.
    benchsupport::reportGoal(state, "raw_tcp_pair", 1.3);
    // How often each receiving thread ran dry and a send had to wake it.
    const auto messages = static_cast<double>(kMessagesPerRound * state.iterations());
    for (const auto& [name, counter] : receivers)
        state.counters[std::string(name) + "_wake_ups_per_message"] =
            static_cast<double>(counter->wakeUps() - wakeUpsBefore[name]) / messages;
    for (const char* name : {"path", "buffered_raw_receiver", "raw_tcp_pair"})
        timing.reportWorst(state, name);
    benchsupport::markSystemCallBound(state);
    const auto perSecond = [&](const char* name) {
        return static_cast<double>(kMessagesPerRound) / (timing.medianUs(name) * 1.0e-6);
    };
    // Each rate named after the work it is the rate of.
    for (const char* name : {"path", "buffered_raw_receiver", "raw_tcp_pair"})
        state.counters[std::string(name) + "_messages_per_s"] = perSecond(name);
    VARIANT_BOOL ok = 0;
    toBuffered->CloseConnection(&ok);
    ::shutdown(toPair.get(), SHUT_RDWR);
    toListener->CloseConnection(&ok);
}
BENCHMARK(listenerReceive)
    ->Arg(256)
    ->Arg(4096)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(120);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
