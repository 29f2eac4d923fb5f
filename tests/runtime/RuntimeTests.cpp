/*
 * Exercises the object runtime from C++: class lookup and creation, typed message sends, hooks,
 * instance variables, reference counting and the caching of sends. Greeter is the compiled class
 * that most cases build on, and LoudGreeter adds nothing, so whatever it answers is inherited.
 * Tests that alter methods mostly do so on freshly allocated classes with names of their own,
 * because classes stay registered for the whole process. Destruction is observed through a shared
 * counter that a test resets before it relies on it. The last tests run real threads against the
 * method cache and the reference counts.
 */
#include <gtest/gtest.h>

#include <runtime/ClassBuilder.h>
#include <runtime/WeakPtr.h>
#include <substrate/Substrate.h>

#include <array>
#include <latch>
#include <thread>
#include <vector>

namespace {

// Raised by Greeter's destructor and shared by the tests, so a test that checks it sets it to zero
// first.
int s_destroyed = 0;
// Class names in the order in which their initialize ran.
std::vector<std::string> s_initialized;

class Greeter : public NSObject {
    VM_DECLARE_CLASS(Greeter, NSObject)
public:
    ~Greeter() override { ++s_destroyed; }
    // The bias is zero unless a test sets it, so 2 and 3 give 5 wherever add:to: has not been
    // replaced.
    long add(long a, long b) { return a + b + m_bias; }
    double half(double x) const { return x / 2; }
    RefPtr<Greeter> friendObject() const { return m_friend; }
    void setFriend(Greeter* other) { m_friend = other; }
    long bias() const { return m_bias; }
    void setBias(long bias) { m_bias = bias; }
    // Receives the class being initialised, so the inherited method reports the subclass's name
    // and not Greeter's.
    static void initialize(Class cls) { s_initialized.push_back(class_getName(cls)); }

protected:
    Greeter() = default;

private:
    long m_bias {0};
    RefPtr<Greeter> m_friend;
};

// Registers no methods, so every Greeter message sent to it has to be found by walking to the
// superclass.
class LoudGreeter : public Greeter {
    VM_DECLARE_CLASS(LoudGreeter, Greeter)
protected:
    LoudGreeter() = default;
};

} // namespace

VM_DEFINE_CLASS(Greeter)
void Greeter::registerClass(rt::ClassBuilder<Greeter>& b)
{
    // The encoding is derived from the C++ signature: two long arguments and a long result give
    // "q@:qq", with "@:" for the receiver and the selector.
    b.method<&Greeter::add>("add:to:");
    b.method<&Greeter::half>("half:");
    b.method<&Greeter::friendObject>("friend");
    b.method<&Greeter::setFriend>("setFriend:");
    b.method<&Greeter::bias>("bias");
    b.classMethod<&Greeter::initialize>("initialize");
    b.ivar<&Greeter::m_bias>("_bias");
    b.ivar<&Greeter::m_friend>("_friend");
}

VM_DEFINE_CLASS(LoudGreeter)
void LoudGreeter::registerClass(rt::ClassBuilder<LoudGreeter>&)
{
}

