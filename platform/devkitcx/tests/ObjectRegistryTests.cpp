/*
 * Checks lookup by declared type, and what happens when an object or its registry ends first. The
 * test types put one interface on the registered base and one outside it, so Find has to work
 * across both branches of an object.
 */
#include "platform/devkitcx/ObjectRegistry.h"

#include <gtest/gtest.h>

namespace {
struct IFirst : ObjReg::CRegisteredObjectBase {
    virtual int First() const = 0;
};
// Not derived from the registered base, so Find<ISecond> depends on dynamic_cast crossing from one
// base of CBoth to the other.
struct ISecond {
    virtual ~ISecond() = default;
};
struct CBoth : IFirst, ISecond {
    explicit CBoth(int n) : m_n(n)
    {
        AddType(typeid(IFirst));
        AddType(typeid(ISecond));
        AddType(typeid(IFirst));
    }
    int First() const override { return m_n; }
    int m_n;
};
struct CUntyped : ObjReg::CRegisteredObjectBase {};
} // namespace

TEST(ObjectRegistry, FindsByEachDeclaredTypeInRegistrationOrder)
{
    auto registry = ObjReg::CObjectRegistry::Create();
    EXPECT_EQ(nullptr, registry->Find<IFirst>());
    CBoth a(1), b(2);
    EXPECT_EQ(2u, a.GetTypes().size()); // a type declared twice counts once
    ASSERT_TRUE(registry->Register(&a));
    ASSERT_TRUE(registry->Register(&b));
    EXPECT_TRUE(registry->Register(&a)); // not added twice
    ASSERT_NE(nullptr, registry->Find<IFirst>());
    EXPECT_EQ(1, registry->Find<IFirst>()->First());
    EXPECT_EQ(static_cast<ISecond*>(&a), registry->Find<ISecond>());
    // Four entries exist by now, two for each object; the repeated Register of a added none.
    EXPECT_EQ(2u, registry->FindAllByType(typeid(IFirst)).size());
    registry->Unregister(&a);
    // With the entries of a gone, b is the first match.
    EXPECT_EQ(2, registry->Find<IFirst>()->First());

    CUntyped untyped;
    EXPECT_FALSE(registry->Register(&untyped));
    EXPECT_FALSE(registry->Register(nullptr));
}

TEST(ObjectRegistry, DestroyedObjectsLeaveAndObjectsOutliveTheirRegistry)
{
    auto registry = ObjReg::CObjectRegistry::Create();
    {
        CBoth gone(7);
        registry->Register(&gone);
        // The object leaves through its destructor at the end of this block, with no Unregister
        // call.
        EXPECT_NE(nullptr, registry->Find<IFirst>());
    }
    EXPECT_EQ(nullptr, registry->Find<IFirst>());

    auto kept = std::make_unique<CBoth>(3);
    registry->Register(kept.get());
    // This was the only owner, so the registry is destroyed here and the weak reference in kept
    // expires.
    registry.reset();
    kept.reset(); // the registry is gone: nothing to leave
}

TEST(ObjectRegistry, HintHoldsTheRegistryWithoutOwningIt)
{
    ObjReg::CObjectRegistryHint hint;
    EXPECT_EQ(nullptr, hint.GetObjectRegistry());
    auto registry = ObjReg::CObjectRegistry::Create();
    hint.SetObjectRegistry(registry);
    EXPECT_EQ(registry, hint.GetObjectRegistry());
    registry.reset();
    EXPECT_EQ(nullptr, hint.GetObjectRegistry());
}
