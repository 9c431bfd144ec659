#include "config/features/telemetry_network.h"

#include <gtest/gtest.h>

#include <optional>

#include "beamhub/multicast_settings.h"
#include "platform/core/settings_store.h"
#include "tools/testsupport/scratch_dir.h"

namespace config::features {
namespace {

class TelemetryNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = platform::SettingsStore::open((m_dir.path() / "settings.db").string());
        ASSERT_TRUE(opened.ok());
        m_store = std::move(*opened);
    }
    std::string get(std::string_view section, std::string_view name) {
        return m_store->find(section, name).value_or("<missing>");
    }
    test_support::ScratchDir m_dir;
    std::unique_ptr<platform::SettingsStore> m_store;
};

TEST_F(TelemetryNetworkTest, PortSettingsFollowThePurpose) {
    {
        SCOPED_TRACE("a divisor never set selects no rate, and OK hands it back");
        const PortChoice c = loadPortChoice(*m_store, kTelemetryPurpose, 0);
        EXPECT_EQ(c.Baud, -1);
        EXPECT_EQ(c.Parity, 2);
        EXPECT_EQ(c.Stop, 1);
        EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, c), 0);
        EXPECT_TRUE(m_store->getAllSettings("Telemetry\\ComSettings").empty()) << "nothing changed";
    }
    {
        SCOPED_TRACE("57600 stays selected but disabled for the radio; OK keeps it");
        PortChoice c = loadPortChoice(*m_store, kTelemetryPurpose, 12);
        EXPECT_FALSE(c.FastestEnabled);
        EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, c), 12);
        c.Port = 1;
        EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, c), 12);
        EXPECT_EQ(get("Telemetry\\ComSettings", "Port"), "2");
        EXPECT_EQ(get("Telemetry\\ComSettings", "Baud"), "<missing>");
        EXPECT_EQ(get("Telemetry\\ComSettings", "StopBits"), "<missing>");
    }
    {
        SCOPED_TRACE("a stored port outside 1..4 selects none and is kept until one is chosen");
        ASSERT_TRUE(m_store->saveString("Telemetry\\ComSettings", "Port", "7").ok());
        ASSERT_TRUE(m_store->saveString("Telemetry\\ComSettings", "Parity", "E").ok());
        ASSERT_TRUE(m_store->saveString("Telemetry\\ComSettings", "StopBits", "1").ok());
        PortChoice c = loadPortChoice(*m_store, kTelemetryPurpose, 36);
        EXPECT_EQ(c.Port, -1);
        EXPECT_EQ(c.KeptPort, "7");
        EXPECT_EQ(c.Parity, 0);
        EXPECT_EQ(c.Stop, 0);
        EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, c), 36);
        EXPECT_EQ(get("Telemetry\\ComSettings", "Port"), "7");
        c.Port = 2;
        EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, c), 36);
        EXPECT_EQ(get("Telemetry\\ComSettings", "Port"), "3");
    }
    {
        SCOPED_TRACE("the logger's serial output writes no settings");
        PortChoice c = loadPortChoice(*m_store, kLcuTxPurpose, 144);
        EXPECT_FALSE(c.PortEnabled);
        EXPECT_TRUE(c.FastestEnabled);
        EXPECT_EQ(c.Parity, 2);
        EXPECT_EQ(c.Stop, 1);
        EXPECT_TRUE(c.RateInUse.empty());
        c.Baud = 5;
        EXPECT_EQ(*savePortChoice(*m_store, kLcuTxPurpose, c), 12);
        EXPECT_EQ(get("Telemetry\\ComSettings", "Port"), "3");
        EXPECT_EQ(get("Telemetry\\ComSettings", "Baud"), "<missing>");
    }
}

