/*
 * Gives the component library and its callers one definition of the class id and interface, so
 * that both agree on the ids and the method layout.
 */
#pragma once
// The interface of the test component library.

#include "platform/com/com_base.h"

namespace com_test {

using platform::com::Guid;
using platform::com::guidOf;
using platform::com::HRESULT;

inline constexpr Guid kClsidThing = guidOf("{3C1A9E20-5B7D-4E61-9F0A-1D2B3C4D5E6F}");

struct ITestThing : platform::com::IUnknown {
    static constexpr Guid iid = guidOf("{3C1A9E21-5B7D-4E61-9F0A-1D2B3C4D5E6F}");
    virtual HRESULT Add(int a, int b, int* sum) = 0;

protected:
    ~ITestThing() = default;
};

}  // namespace com_test
