// Link throughput over loopback: a sender sends messages of one size to a listener whose
// sink counts them; each run ends when the last message has been handed to the sink.

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "pipewell/pipewell_module.h"
#include "pipewell/tests/loopback.h"
#include "pipewell/zaq_data_listener.h"
#include "pipewell/zaq_data_sender.h"
#include "platform/com/com_ptr.h"

namespace {

using namespace pipewell;
using platform::com::ComPtr;
using platform::com::VARIANT_BOOL;

class CountingSink final : public platform::com::ObjectBase<_IZaqDataListenerEvents> {
public:
    using ObjectBase::ObjectBase;
    HRESULT OnConnectionAccepted(std::string_view) override { return platform::com::S_OK; }
    HRESULT OnConnectionClosed(std::string_view, std::int32_t) override { return platform::com::S_OK; }
    HRESULT OnDataReceived(std::span<std::uint8_t>, std::string_view) override {
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
        return platform::com::S_OK;
    }
    void waitFor(std::int64_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::int64_t m_count = 0;
};

void linkThroughput(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    platform::com::Module sinkModule;
    ComPtr<IZaqDataListener> listener;
    ComPtr<IZaqDataSender> sender;
    platform::com::createObject<CZaqDataListener>(pipewellModule(), IZaqDataListener::iid,
                                                  listener.putVoid());
    platform::com::createObject<CZaqDataSender>(pipewellModule(), IZaqDataSender::iid, sender.putVoid());
    auto sink = ComPtr<CountingSink>(new CountingSink(sinkModule));
    ComPtr<platform::com::IConnectionPoint> point;
    listener.as<platform::com::IConnectionPointContainer>()->FindConnectionPoint(_IZaqDataListenerEvents::iid,
                                                                                 point.put());
    std::uint32_t cookie = 0;
    point->Advise(sink.get(), &cookie);

    const std::uint16_t port = test::freePort();
    VARIANT_BOOL ok = 0;
    listener->Listen(port, &ok);
    ok = 0;
    for (int i = 0; i < 200 && !ok; ++i) {
        sender->Connect("127.0.0.1", port, &ok);
        if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the thread binds the port
    }
    if (!ok) {
        state.SkipWithError("no connection");
        return;
    }

    const std::vector<std::uint8_t> data(size, 0x5A);
    std::int64_t sent = 0;
    for (auto _ : state) {
        sender->SendData(data, "bench", &ok);
        if (!ok) {
            state.SkipWithError("send failed");
            break;
        }
        ++sent;
    }
    sink->waitFor(sent);
    state.SetItemsProcessed(sent);
    state.SetBytesProcessed(sent * static_cast<std::int64_t>(size + 8 + 6));
    sender->CloseConnection(&ok);
    listener->CloseConnection(&ok);
}

BENCHMARK(linkThroughput)->Arg(16)->Arg(256)->Arg(4096)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