namespace {

SEL sel(const char* name)
{
    return sel_registerName(name);
}

TEST(Runtime, ClassesAreFoundByNameAndAnswerClassMessagesThroughTheirMetaclass)
{
    Class greeter = objc_getClass("Greeter");
    ASSERT_EQ(greeter, Greeter::classObject());
    EXPECT_STREQ(class_getName(greeter), "Greeter");
    EXPECT_EQ(class_getSuperclass(objc_getClass("LoudGreeter")), greeter);
    // The class of a class is its metaclass. That is why alloc is found when the class is the
    // receiver and add:to: is not.
    EXPECT_TRUE(class_isMetaClass(object_getClass(greeter)));
    EXPECT_EQ(objc_getClass("NoSuchClass"), nullptr);

    RefPtr<NSObject> object = msgSend<RefPtr<NSObject>>(objc_getClass("LoudGreeter"), "new"_sel);
    ASSERT_TRUE(object);
    EXPECT_STREQ(object_getClassName(object.get()), "LoudGreeter");
    EXPECT_EQ(msgSend<Class>(object, "class"_sel), objc_getClass("LoudGreeter"));
    EXPECT_TRUE(msgSend<BOOL>(object, "isKindOfClass:"_sel, greeter));
    EXPECT_TRUE(msgSend<BOOL>(greeter, "respondsToSelector:"_sel, sel("alloc")));
    EXPECT_FALSE(msgSend<BOOL>(greeter, "respondsToSelector:"_sel, sel("add:to:")));
    EXPECT_TRUE(msgSend<BOOL>(greeter, "instancesRespondToSelector:"_sel, sel("add:to:")));
}

TEST(Runtime, InitializeRunsOnceForTheClassAndOnceForEachSubclassBeforeTheFirstMessage)
{
    s_initialized.clear();
    // A new class has certainly not been initialised yet, whatever ran before. It has no
    // initialize of its own and inherits Greeter's.
    Class created = objc_allocateClassPair(objc_getClass("LoudGreeter"), "InitializeProbe", 0);
    objc_registerClassPair(created);
    auto first = msgSend<RefPtr<NSObject>>(created, "new"_sel);
    auto second = msgSend<RefPtr<NSObject>>(created, "new"_sel);
    msgSend<long>(first, "add:to:"_sel, 1L, 2L);
    // Greeter and LoudGreeter may have been initialised by an earlier test.
    ASSERT_FALSE(s_initialized.empty());
    // The superclasses are initialised before the subclass, so the probe's name comes last even if
    // this send initialises all three.
    EXPECT_EQ(s_initialized.back(), "InitializeProbe");
    EXPECT_EQ(std::count(s_initialized.begin(), s_initialized.end(), "InitializeProbe"), 1);
}

TEST(Runtime, MessagesWalkTheSuperclassChainAndConvertArguments)
{
    auto greeter = make<LoudGreeter>();
    // The arguments are long literals because a send is checked against the method's encoding;
    // plain ints would not be widened.
    EXPECT_EQ(msgSend<long>(greeter, "add:to:"_sel, 2L, 3L), 5);
    EXPECT_DOUBLE_EQ(msgSend<double>(greeter, "half:"_sel, 3.0), 1.5);
    auto other = make<Greeter>();
    msgSend(greeter, "setFriend:"_sel, other);
    EXPECT_EQ(msgSend<RefPtr<Greeter>>(greeter, "friend"_sel), other);
}

// Holds for a receiver type if a send with a plain string in the selector's place compiles. The
// assertion below requires that it does not.
template <typename Receiver>
concept SendsByName = requires(Receiver receiver)
{
    msgSend<long>(receiver, "add:to:", 2L, 3L);
};
static_assert(!SendsByName<Greeter*> && !SendsByName<RefPtr<Greeter>>, "a send names its selector as a SEL");

TEST(Runtime, SelectorLiteralIsTheInternedSelector)
{
    SEL literal = "add:to:"_sel;
    // Equal names share one SEL, so selectors can be compared as pointers. The colon belongs to
    // the name, which makes "half:" and "half" two selectors.
    EXPECT_EQ(literal, sel_registerName("add:to:"));
    EXPECT_EQ(literal, "add:to:"_sel);
    EXPECT_STREQ(sel_getName("half:"_sel), "half:");
    EXPECT_NE("half:"_sel, "half"_sel);
}

TEST(Runtime, MessagesToNilDoNothingAndAnswerZero)
{
    NSObject* nothing = nullptr;
    // The zero takes the type asked for: 0, 0.0, false or an empty reference. No method is looked
    // up, as nil has no class to search.
    EXPECT_EQ(msgSend<long>(nothing, "add:to:"_sel, 2L, 3L), 0);
    EXPECT_EQ(msgSend<double>(nothing, "half:"_sel, 3.0), 0.0);
    EXPECT_FALSE(msgSend<BOOL>(nothing, "isKindOfClass:"_sel, Greeter::classObject()));
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(nothing, "friend"_sel));
    msgSend(nothing, "setFriend:"_sel, nothing);
}

TEST(Runtime, AddedMethodIsFoundByNameAndKeepsItsEncoding)
{
    Class cls = Greeter::classObject();
    // The plus turns the captureless lambda into a plain function pointer, the form a method
    // implementation needs.
    auto triple = +[](id, SEL, long x) -> long { return 3 * x; };
    // Added to Greeter itself, so it remains there for the rest of the process; no other test here
    // uses the selector.
    EXPECT_TRUE(class_addMethod(cls, sel("triple:"), triple, "q@:q"));
    EXPECT_FALSE(class_addMethod(cls, sel("triple:"), triple, "q@:q")) << "an existing method is refused";
    // A refusal leaves the existing method as it was: its encoding still reads "q@:qq" at the end
    // of this test.
    EXPECT_FALSE(class_addMethod(cls, sel("add:to:"), triple, "q@:q"));
    Method method = class_getInstanceMethod(objc_getClass("LoudGreeter"), sel("triple:"));
    ASSERT_NE(method, nullptr);
    EXPECT_STREQ(method_getTypeEncoding(method), "q@:q");
    // Found on the superclass although it was added at run time: 3 * 4 = 12.
    EXPECT_EQ(msgSend<long>(make<LoudGreeter>(), "triple:"_sel, 4L), 12);
    EXPECT_STREQ(method_getTypeEncoding(class_getInstanceMethod(cls, sel("add:to:"))), "q@:qq");
}

