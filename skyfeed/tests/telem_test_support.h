#pragma once
// Helpers of the receiver component's tests: a private component registry with the built
// library registered and a sink that records events.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "shared/telemetry_datagram.h"
#include "platform/com/create_instance.h"
#include "platform/com/object.h"
#include "skyfeed/telem_interfaces.h"
#include "tools/testsupport/loopback.h"
#include "tools/testsupport/scratch_dir.h"

namespace skyfeed::testing {

using namespace std::chrono_literals;

/// Registers libSkyfeed.so in a registry file of this test process and creates objects.
class RegisteredSkyfeed {
public:
    RegisteredSkyfeed() {
        m_registry = m_dir.file("components.reg");
        ::setenv("QUORVANE_COMPONENTS", m_registry.c_str(), 1);
        auto library = platform::com::LoadedLibrary::open(SKYFEED_LIBRARY);
        EXPECT_TRUE(library.ok()) << library.message();
        if (library) {
            EXPECT_EQ((*library)->registerServer(), platform::com::S_OK);
        }
    }
    const std::string& registryPath() const { return m_registry; }
    const std::filesystem::path& dir() const { return m_dir.path(); }

    platform::com::Instance<ITelem> create() const {
        platform::com::Instance<ITelem> telem;
        EXPECT_EQ(platform::com::createInstance<ITelem>(kTelemClassName, telem, m_registry),
                  platform::com::S_OK);
        return telem;
    }

private:
    test_support::ScratchDir m_dir;
    std::string m_registry;
};

struct ChangeEvent {
    std::vector<std::string> labels;
    std::vector<std::int16_t> ids;
    std::vector<std::string> units;
};

/// A sink that records both events; wait on them with bounded waits.
class RecordingSink final : public platform::com::ObjectBase<IReceiveMessage> {
public:
    explicit RecordingSink(platform::com::Module& module) : ObjectBase(module) {}

    HRESULT OnChannelData(const ChannelDataArray* chanData) override {
        std::lock_guard lock(m_mutex);
        data.emplace_back(chanData->elements, chanData->elements + chanData->count);
        m_changed.notify_all();
        return platform::com::S_OK;
    }
    HRESULT OnChannelChange(const ChannelDescArray* chanDesc) override {
        ChangeEvent e;
        for (std::int32_t k = 0; k < chanDesc->count; ++k) {
            e.labels.emplace_back(chanDesc->elements[k].label);
            e.ids.push_back(chanDesc->elements[k].chanID);
            e.units.emplace_back(chanDesc->elements[k].units);
        }
        std::lock_guard lock(m_mutex);
        changes.push_back(std::move(e));
        m_changed.notify_all();
        return platform::com::S_OK;
    }

    /// Waits until the counts reach at least the given numbers.
    bool waitFor(std::size_t changeCount, std::size_t dataCount, std::chrono::milliseconds limit = 20s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit,
                                  [&] { return changes.size() >= changeCount && data.size() >= dataCount; });
    }
    /// Waits until a data event whose values satisfy pred has arrived.
    template <class Pred>
    bool waitForData(Pred pred, std::chrono::milliseconds limit = 20s) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return std::any_of(data.begin(), data.end(), pred); });
    }
    std::size_t dataCount() {
        std::lock_guard lock(m_mutex);
        return data.size();
    }

    std::vector<ChangeEvent> changes;
    std::vector<std::vector<float>> data;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

/// Creates a recording sink and connects it to the object's connection point.
inline platform::com::ComPtr<RecordingSink> connectSink(platform::com::Module& module, ITelem* telem) {
    platform::com::ComPtr<RecordingSink> sink(new RecordingSink(module));
    auto container = platform::com::ComPtr<ITelem>(telem).as<platform::com::IConnectionPointContainer>();
    EXPECT_TRUE(container);
    platform::com::ComPtr<platform::com::IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IReceiveMessage::iid, point.put()), platform::com::S_OK);
    std::uint32_t cookie = 0;
    EXPECT_EQ(point->Advise(sink.get(), &cookie), platform::com::S_OK);
    return sink;
}

}  // namespace skyfeed::testing
