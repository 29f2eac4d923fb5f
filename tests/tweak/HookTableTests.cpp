/*
 * Installs small hook tables over a class defined here and checks, by sending messages, which
 * implementations ran. A hook reaches the implementation it replaced through a slot that
 * installHooks fills, and the distinct numbers each function contributes make a result show its
 * chain of calls. The remaining tests check that mismatched signatures are refused, when compiling
 * or at start-up, and that the plug-in's own table repeats no method and no slot. Nothing here
 * takes an installed hook off again, so the two tests that install tables hook different methods,
 * size and weight.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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
    // Registering the methods under selectors lets msgSend and the hook rows find them; a long
    // without arguments gets the encoding "q@:".
    b.method<&PlatformView::size>("size");
    b.method<&PlatformView::weight>("weight");
}

namespace {

using velmora::added;
using velmora::CreatedClass;
using velmora::hook;
using velmora::hookOnCreatedClass;
using velmora::HookRow;

// One slot for each class that is hooked: with a shared slot, the later row would overwrite the
// implementation the earlier hook has to call.
long (*s_previousSize)(id, SEL);
long (*s_previousCreatedSize)(id, SEL);
long (*s_previousOrphanSize)(id, SEL);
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
    // Each entry names a class to create and its superclass; the second superclass does not exist,
    // so its row below must be passed over.
    const CreatedClass created[] = {{"TLCreatedView", "PlatformView"}, {"TLOrphan", "MissingPlatformClass"}};
    // The first and last rows share s_previousSize, which works because MissingClass does not
    // exist and only the PlatformView row fills the slot.
    const HookRow rows[] = {
        hook("MissingClass", "size", &hookedSize, &s_previousSize),
        hookOnCreatedClass("TLCreatedView", "size", &createdSize, &s_previousCreatedSize),
        added("TLCreatedView", "depth", "q@:", &addedDepth),
        hookOnCreatedClass("TLOrphan", "size", &createdSize, &s_previousOrphanSize),
        hook("PlatformView", "size", &hookedSize, &s_previousSize),
    };
    velmora::installHooks(rows, created);

    Class createdClass = objc_getClass("TLCreatedView");
    ASSERT_NE(createdClass, nullptr) << "registered once its rows are in";
    EXPECT_EQ(class_getSuperclass(createdClass), PlatformView::classObject());
    EXPECT_EQ(objc_getClass("TLOrphan"), nullptr) << "a class whose superclass the process lacks is skipped";

    auto view = make<PlatformView>();
    // The hook adds 100 to the original 1.
    EXPECT_EQ(msgSend<long>(view, "size"_sel), 101);
    auto createdView = class_createInstance(createdClass, 0);
    // The created class's slot took the inherited implementation before the
    // superclass was hooked, as the table's order says.
    EXPECT_EQ(msgSend<long>(createdView, "size"_sel), 1001);
    EXPECT_EQ(msgSend<long>(createdView, "depth"_sel), 7);
    EXPECT_STREQ(
        method_getTypeEncoding(class_getInstanceMethod(createdClass, sel_registerName("depth"))), "q@:");
    // The added method belongs to the created subclass alone and must not leak into its
    // superclass.
    EXPECT_FALSE(class_respondsToSelector(PlatformView::classObject(), "depth"_sel));
}

long (*s_previousWeight)(PlatformView*, SEL);
long (*s_previousSplitWeight)(PlatformView*, SEL);
long hookedWeight(PlatformView* self, SEL cmd)
{
    return 2 * s_previousWeight(self, cmd);
}
long splitWeight(PlatformView* self, SEL cmd)
{
    // Gives 3 + 10 = 13 when the slot holds the original weight; had PlatformView been hooked
    // first, it would give 3 + 20 = 23.
    return 3 + s_previousSplitWeight(self, cmd);
}
RefPtr<NSObject> echo(id, SEL, id object)
{
    return object;
}

TEST(HookTable, CreatedClassIsRegisteredAfterItsLastRowWhereverItsRowsAre)
{
    const CreatedClass created[] = {{"TLSplitView", "PlatformView"}};
    // The created class has rows on both sides of the PlatformView hook, so registering it at its
    // first row, or once for each row, would go wrong.
    const HookRow rows[] = {
        hookOnCreatedClass("TLSplitView", "weight", &splitWeight, &s_previousSplitWeight),
        hook("PlatformView", "weight", &hookedWeight, &s_previousWeight),
        // Declares one argument more than the selector takes, as the system's table does.
        added("TLSplitView", "echo:", "@@:@i", &echo),
    };
    velmora::installHooks(rows, created);

    Class split = objc_getClass("TLSplitView");
    ASSERT_NE(split, nullptr);
    auto classes = objc_copyClassList();
    EXPECT_EQ(std::count(classes.begin(), classes.end(), split), 1) << "one class for all its rows";
    auto view = class_createInstance(split, 0);
    EXPECT_EQ(msgSend<long>(view, "weight"_sel), 13) << "took the inherited weight before the hook";
    EXPECT_EQ(msgSend<long>(make<PlatformView>(), "weight"_sel), 20);
    // The call passes just the one object the selector takes; the extra "i" lives only in the
    // declared encoding, which is kept as written.
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(view, "echo:"_sel, view.get()), view);
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(split, "echo:"_sel)), "@@:@i");
}

// A hook and its previous-implementation slot share one signature, or the row
// does not compile.
[[maybe_unused]] double (*s_previousHalf)(id, SEL, double);
double hookedHalf(id, SEL, double value)
{
    return value / 2;
}
// Asking inside a requires-expression turns a row that does not compile into false, so the
// refusals can be asserted without breaking the build.
template <typename Hook, typename Slot>
concept RowCompiles = requires(Hook hooked, Slot slot)
{
    hook("PlatformView", "size", hooked, slot);
};
static_assert(RowCompiles<decltype(&hookedSize), decltype(&s_previousSize)>);
static_assert(!RowCompiles<decltype(&hookedHalf), decltype(&s_previousSize)>);
static_assert(!RowCompiles<decltype(&hookedSize), decltype(&s_previousWeight)>, "the receiver's type too");

#ifndef NDEBUG
TEST(HookTableDeathTest, AHookWhoseTypesDifferFromTheMethodsStopsStartUp)
{
    // Hook and slot agree with each other here, so the row compiles; only the comparison with the
    // method's registered encoding, "d@:d" against "q@:", can catch it. The death test installs
    // the row in a child process, so PlatformView stays as it is in this one.
    const HookRow rows[] = {hook("PlatformView", "size", &hookedHalf, &s_previousHalf)};
    EXPECT_DEATH(velmora::installHooks(rows, {}),
        "TLVelmora: the hook of -\\[PlatformView size\\] has types \"d@:d\" but the method's encoding is "
        "\"q@:\"");
}
#endif

// Each hook keeps its own previous implementation: two rows sharing a slot
// would call each other's original.
TEST(HookTable, EveryHookOfThePlugInsTableHasASlotOfItsOwn)
{
    std::set<IMP*> slots;
    std::set<std::pair<std::string, std::string>> methods;
    for (const HookRow& row : velmora::velmoraHookTable()) {
        EXPECT_TRUE(methods.emplace(row.className, row.selector).second)
            << row.className << " " << row.selector;
        // Rows without a slot hold null, and a second null would count as a duplicate.
        if (row.previous) {
            EXPECT_TRUE(slots.insert(row.previous).second) << row.className << " " << row.selector;
        }
    }
    // A lower bound, so that an empty or badly shortened table does not pass merely for having no
    // duplicates.
    EXPECT_GE(slots.size(), 25u);
}

} // namespace