TEST(Runtime, MethodDeclaredWithAnExtraArgumentAcceptsTheSelectorsArguments)
{
    auto create = +[](id self, SEL, id) -> RefPtr<NSObject> { return self; };
    Class cls = objc_allocateClassPair(Greeter::classObject(), "ExtraArgument", 0);
    // The encoding declares an int after the object, while the selector has one colon and the send
    // passes one argument. The send has to be accepted despite that difference.
    class_addMethod(cls, sel("createIfNecessary:"), reinterpret_cast<IMP>(create), "@@:@i");
    objc_registerClassPair(cls);
    auto object = class_createInstance(cls, 0);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(object, "createIfNecessary:"_sel, object), object);
}

TEST(Runtime, NilMayBePassedForAnyPointerArgument)
{
    // Answers true only if both pointers arrive as null, so a true result shows that the arguments
    // were passed and not merely accepted.
    auto fill = +[](id, SEL, RefPtr<NSObject>* slot, const char* text) -> bool { return !slot && !text; };
    Class cls = objc_allocateClassPair(Greeter::classObject(), "PointerArguments", 0);
    class_addMethod(cls, sel_registerName("fill:text:"), fill, "B@:^@*");
    objc_registerClassPair(cls);
    EXPECT_STREQ(
        method_getTypeEncoding(class_getInstanceMethod(cls, sel_registerName("fill:text:"))), "B@:^@*");
    // A bare nullptr carries no pointee type, yet it has to match both "^@" and "*".
    EXPECT_TRUE(msgSend<bool>(class_createInstance(cls, 0), "fill:text:"_sel, nullptr, nullptr));
}

#ifndef NDEBUG
TEST(RuntimeDeathTest, PerformingASelectorTheObjectLacksIsAnUnrecognizedSelector)
{
    auto greeter = make<Greeter>();
    // performSelector: itself exists; it is the selector handed to it that cannot be found, and
    // the message names that one.
    EXPECT_DEATH(msgSend<RefPtr<NSObject>>(greeter, "performSelector:"_sel, sel("noSuchMessage")),
        "'NSInvalidArgumentException', reason: '-\\[Greeter noSuchMessage\\]: unrecognized selector sent to "
        "instance 0x[0-9a-f]+'");
}

TEST(RuntimeDeathTest, SendWithTheWrongTypesIsRejected)
{
    auto greeter = make<Greeter>();
    // Two ints make the sent encoding "q@:ii", which differs from the declared "q@:qq". The
    // pattern expects the report to show both.
    EXPECT_DEATH(msgSend<long>(greeter, "add:to:"_sel, 2, 3), "add:to:.*q@:ii.*q@:qq");
    // Here the arguments agree and only the result type differs: int is asked for, double is
    // declared.
    EXPECT_DEATH(msgSend<int>(greeter, "half:"_sel, 3.0), "half:");
    EXPECT_DEATH(msgSend(greeter, "noSuchMessage"_sel), "unrecognized selector");
    // The quote at the end of the pattern pins the sent encoding to one argument; without it,
    // "q@:qq" would match too.
    EXPECT_DEATH(msgSend<long>(greeter, "add:to:"_sel, 2L), "add:to:.*q@:q\"") << "too few arguments";
    EXPECT_DEATH(msgSend(greeter, "setFriend:"_sel, 3.0), "setFriend:")
        << "nil is a pointer, a number is not";
}
#endif

// Filled in by MSHookMessageEx with the implementation that was replaced; hookedAdd calls through
// it, so the hook has to be installed before that function runs.
long (*s_previousAdd)(id, SEL, long, long);
long hookedAdd(id self, SEL cmd, long a, long b)
{
    return 100 + s_previousAdd(self, cmd, a, b);
}