// Once the car held a divisor an option shows, OK with nothing changed put that option's rate
// (9600) over a stored rate no option shows (115200), and the radio server then opened the radio
// line at 9600. The stored rate is shown and kept, with no option checked; a rate the user picks
// replaces it, also the car's own (9600), which was checked and so could not be picked.
TEST_F(TelemetryNetworkTest, AStoredRateNoOptionShowsIsShownAndKeptUntilTheUserPicksOne) {
    ASSERT_TRUE(m_store->saveString("Telemetry\\ComSettings", "Baud", "115200").ok());
    PortChoice c = loadPortChoice(*m_store, kTelemetryPurpose, 72);
    EXPECT_EQ(c.Baud, -1);
    EXPECT_EQ(c.RateInUse, "115200");
    EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, c), 72);
    EXPECT_EQ(get("Telemetry\\ComSettings", "Baud"), "115200");
    PortChoice carsOwn = c;
    carsOwn.Baud = 2;
    EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, carsOwn), 72);
    EXPECT_EQ(get("Telemetry\\ComSettings", "Baud"), "9600");
    ASSERT_TRUE(m_store->saveString("Telemetry\\ComSettings", "Baud", "115200").ok());
    ASSERT_TRUE(m_store->saveString("Telemetry\\ComSettings", "Parity", "O").ok());  // meanwhile
    c.Baud = 3;
    EXPECT_EQ(*savePortChoice(*m_store, kTelemetryPurpose, c), 36);
    EXPECT_EQ(get("Telemetry\\ComSettings", "Baud"), "19200");
    EXPECT_EQ(get("Telemetry\\ComSettings", "Parity"), "O");
    EXPECT_EQ(m_store->getAllSettings("Telemetry\\ComSettings").size(), 2u);
    EXPECT_TRUE(loadPortChoice(*m_store, kTelemetryPurpose, 36).RateInUse.empty());
    EXPECT_EQ(loadPortChoice(*m_store, kTelemetryPurpose, 72).RateInUse, "19200");
}

// Set Server's OK wrote all three values: an address another program stored while the window
// was open was put back. Now only what the user changed is written; a value nothing stored yet
// is written as the window proposed it, since the radio server has no defaults.
TEST_F(TelemetryNetworkTest, ServerOkWritesWhatTheUserChangedAndWhatWasNotStored) {
    ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Default", "Y").ok());
    ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Address", "235.0.0.1").ok());
    const NetworkChoice shown = loadNetworkChoice(*m_store);
    ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Address", "235.0.0.9").ok());  // meanwhile
    NetworkChoice changed = shown;
    changed.Port = "9100";
    ASSERT_FALSE(saveNetworkChoice(*m_store, changed, &shown));
    EXPECT_EQ(get("Telemetry\\Multicast", "Default"), "Y");
    EXPECT_EQ(get("Telemetry\\Multicast", "Address"), "235.0.0.9");
    EXPECT_EQ(get("Telemetry\\Multicast", "Port"), "9100");
    ASSERT_FALSE(saveNetworkChoice(*m_store, shown, &shown));
    EXPECT_EQ(get("Telemetry\\Multicast", "Port"), "9100");
}

TEST_F(TelemetryNetworkTest, ServerSettingsStartFromTheProposedGroup) {
    NetworkChoice c = loadNetworkChoice(*m_store);
    EXPECT_TRUE(c.Multicast);
    EXPECT_EQ(c.Address, "235.0.0.1");
    EXPECT_EQ(c.Port, "9090");
}

