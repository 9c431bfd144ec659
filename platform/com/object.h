#pragma once
// Reference counting, interface query and the module lock for component objects.

#include <atomic>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "platform/com/com_base.h"

namespace platform::com {

/// The lock count of one component library: one count per live object, per outstanding
/// LockServer and per client reference to a cached class factory. The library may be
/// unloaded only at zero.
class Module {
public:
    void lock() { m_locks.fetch_add(1, std::memory_order_acq_rel); }
    void unlock() { m_locks.fetch_sub(1, std::memory_order_acq_rel); }
    std::int32_t lockCount() const { return m_locks.load(std::memory_order_acquire); }
    HRESULT canUnloadNow() const { return lockCount() == 0 ? S_OK : S_FALSE; }

private:
    std::atomic<std::int32_t> m_locks{0};
};

/// Holds one count of a module's lock for its own lifetime.
class ModuleLock {
public:
    explicit ModuleLock(Module& module) : m_module(module) { m_module.lock(); }
    ModuleLock(const ModuleLock& o) : ModuleLock(o.m_module) {}
    ModuleLock& operator=(const ModuleLock&) = delete;
    ~ModuleLock() { m_module.unlock(); }

private:
    Module& m_module;
};

/// Base of a component class implementing Interfaces (each derived from IUnknown and
/// naming its `iid`). QueryInterface answers IUnknown and exactly those interfaces; the
/// reference count is atomic; the object deletes itself at the last Release.
/// An object starts with no reference: create it with createObject<T>() below.
template <class... Interfaces>
class ObjectBase : public Interfaces... {
    static_assert(sizeof...(Interfaces) > 0);

public:
    explicit ObjectBase(Module& module) : m_lock(module) {}
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    HRESULT QueryInterface(const Guid& iid, void** out) override {
        if (!out) return E_POINTER;
        *out = findInterface(iid);
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return m_refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override {
        const std::uint32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    /// The second step of creation; a failure deletes the object and is the creation's result.
    virtual HRESULT finalConstruct() { return S_OK; }

protected:
    virtual ~ObjectBase() = default;

    /// Extra interfaces a class answers beyond its bases; nullptr for none.
    virtual void* findExtraInterface(const Guid&) { return nullptr; }

private:
    void* findInterface(const Guid& iid) {
        using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
        if (iid == IUnknown::iid) return static_cast<IUnknown*>(static_cast<First*>(this));
        void* found = nullptr;
        ((found = (found == nullptr && iid == Interfaces::iid) ? static_cast<Interfaces*>(this) : found),
         ...);
        return found ? found : findExtraInterface(iid);
    }

    std::atomic<std::uint32_t> m_refs{0};
    ModuleLock m_lock;
};

/// Creates an object of class T (constructed from module), runs its finalConstruct and
/// queries it for iid: the creation function of a class factory.
template <class T>
HRESULT createObject(Module& module, const Guid& iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    T* object = nullptr;
    try {
        object = new T(module);
    } catch (...) {  // no exception leaves a component
        return E_OUTOFMEMORY;
    }
    object->AddRef();
    HRESULT hr = object->finalConstruct();
    if (succeeded(hr)) hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

}  // namespace platform::com