TEST(Substrate, HookRunsInsteadOfTheOriginalAndCallsItThroughPrevious)
{
    Class cls = objc_allocateClassPair(Greeter::classObject(), "HookedOwnMethod", 0);
    auto original = +[](id, SEL, long a, long b) -> long { return a * b; };
    // The class gets its own add:to:, so the hook replaces a method of this class and not an
    // inherited one.
    class_addMethod(cls, sel("add:to:"), original, "q@:qq");
    objc_registerClassPair(cls);
    MSHookMessageEx(cls, sel("add:to:"), &hookedAdd, &s_previousAdd);
    ASSERT_EQ(reinterpret_cast<IMP>(s_previousAdd), reinterpret_cast<IMP>(original));
    // The original multiplies and the hook adds 100: 6 * 7 + 100 = 142.
    EXPECT_EQ(msgSend<long>(class_createInstance(cls, 0), "add:to:"_sel, 6L, 7L), 142);
}

// A slot apart from the one above, so that installing one hook does not redirect the other.
long (*s_previousInheritedAdd)(id, SEL, long, long);
long hookedInheritedAdd(id self, SEL cmd, long a, long b)
{
    return -s_previousInheritedAdd(self, cmd, a, b);
}

TEST(Substrate, HookOnAClassThatOnlyInheritsTheMethodLeavesOthersAlone)
{
    Class hooked = objc_allocateClassPair(objc_getClass("LoudGreeter"), "HookedInheritor", 0);
    // The method lives two levels up, in Greeter. The hook has to give this class an entry of its
    // own; changing Greeter's would turn the sums of the sibling, LoudGreeter and Greeter negative
    // too.
    MSHookMessageEx(hooked, sel("add:to:"), &hookedInheritedAdd, &s_previousInheritedAdd);
    objc_registerClassPair(hooked);
    Class sibling = objc_allocateClassPair(objc_getClass("LoudGreeter"), "UnhookedSibling", 0);
    objc_registerClassPair(sibling);

    // With nothing of its own to replace, the class hands back the inherited implementation as the
    // previous one.
    EXPECT_EQ(reinterpret_cast<IMP>(s_previousInheritedAdd),
        class_getMethodImplementation(Greeter::classObject(), sel("add:to:")));
    EXPECT_EQ(msgSend<long>(class_createInstance(hooked, 0), "add:to:"_sel, 2L, 3L), -5);
    EXPECT_EQ(msgSend<long>(class_createInstance(sibling, 0), "add:to:"_sel, 2L, 3L), 5);
    EXPECT_EQ(msgSend<long>(make<LoudGreeter>(), "add:to:"_sel, 2L, 3L), 5);
    EXPECT_EQ(msgSend<long>(make<Greeter>(), "add:to:"_sel, 2L, 3L), 5);
}

TEST(Substrate, NullClassAndMissingMessageAreIgnored)
{
    // Starts out non-null so that a slot left alone can be told from one that was cleared. A null
    // class leaves it; a missing message sets it to null and adds no method.
    IMP previous = reinterpret_cast<IMP>(&hookedAdd);
    MSHookMessageEx(nullptr, sel("add:to:"), reinterpret_cast<IMP>(&hookedAdd), &previous);
    EXPECT_EQ(previous, reinterpret_cast<IMP>(&hookedAdd)) << "a null class leaves the slot alone";
    MSHookMessageEx(
        Greeter::classObject(), sel("noSuchMessage"), reinterpret_cast<IMP>(&hookedAdd), &previous);
    EXPECT_EQ(previous, nullptr);
    EXPECT_FALSE(class_respondsToSelector(Greeter::classObject(), sel("noSuchMessage")));
}

TEST(Runtime, CreatedClassIsBuiltByItsNearestCompiledAncestor)
{
    // Allocation makes the class but does not publish it; lookup by name finds it only after
    // registration, and from then on the name cannot be used again.
    Class cls = objc_allocateClassPair(objc_getClass("LoudGreeter"), "CreatedGreeter", 0);
    EXPECT_EQ(objc_getClass("CreatedGreeter"), nullptr) << "not visible before registration";
    objc_registerClassPair(cls);
    EXPECT_EQ(objc_getClass("CreatedGreeter"), cls);
    EXPECT_EQ(objc_allocateClassPair(Greeter::classObject(), "CreatedGreeter", 0), nullptr) << "name taken";

    auto object = msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(cls, "alloc"_sel), "init"_sel);
    ASSERT_TRUE(object);
    EXPECT_STREQ(object_getClassName(object.get()), "CreatedGreeter");
    // The new class has no C++ type of its own, so its instances are constructed as LoudGreeter,
    // the closest ancestor that has one.
    EXPECT_NE(dynamic_cast<LoudGreeter*>(object.get()), nullptr);
}

