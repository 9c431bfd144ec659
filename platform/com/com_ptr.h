#pragma once
// Owning interface pointer: one reference, released when the pointer goes.

#include <utility>

#include "platform/com/com_base.h"

namespace platform::com {

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    /// Takes a new reference to p.
    explicit ComPtr(T* p) : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~ComPtr() { reset(); }

    /// Adopts a reference the caller already owns.
    static ComPtr attach(T* p) {
        ComPtr c;
        c.m_p = p;
        return c;
    }
    T* detach() { return std::exchange(m_p, nullptr); }

    void reset() {
        if (T* p = std::exchange(m_p, nullptr)) p->Release();
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    /// Out-parameter slot for calls that hand back a new reference.
    T** put() {
        reset();
        return &m_p;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }

    /// Queries the object for interface U.
    template <class U>
    ComPtr<U> as() const {
        ComPtr<U> out;
        if (m_p) m_p->QueryInterface(U::iid, out.putVoid());
        return out;
    }

private:
    T* m_p = nullptr;
};

}  // namespace platform::com
