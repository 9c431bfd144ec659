// Link throughput over loopback: messages sent one by one, as a client sends them. The
// listener is timed beside a receiver that reads whatever waits into a 64 KB buffer and cuts the
// messages from it, and beside a raw TCP pair; each prints its ratio. The raw pair's sending
// socket sends each message at once, as the data sender's does (TCP_NODELAY), and the receiving
// sockets keep the options the system gives them, as the listener's does, and are read as the
// listener reads (whatever waits, without waiting in the read; poll when nothing is there), so the
// raw pair moves the same segments with the same calls as the path. Each round says its count
// before it sends, so that only the last message of a round wakes the timing thread. The worst
// round of each beside its median shows a send held back for the peer's delayed acknowledgement
// (some 40 ms a stall).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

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

// Counts up to a target; the waiting thread is woken only once the target is reached.
class Counter {
public:
    void add(std::int64_t n) {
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

private:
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
// with cutMessages each message is cut from the buffer by its header and counted, otherwise
// only the bytes are counted.
class RawReceiver {
public:
    explicit RawReceiver(bool cutMessages) : m_cut(cutMessages) {
        m_thread = std::thread([this] { run(); });
    }
    ~RawReceiver() { m_thread.join(); }  // ends when the client closes
    std::uint16_t port() const { return m_server.port(); }
    Counter counter;

private:
    void run() {
        // The accepted socket keeps the options the system gives it, as the listener's does, and
        // is read as the listener reads its client: without waiting in the read, waiting for
        // bytes in poll when none are there.
        platform::UniqueFd client = m_server.accept();
        if (!client) return;
        (void)::fcntl(client.get(), F_SETFL, ::fcntl(client.get(), F_GETFL) | O_NONBLOCK);
        std::vector<std::uint8_t> buffer(65536);
        std::size_t start = 0, end = 0;
        for (;;) {
            const ssize_t n = ::recv(client.get(), buffer.data() + end, buffer.size() - end, 0);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                pollfd readable{client.get(), POLLIN, 0};
                (void)::poll(&readable, 1, -1);
                continue;
            }
            if (n <= 0) return;
            end += static_cast<std::size_t>(n);
            if (!m_cut) {
                counter.add(n);
                end = 0;
                continue;
            }
            std::int64_t messages = 0;
            while (end - start >= LinkHeader::kSize) {
                const auto head = std::span(buffer).subspan(start).first<LinkHeader::kSize>();
                const LinkHeader h = decodeLinkHeader(head);
                const auto total = LinkHeader::kSize + static_cast<std::size_t>(h.tagLength + h.dataLength);
                if (end - start < total) break;
                start += total;
                ++messages;
            }
            std::memmove(buffer.data(), buffer.data() + start, end - start);
            end -= start;
            start = 0;
            if (messages > 0) counter.add(messages);
        }
    }

    bool m_cut;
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
    state.SetLabel(state.range(0) == 256
                       ? "2,000 link messages of 256 bytes sent one by one over loopback to the listener"
                       : "2,000 link messages of 4,096 bytes sent one by one over loopback to the listener");
    const auto size = static_cast<std::size_t>(state.range(0));
    const std::vector<std::uint8_t> data(size, 0x5A);
    const auto encoded = encodeLinkMessage("bench", data);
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
    benchsupport::PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path", [&] { sendRound(toListener.get(), listener.sink->counter); }},
                      {"buffered_raw_receiver", [&] { sendRound(toBuffered.get(), buffered.counter); }},
                      {"raw_tcp_pair", sendRawRound}});
        if (failed) return state.SkipWithError("send failed");
    }
    timing.report(state);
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
BENCHMARK(listenerReceive)->Arg(256)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