TEST(Runtime, InstanceVariablesAreReadByName)
{
    auto greeter = make<LoudGreeter>();
    auto other = make<Greeter>();
    greeter->setFriend(other.get());
    greeter->setBias(42);
    // Asked of LoudGreeter's class, though Greeter registered the variable, so the lookup has to
    // climb to the superclass.
    Ivar friendIvar = class_getInstanceVariable(object_getClass(greeter.get()), "_friend");
    ASSERT_NE(friendIvar, nullptr);
    EXPECT_STREQ(ivar_getTypeEncoding(friendIvar), "@");
    EXPECT_EQ(object_getIvar(greeter.get(), friendIvar), other.get());
    Ivar biasIvar = class_getInstanceVariable(object_getClass(greeter.get()), "_bias");
    ASSERT_NE(biasIvar, nullptr);
    EXPECT_STREQ(ivar_getTypeEncoding(biasIvar), "q");
    // object_getIvar answers objects; a scalar is read through its address instead. The cast has
    // to agree with the encoding, "q" for long.
    EXPECT_EQ(*static_cast<long*>(biasIvar->address(greeter.get())), 42);
    EXPECT_EQ(class_getInstanceVariable(Greeter::classObject(), "_missing"), nullptr);
}

TEST(Runtime, PerformSelectorSendsAMessageChosenByName)
{
    auto greeter = make<Greeter>();
    auto other = make<Greeter>();
    // setFriend: returns nothing, so performing it answers nil; the effect is checked on the
    // object itself.
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(
        greeter, "performSelector:withObject:"_sel, sel("setFriend:"), other.get()));
    EXPECT_EQ(greeter->friendObject(), other);
    EXPECT_EQ(msgSend<RefPtr<NSObject>>(greeter, "performSelector:"_sel, sel("friend")), other);
}

TEST(Runtime, WeakReferenceAnswersNilOnceTheObjectIsGone)
{
    s_destroyed = 0;
    WeakPtr<Greeter> weak;
    {
        auto greeter = make<Greeter>();
        weak = greeter;
        EXPECT_EQ(weak.get(), greeter);
        // The reference that get() returned on the line before was a temporary and is already
        // released, so only greeter's own is counted.
        EXPECT_EQ(greeter->retainCount(), 1u) << "a weak reference does not retain";
    }
    EXPECT_EQ(s_destroyed, 1);
    EXPECT_FALSE(weak.get());
}

// Records its dealloc, and takes and gives back references to itself in it,
// as a dealloc that removes the object from somewhere does.
std::vector<std::string> s_deallocs;

void greeterDealloc(id self, SEL);
// Holds the dealloc that the class inherited; the hook has to call it, or the object is never
// freed.
void (*s_previousDealloc)(id, SEL);

TEST(Runtime, TheLastReleaseSendsDeallocWhoseSuperFreesTheObject)
{
    Class cls = objc_allocateClassPair(Greeter::classObject(), "DeallocRecordingGreeter", 0);
    ASSERT_TRUE(cls);
    // The class has no dealloc of its own, so the hook applies to this class alone and other
    // Greeters are freed as usual.
    MSHookMessageEx(cls, sel("dealloc"), reinterpret_cast<IMP>(&greeterDealloc),
        reinterpret_cast<IMP*>(&s_previousDealloc));
    objc_registerClassPair(cls);
    s_deallocs.clear();
    s_destroyed = 0;
    WeakPtr<NSObject> weak;
    {
        auto greeter = msgSend<RefPtr<NSObject>>(msgSend<RefPtr<NSObject>>(cls, "alloc"_sel), "init"_sel);
        weak = greeter;
        auto extra = greeter;
        // Drops one of two references. The other, extra, ends with the scope, and that release is
        // the one that sends dealloc.
        greeter = nullptr;
        EXPECT_TRUE(s_deallocs.empty()) << "another reference remains";
    }
    EXPECT_EQ(s_deallocs, std::vector<std::string> {"DeallocRecordingGreeter weak:nil"});
    EXPECT_EQ(s_destroyed, 1) << "freed once, by the root class's dealloc";
    EXPECT_FALSE(weak.get());
}

void greeterDealloc(id self, SEL cmd)
{
    // The object is already being deallocated, so a weak reference formed now reads nil, which the
    // recorded text shows.
    WeakPtr<NSObject> weakSelf = self;
    // Taking and dropping a reference here must not count as a second last release: that would
    // enter dealloc again and add another line to the log.
    RefPtr<NSObject> again = self;
    again = nullptr;
    s_deallocs.push_back(
        std::string(object_getClassName(self)) + " weak:" + (weakSelf.get() ? "self" : "nil"));
    // Comes last because it frees the object; self may not be used afterwards, which is why its
    // class name was read before.
    s_previousDealloc(self, cmd);
}

