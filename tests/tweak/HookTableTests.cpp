#include <gtest/gtest.h>

#include <runtime/ClassBuilder.h>

#include "HookTable.h"

namespace {

class PlatformView : public NSObject {
    VM_DECLARE_CLASS(PlatformView, NSObject)
public:
    long size() const { return 1; }
    long weight() const { return 10; }

protected:
    PlatformView() = default;
};

} // namespace

VM_DEFINE_CLASS(PlatformView)
void PlatformView::registerClass(rt::ClassBuilder<PlatformView>& b)
{
    b.method<&PlatformView::size>("size");
    b.method<&PlatformView::weight>("weight");
}

namespace {

using velmora::CreatedClass;
using velmora::HookRow;
using velmora::Install;

long (*s_previousSize)(id, SEL);
long (*s_previousCreatedSize)(id, SEL);
long hookedSize(id self, SEL cmd)
{
    return 100 + s_previousSize(self, cmd);
}
long createdSize(id self, SEL cmd)
{
    return 1000 + s_previousCreatedSize(self, cmd);
}
long addedDepth(id, SEL)
{
    return 7;
}

TEST(HookTable, RowsAreInstalledInOrderAndCreatedClassesRegisteredAfterTheirRows)
{
    const CreatedClass created[] = {{"TLCreatedView", "PlatformView"}, {"TLOrphan", "MissingPlatformClass"}};
    const HookRow rows[] = {
        {"MissingClass", "size", Install::Hook, nullptr, reinterpret_cast<IMP>(&hookedSize),
            reinterpret_cast<IMP*>(&s_previousSize)},
        {"TLCreatedView", "size", Install::HookOnCreatedClass, nullptr, reinterpret_cast<IMP>(&createdSize),
            reinterpret_cast<IMP*>(&s_previousCreatedSize)},
        {"TLCreatedView", "depth", Install::Added, "q@:", reinterpret_cast<IMP>(&addedDepth), nullptr},
        {"TLOrphan", "size", Install::HookOnCreatedClass, nullptr, reinterpret_cast<IMP>(&createdSize),
            nullptr},
        {"PlatformView", "size", Install::Hook, nullptr, reinterpret_cast<IMP>(&hookedSize),
            reinterpret_cast<IMP*>(&s_previousSize)},
    };
    velmora::installHooks(rows, created);

    Class createdClass = objc_getClass("TLCreatedView");
    ASSERT_NE(createdClass, nullptr) << "registered once its rows are in";
    EXPECT_EQ(class_getSuperclass(createdClass), PlatformView::classObject());
    EXPECT_EQ(objc_getClass("TLOrphan"), nullptr) << "a class whose superclass the process lacks is skipped";

    auto view = make<PlatformView>();
    EXPECT_EQ(msgSend<long>(view, "size"_sel), 101);
    auto createdView = class_createInstance(createdClass, 0);
    // The created class's slot took the inherited implementation before the
    // superclass was hooked, as the table's order says.
    EXPECT_EQ(msgSend<long>(createdView, "size"_sel), 1001);
    EXPECT_EQ(msgSend<long>(createdView, "depth"_sel), 7);
    EXPECT_STREQ(
        method_getTypeEncoding(class_getInstanceMethod(createdClass, sel_registerName("depth"))), "q@:");
    EXPECT_FALSE(class_respondsToSelector(PlatformView::classObject(), "depth"_sel));
}

} // namespace