// "Default" reads as the radio server reads it, into four bytes with its NUL: a value that fits
// and begins with Y or y sends to the group, anything else (also a longer value, or none)
// broadcasts. Set Server shows the same, so OK with nothing changed keeps what the radio server does.
TEST_F(TelemetryNetworkTest, DefaultReadsAsTheRadioServerReadsIt) {
    struct Case {
        std::optional<const char*> stored;
        bool multicast;
    };
    const Case cases[] = {
        {"Yes", true},     {"yes", true},   {"Y", true},           {"y", true},
        {"Yep", true},     {"No", false},   {"1", false},          {"", false},
        {"Yessir", false}, {"Yess", false}, {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<missing>"));
        ASSERT_TRUE(m_store->deleteSection("Telemetry\\Multicast").ok());
        if (c.stored) {
            ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Default", *c.stored).ok());
        }
        ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Port", "9090").ok());
        ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Address", "235.0.0.1").ok());
        const auto server = beamhub::ReadMulticastSettings(*m_store);
        ASSERT_TRUE(server.ok());
        EXPECT_EQ(server->GroupMode, c.multicast);
        const NetworkChoice shown = loadNetworkChoice(*m_store);
        EXPECT_EQ(shown.Multicast, c.multicast);

        ASSERT_FALSE(saveNetworkChoice(*m_store, shown));
        const auto afterOk = beamhub::ReadMulticastSettings(*m_store);
        ASSERT_TRUE(afterOk.ok());
        EXPECT_EQ(afterOk->GroupMode, c.multicast);
    }
}

// Only what the radio server cannot use at all is refused: sending to the group, text that is no
// dotted IPv4 address; a port that is no number from 1 to 65535 within the nine characters it
// reads. Any other address is stored as typed.
TEST_F(TelemetryNetworkTest, OnlyAnAddressAndPortTheRadioServerCanUseAreStored) {
    constexpr const char* kAddress = "Enter the address as an IPv4 address, such as 235.0.0.1";
    constexpr const char* kPort = "Enter a port number from 1 to 65535";
    struct Case {
        bool multicast;
        const char* address;
        const char* port;
        const char* refusal;  // nullptr: stored
    };
    const Case cases[] = {
        {true, "235.0.0.1", "9090", nullptr},   {true, "239.255.255.255", "1", nullptr},
        {true, "224.0.0.1", "65535", nullptr},  {false, "192.168.1.255", "9090", nullptr},
        {true, "127.0.0.1", "47321", nullptr},  {true, "10.0.0.1", "9090", nullptr},
        {true, "240.0.0.1", "9090", nullptr},   {true, "235.0.0.1", "000009090", nullptr},
        {false, "235.0.0", "9090", nullptr},    {false, "", "9091", nullptr},
        {true, "hello", "9090", kAddress},      {true, "235.0.0", "9090", kAddress},
        {true, " 235.0.0.1", "9090", kAddress}, {true, "", "9090", kAddress},
        {false, "hello", "0", kPort},           {true, "235.0.0.1", "0", kPort},
        {true, "235.0.0.1", "65536", kPort},    {true, "235.0.0.1", "90 90", kPort},
        {true, "235.0.0.1", "", kPort},         {true, "235.0.0.1", "9090abc", kPort},
        {true, "235.0.0.1", "-9090", kPort},    {true, "235.0.0.1", "0000009090", kPort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " port " + c.port);
        ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Address", "235.1.1.1").ok());
        ASSERT_TRUE(m_store->saveString("Telemetry\\Multicast", "Port", "1234").ok());
        const auto refused = saveNetworkChoice(*m_store, {c.multicast, c.address, c.port});
        if (c.refusal) {
            ASSERT_TRUE(refused);
            EXPECT_EQ(refused->Title, "Set Server");
            EXPECT_EQ(refused->Text, c.refusal);
            EXPECT_EQ(get("Telemetry\\Multicast", "Address"), "235.1.1.1");
            EXPECT_EQ(get("Telemetry\\Multicast", "Port"), "1234");
        } else {
            EXPECT_FALSE(refused);
            EXPECT_EQ(get("Telemetry\\Multicast", "Address"), c.address);
            EXPECT_EQ(get("Telemetry\\Multicast", "Port"), c.port);
            EXPECT_EQ(get("Telemetry\\Multicast", "Default"), c.multicast ? "Yes" : "No");
        }
    }
}

}  // namespace
}  // namespace config::features