TEST(Runtime, AssociatedObjectsAreRetainedUntilReplacedOrTheOwnerDies)
{
    // Only the address matters as the key, so the char is never read or written; being static
    // keeps that address fixed.
    static char key;
    s_destroyed = 0;
    WeakPtr<Greeter> weakValue;
    {
        auto owner = make<Greeter>();
        {
            auto value = make<Greeter>();
            weakValue = value;
            // The local reference to the value ends with this inner scope, which leaves the
            // association as its only owner.
            objc_setAssociatedObject(owner.get(), &key, value.get(), OBJC_ASSOCIATION_RETAIN_NONATOMIC);
        }
        EXPECT_TRUE(weakValue.get()) << "the association keeps the value alive";
        EXPECT_EQ(objc_getAssociatedObject(owner.get(), &key), weakValue.get());

        objc_setAssociatedObject(owner.get(), &key, nullptr, OBJC_ASSOCIATION_RETAIN_NONATOMIC);
        EXPECT_FALSE(weakValue.get()) << "setting nil releases the old value";
        EXPECT_FALSE(objc_getAssociatedObject(owner.get(), &key));

        // Declared after owner and so destroyed before it. At that moment the association still
        // holds the object, and owner's destruction then releases it.
        auto second = make<Greeter>();
        weakValue = second;
        objc_setAssociatedObject(owner.get(), &key, second.get(), OBJC_ASSOCIATION_RETAIN_NONATOMIC);
    }
    EXPECT_FALSE(weakValue.get()) << "the owner's death releases its associations";
    // The owner, the value that nil replaced and the value that died with the owner.
    EXPECT_EQ(s_destroyed, 3);
}

TEST(Runtime, RefHoldsItsObjectAndHandsItToRefPtrAndSends)
{
    Ref<Greeter> greeter = makeRef<Greeter>();
    EXPECT_EQ(greeter->retainCount(), 1u);
    // Sharing adds a reference, so the count goes from 1 to 2. The copy below makes it 3, and
    // moving that copy into a RefPtr keeps it at 3.
    RefPtr<NSObject> shared = greeter;
    EXPECT_EQ(greeter->retainCount(), 2u);
    EXPECT_EQ(msgSend<long>(greeter, "add:to:"_sel, 2L, 3L), 5);
    Ref<Greeter> copy = greeter;
    EXPECT_EQ(copy, shared);
    RefPtr<Greeter> moved = std::move(copy);
    EXPECT_EQ(greeter->retainCount(), 3u) << "moving into a RefPtr hands the reference over";
}

// References convert on their own only towards a base class; the other way
// is a downcast, and only along the class's own line.
template <typename To, typename From>
concept Downcastable = requires(From from)
{
    downcast<To>(from);
};
static_assert(std::is_convertible_v<RefPtr<LoudGreeter>, RefPtr<Greeter>>);
static_assert(std::is_convertible_v<Ref<LoudGreeter>, Ref<NSObject>>);
static_assert(std::is_convertible_v<Ref<LoudGreeter>, RefPtr<Greeter>>);
// Constructibility covers explicit construction as well, so a downcast cannot be written as a
// constructor call either, not even from an rvalue as on the next line.
static_assert(!std::is_constructible_v<RefPtr<LoudGreeter>, RefPtr<Greeter>>);
static_assert(!std::is_constructible_v<RefPtr<LoudGreeter>, RefPtr<NSObject>&&>);
static_assert(!std::is_constructible_v<Ref<LoudGreeter>, Ref<Greeter>>);
static_assert(!std::is_constructible_v<RefPtr<LoudGreeter>, Ref<Greeter>>);
static_assert(Downcastable<LoudGreeter, RefPtr<NSObject>>);
static_assert(Downcastable<Greeter, Ref<NSObject>>);
static_assert(!Downcastable<Greeter, RefPtr<LoudGreeter>>, "that way is an implicit conversion");
static_assert(!Downcastable<Greeter, RefPtr<objc_class>>, "a class is no greeter");

