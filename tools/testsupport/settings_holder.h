#pragma once
// Test support: a second process that holds a settings store in an exclusive transaction, so
// that every write of another program finds the store busy, and with Hold::Everything every
// read too (settings_holder_main.cpp).

#include <sys/types.h>

#include <string>

namespace test_support {

class SettingsHolder {
public:
    /// Writes: what a program in an exclusive transaction holds back. Everything: reads too,
    /// which the holder gets only while no other program has the store open.
    enum class Hold { Writes, Everything };
    /// Starts the holder on the store and waits until it holds it (see held()).
    explicit SettingsHolder(const std::string& storePath, Hold hold = Hold::Writes);
    /// Lets go (release()).
    ~SettingsHolder();
    SettingsHolder(const SettingsHolder&) = delete;
    SettingsHolder& operator=(const SettingsHolder&) = delete;

    bool held() const { return m_held; }
    /// Ends the transaction and waits for the holder to end.
    void release();

private:
    pid_t m_pid = -1;
    int m_input = -1;  // the holder's standard input: closing it lets go
    bool m_held = false;
};

}  // namespace test_support
