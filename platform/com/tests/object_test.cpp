/*
 * Exercises object lifetime, class factories and connection points inside one process, without
 * loading a library. Small interfaces and classes play the components, and each test has its own
 * module, whose lock count ties the tests together. Living objects, factories in use and explicit
 * server locks must keep canUnloadNow() at S_FALSE, and giving them up must bring it back to S_OK.
 * The tests therefore release their references in a chosen order and check the module between the
 * steps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/connection_point.h"
#include "platform/com/object.h"
#include "platform/com/server_module.h"

namespace platform::com {
namespace {

struct IRing : IUnknown {
    static constexpr Guid iid = guidOf("{11111111-0000-0000-0000-000000000001}");
    virtual HRESULT Ring(int n) = 0;

protected:
    // Protected, so that nobody can delete an object through its interface pointer; its life ends
    // through Release().
    ~IRing() = default;
};

struct IOther : IUnknown {
    static constexpr Guid iid = guidOf("{11111111-0000-0000-0000-000000000002}");

protected:
    ~IOther() = default;
};

// A sink that records the calls it gets.
class Bell final : public ObjectBase<IRing> {
public:
    Bell(Module& m, std::vector<int>& log, int id) : ObjectBase(m), m_log(log), m_id(id) {}
    HRESULT Ring(int n) override {
        // Packs sink and argument into one number: sink 1 called with 7 logs 107. The log thus
        // shows who was called, with what, and in which order.
        m_log.push_back(m_id * 100 + n);
        return S_OK;
    }

private:
    // Belongs to the test and must outlive the sink.
    std::vector<int>& m_log;
    int m_id;
};

// Can be created but does not answer IRing, which makes it the wrong object for queries and
// subscriptions that ask for that interface.
class Plain final : public ObjectBase<IOther> {
public:
    using ObjectBase::ObjectBase;
};

class Failing final : public ObjectBase<IOther> {
public:
    using ObjectBase::ObjectBase;
    // Fails after the constructor has run, so createObject() has an object to get rid of.
    HRESULT finalConstruct() override { return E_FAIL; }
};

TEST(ObjectBase, AnswersItsInterfacesOnlyAndHoldsTheModuleWhileAlive) {
    // Declared before the pointers and so destroyed after them, since the objects keep using the
    // module until they die.
    Module module;
    std::vector<int> log;
    ComPtr<IRing> ring = ComPtr<IRing>(new Bell(module, log, 1));
    EXPECT_EQ(module.lockCount(), 1);
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);

    ComPtr<IUnknown> unknown;
    EXPECT_EQ(ring->QueryInterface(IUnknown::iid, unknown.putVoid()), S_OK);
    // IRing derives from IUnknown alone, so both interfaces of the object must share one address.
    EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(ring.get()));
    // Starts non-null to prove that a failed query clears the output itself.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(ring->QueryInterface(IOther::iid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(ring->QueryInterface(IRing::iid, nullptr), E_POINTER);

    // A second reference to the same object: both must go before the object dies and gives up its
    // lock.
    unknown.reset();
    ring.reset();
    EXPECT_EQ(module.lockCount(), 0);
    EXPECT_EQ(module.canUnloadNow(), S_OK);
}

TEST(ObjectBase, FailedCreationStepLeavesNoObject) {
    Module module;
    void* out = nullptr;
    EXPECT_EQ(createObject<Failing>(module, IOther::iid, &out), E_FAIL);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(module.lockCount(), 0);
    // Here creation succeeds and only the query fails; the object must be destroyed all the same,
    // or the count would stay at 1.
    EXPECT_EQ(createObject<Plain>(module, IRing::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(module.lockCount(), 0);
}

constexpr Guid kPlainClass = guidOf("{11111111-0000-0000-0000-0000000000C1}");

// The module can't be copied, so it has to be returned as an unnamed temporary, which is built
// directly in the caller's variable. Returning a named local would not compile.
ServerModule makeModule() {
    return ServerModule(guidOf("{11111111-0000-0000-0000-0000000000A1}"), {},
                        {ClassEntry{kPlainClass, &createObject<Plain>, {}}},
                        TypeLibInfo{guidOf("{11111111-0000-0000-0000-0000000000B1}"), "1.0", "Lib", {}});
}

TEST(ServerModule, ServesCachedFactoriesThatLockTheModuleWhileHeld) {
    ServerModule module = makeModule();
    void* out = nullptr;
    const Guid unknownClass = guidOf("{11111111-0000-0000-0000-0000000000C2}");
    EXPECT_EQ(module.getClassObject(&unknownClass, &IClassFactory::iid, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(module.getClassObject(&kPlainClass, &IClassFactory::iid, nullptr), E_POINTER);

    ComPtr<IClassFactory> first;
    ComPtr<IClassFactory> second;
    ASSERT_EQ(module.getClassObject(&kPlainClass, &IClassFactory::iid, first.putVoid()), S_OK);
    ASSERT_EQ(module.getClassObject(&kPlainClass, &IClassFactory::iid, second.putVoid()), S_OK);
    // The factory is cached, so both requests give the same pointer. The module's own hold on it
    // must not count as a lock, or the library could never unload after the first request.
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);

    ComPtr<IOther> made;
    ComPtr<IOther> outer = ComPtr<IOther>(new Plain(module));
    EXPECT_EQ(first->CreateInstance(outer.get(), IOther::iid, made.putVoid()), CLASS_E_NOAGGREGATION);
    // Released here so that its lock does not hide the result of the checks below.
    outer.reset();
    ASSERT_EQ(first->CreateInstance(nullptr, IOther::iid, made.putVoid()), S_OK);
    first.reset();
    second.reset();
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);  // the object still lives
    made.reset();
    EXPECT_EQ(module.canUnloadNow(), S_OK);

    ComPtr<IClassFactory> factory;
    ASSERT_EQ(module.getClassObject(&kPlainClass, &IClassFactory::iid, factory.putVoid()), S_OK);
    // This lock must outlast the factory reference it was set through. A reference fetched anew
    // can lift it, because the lock counts on the module.
    EXPECT_EQ(factory->LockServer(true), S_OK);
    factory.reset();
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
    ASSERT_EQ(module.getClassObject(&kPlainClass, &IClassFactory::iid, factory.putVoid()), S_OK);
    EXPECT_EQ(factory->LockServer(false), S_OK);
    factory.reset();
    EXPECT_EQ(module.canUnloadNow(), S_OK);
}

// An object with one connection point for IRing.
class Source final : public ObjectBase<IConnectionPointContainer> {
public:
    explicit Source(Module& m)
        : ObjectBase(m), m_sinks(std::make_shared<SinkList<IRing>>()), m_point(*this, m_sinks) {}
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IRing::iid) return CONNECT_E_NOCONNECTION;
        // The caller gets a counted reference of its own and has to release it.
        m_point.AddRef();
        *out = &m_point;
        return S_OK;
    }
    void ring(int n) {
        m_sinks->raise([n](IRing& sink) { sink.Ring(n); });
    }

private:
    // Must stay declared before m_point: members are initialised in declaration order, and the
    // point is built from this list.
    std::shared_ptr<SinkList<IRing>> m_sinks;
    ConnectionPoint<IRing> m_point;
};

TEST(ConnectionPoint, RaisesToSubscribersInOrderAndRefusesForeignSinks) {
    Module module;
    std::vector<int> log;
    auto source = ComPtr<Source>(new Source(module));
    ComPtr<IConnectionPoint> point;
    ASSERT_EQ(source->FindConnectionPoint(IRing::iid, point.put()), S_OK);
    Guid iid;
    EXPECT_EQ(point->GetConnectionInterface(&iid), S_OK);
    EXPECT_EQ(iid, IRing::iid);

    auto a = ComPtr<IRing>(new Bell(module, log, 1));
    auto b = ComPtr<IRing>(new Bell(module, log, 2));
    auto plain = ComPtr<IOther>(new Plain(module));
    std::uint32_t ca = 0, cb = 0, cp = 0;
    ASSERT_EQ(point->Advise(a.get(), &ca), S_OK);
    ASSERT_EQ(point->Advise(b.get(), &cb), S_OK);
    // The sink is asked for IRing, which Plain does not answer, so it is refused and no connection
    // is made.
    EXPECT_EQ(point->Advise(plain.get(), &cp), CONNECT_E_CANNOTCONNECT);
    EXPECT_NE(ca, cb);
    source->ring(7);
    // Sinks are called in the order they subscribed: 107 from the first, then 207 from the second.
    EXPECT_EQ(log, (std::vector<int>{107, 207}));

    EXPECT_EQ(point->Unadvise(ca), S_OK);
    // A cookie is spent by its first Unadvise(), and 0, the start value of the cookie variables,
    // names no connection.
    EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(point->Unadvise(0), CONNECT_E_NOCONNECTION);
    source->ring(8);
    // Only the second sink is left to hear 8, which adds 208.
    EXPECT_EQ(log, (std::vector<int>{107, 207, 208}));

    // The point's references are its owner's: the owner stays alive while it is held.
    source.reset();
    EXPECT_EQ(point->Unadvise(cb), S_OK);
    point.reset();
    a.reset();
    b.reset();
    plain.reset();
    // Zero shows that no reference leaked, neither from the ended subscriptions nor from the
    // refused one.
    EXPECT_EQ(module.lockCount(), 0);
}

}  // namespace
}  // namespace platform::com