TEST(Runtime, DowncastKeepsTheReferenceAndNilStaysNil)
{
    RefPtr<NSObject> object = make<LoudGreeter>();
    // The RefPtr passed in is left intact, so the object now has two owners.
    RefPtr<Greeter> greeter = downcast<Greeter>(object);
    EXPECT_EQ(greeter, object);
    EXPECT_EQ(object->retainCount(), 2u);
    // The temporary Ref is gone once the statement ends; what remains is the reference held by
    // loud, the third.
    Ref<LoudGreeter> loud = downcast<LoudGreeter>(Ref<NSObject>(*object));
    EXPECT_EQ(object->retainCount(), 3u);
    EXPECT_FALSE(downcast<Greeter>(RefPtr<NSObject>()));
    // dynamicDowncast tests the class and answers nil on a mismatch, where a plain downcast is
    // expected to stop the program.
    EXPECT_FALSE(dynamicDowncast<LoudGreeter>(RefPtr<NSObject>(make<Greeter>()))) << "asking answers nil";
}

#ifndef NDEBUG
TEST(RuntimeDeathTest, ADowncastOrAnAnswerOfTheWrongClassStopsNamingBothClasses)
{
    RefPtr<NSObject> greeter = make<Greeter>();
    EXPECT_DEATH(downcast<LoudGreeter>(greeter), "downcast of <Greeter: 0x[0-9a-f]+> to LoudGreeter");
    auto owner = make<Greeter>();
    owner->setFriend(downcast<Greeter>(greeter).get());
    // The class of an answered object is checked against the type asked for at the send, so the
    // mismatch is reported where it arises and names the method.
    EXPECT_DEATH(msgSend<RefPtr<LoudGreeter>>(owner, "friend"_sel),
        "-\\[Greeter friend\\]: answered <Greeter: 0x[0-9a-f]+> where a LoudGreeter was asked for");
    EXPECT_TRUE(msgSend<RefPtr<Greeter>>(owner, "friend"_sel)) << "its own class and its bases pass";
}
#endif

TEST(Runtime, CachedSendsSeeMethodsAddedAndReplacedLater)
{
    Class base = objc_allocateClassPair(Greeter::classObject(), "CacheProbeBase", 0);
    objc_registerClassPair(base);
    Class derived = objc_allocateClassPair(base, "CacheProbeDerived", 0);
    objc_registerClassPair(derived);
    auto object = class_createInstance(derived, 0);
    // The first send lets the lookup for the derived class be cached with Greeter's method: 2 + 5
    // = 7.
    EXPECT_EQ(msgSend<long>(object, "add:to:"_sel, 2L, 5L), 7);

    auto times = +[](id, SEL, long a, long b) -> long { return a * b; };
    // The method goes into base while the receiver is a derived object, so caches of subclasses
    // have to be dropped too, not just that of the changed class.
    ASSERT_TRUE(class_addMethod(base, "add:to:"_sel, times, "q@:qq"));
    EXPECT_EQ(msgSend<long>(object, "add:to:"_sel, 2L, 5L), 10)
        << "added to a superclass after the send was cached";

    auto minus = +[](id, SEL, long a, long b) -> long { return a - b; };
    // Replaces the implementation inside the existing method, without adding one. A stale cache
    // would still multiply and give 10 where 2 - 5 = -3 is expected.
    method_setImplementation(class_getInstanceMethod(base, "add:to:"_sel), reinterpret_cast<IMP>(minus));
    EXPECT_EQ(msgSend<long>(object, "add:to:"_sel, 2L, 5L), -3);
    EXPECT_EQ(msgSend<long>(make<Greeter>(), "add:to:"_sel, 2L, 5L), 7) << "the superclass keeps its own";
}

// The senders are all sending before the first addition, and the main thread
// waits after each addition until every one of them has sent again, so sends
// meet every cache the additions empty and regrow.
TEST(Runtime, SendsOnOtherThreadsGoOnWhileMethodsAreAdded)
{
    Class cls = objc_allocateClassPair(Greeter::classObject(), "CacheRaceProbe", 0);
    objc_registerClassPair(cls);
    auto object = class_createInstance(cls, 0);
    constexpr int senderCount = 2;
    constexpr int additions = 100;
    // Released once every sender has completed its first send, so no addition happens while a
    // thread is still starting.
    std::latch sending(senderCount);
    std::atomic<bool> adding {false};
    std::atomic<bool> done {false};
    std::atomic<int> wrong {0};
    std::array<std::atomic<long>, senderCount> sends {};
    std::array<std::atomic<long>, senderCount> sendsWhileAdding {};
    std::vector<std::thread> senders;
    for (int i = 0; i < senderCount; ++i) {
        senders.emplace_back([&, i] {
            // The comparison adds 1 for a wrong answer and 0 for a right one. Threads only count,
            // and the main thread checks the total at the end.
            wrong += msgSend<long>(object, "add:to:"_sel, 1L, 2L) != 3;
            ++sends[i];
            sending.count_down();
            while (!done.load()) {
                bool during = adding.load();
                wrong += msgSend<long>(object, "add:to:"_sel, 1L, 2L) != 3;
                ++sends[i];
                // Counts a send only if the flag was up both before and after it, so the send lay
                // wholly inside the adding phase.
                sendsWhileAdding[i] += during && adding.load();
            }
        });
    }
    sending.wait();
    adding = true;
    auto seven = +[](id, SEL) -> long { return 7; };
    // Each added method empties the class's cache and each send below grows it.
    for (int i = 0; i < additions; ++i) {
        std::array<long, senderCount> before;
        for (int t = 0; t < senderCount; ++t)
            before[t] = sends[t].load();
        // A new selector each round, so class_addMethod has something to add every time and the
        // send after it cannot be in the cache yet.
        SEL probe = sel(("probe" + std::to_string(i)).c_str());
        class_addMethod(cls, probe, seven, "q@:");
        wrong += msgSend<long>(object, probe) != 7;
        for (int t = 0; t < senderCount; ++t) {
            // A sender may have been in the middle of a send when the count was read, so one more
            // does not prove a fresh one. The second is sure to have begun after that reading.
            while (sends[t].load() < before[t] + 2)
                std::this_thread::yield();
        }
    }
    adding = false;
    done = true;
    // The threads use this function's locals by reference, so they have to end before the function
    // does.
    for (auto& sender : senders)
        sender.join();
    EXPECT_EQ(wrong.load(), 0);
    // Each round waits for two sends, at least 200 in all. The first may have begun before the
    // flag rose and the last may have read it after it fell, which leaves 198, well above the
    // bound.
    for (int t = 0; t < senderCount; ++t)
        EXPECT_GE(sendsWhileAdding[t].load(), additions)
            << "sender " << t << " sent while methods were added";
}

TEST(Runtime, ReferencesAreCountedAcrossThreads)
{
    s_destroyed = 0;
    WeakPtr<Greeter> weak;
    {
        auto shared = make<Greeter>();
        weak = shared;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // Every thread owns a reference through its capture, so the weak reference has to give
            // a live object in each pass, however the counts interleave.
            threads.emplace_back([shared, &weak] {
                for (int i = 0; i < 10000; ++i) {
                    RefPtr<Greeter> copy = shared;
                    RefPtr<Greeter> promoted = weak.get();
                    EXPECT_TRUE(promoted);
                }
            });
        }
        for (auto& thread : threads)
            thread.join();
        // The captured references went away with the threads, so only the local one is left. After
        // 80000 temporary references, any lost update would show here.
        EXPECT_EQ(shared->retainCount(), 1u);
    }
    EXPECT_EQ(s_destroyed, 1);
    EXPECT_FALSE(weak.get());
}

// Readers on other threads promote the weak reference while the last
// reference goes: each gets the live object or nil, and nil for good once
// it got nil (AddressSanitizer and ThreadSanitizer see any read of the freed
// object).
TEST(Runtime, AWeakReferenceReadWhileTheLastReferenceGoesAnswersTheLiveObjectOrNil)
{
    s_destroyed = 0;
    constexpr int rounds = 200;
    for (int round = 0; round < rounds; ++round) {
        auto object = make<Greeter>();
        WeakPtr<Greeter> weak = object;
        std::atomic<int> started {0};
        std::vector<std::thread> readers;
        for (int t = 0; t < 3; ++t) {
            readers.emplace_back([&weak, &started] {
                started.fetch_add(1);
                // Each promoted reference is released before the next is asked for, so a reader
                // holds the object only briefly and leaves the loop at the first nil.
                while (RefPtr<Greeter> strong = weak.get())
                    EXPECT_GE(strong->retainCount(), 1u);
                EXPECT_FALSE(weak.get()) << "nil stays nil";
            });
        }
        // The release below has to meet running readers; without this wait it could be over before
        // a thread had started.
        while (started.load() < 3)
            std::this_thread::yield();
        // This may not be the last release: if a reader holds a promoted reference at this moment,
        // the object is destroyed on that reader's thread.
        object = nullptr;
        for (auto& reader : readers)
            reader.join();
        EXPECT_FALSE(weak.get());
    }
    // One destruction per round. The counter is a plain int, and joining the readers in every
    // round is what orders its updates before this read.
    EXPECT_EQ(s_destroyed, rounds);
}

} // namespace
