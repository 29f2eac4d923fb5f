/*
 * Checks the foundation strings, numbers, dates, arrays and dictionaries, partly by sending
 * selectors through msgSend and partly by calling their C++ methods. Many tests hold a local table
 * of inputs and expected results and loop over it, streaming the input into the failure message so
 * that the failing row can be told. The tests of raised exceptions hand closures to one helper
 * that runs them as death tests, so whatever a closure changes stays in a child process. Equality
 * by value runs through it all: numbers that compare equal across kinds must also hash alike, and
 * array searches and dictionary keys depend on that.
 */
#include "support/SimulatedDevice.h"

#include <foundation/Clock.h>
#include <foundation/NSArray.h>
#include <foundation/NSDate.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNull.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <foundation/ObjectDescription.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// Overloads that take an NSString need an object, not a literal; two calls with the same text are
// used below as separate but equal strings.
RefPtr<NSString> str(const char* text)
{
    return NSString::create(text);
}

// One character decides the answer once leading spaces, one sign and zeros are passed over. "
// 00012" reaches the 1 and is true, "000" reaches the end and is false. Only a single sign is
// skipped, so "+-1" is decided by its minus and is false.
TEST(NSString, BoolValueReadsTheLeadingCharacterAfterSpaceSignAndZeros)
{
    struct Case {
        const char* text;
        bool expected;
    } cases[] = {
        {" 00012", true},
        {"+yes", true},
        {"-1", true},
        {"0", false},
        {"no", false},
        {"", false},
        {"  T", true},
        {"N", false},
        {"000", false},
        {"true", true},
        {"+-1", false},
    };
    for (auto& c : cases)
        EXPECT_EQ(msgSend<BOOL>(str(c.text), "boolValue"_sel), c.expected) << '"' << c.text << '"';
}

TEST(NSString, NumericValuesReadTheLeadingNumberAndSaturate)
{
    // Parsing stops at the first character that cannot continue the number. "-.5e1x" is -5 as a
    // double, but the integer readings stop at the point and give 0; "1e" has no exponent digits,
    // so the 1 stands alone. 99999999999 fits the 64-bit long but not int, hence INT_MAX in just
    // one column.
    struct Case {
        const char* text;
        int intValue;
        long integerValue;
        double doubleValue;
    } cases[] = {
        {"  42abc", 42, 42, 42},
        {"-17", -17, -17, -17},
        {"+8.75", 8, 8, 8.75},
        {"abc", 0, 0, 0},
        {"-.5e1x", 0, 0, -5},
        {"1e", 1, 1, 1},
        {"99999999999", INT_MAX, 99999999999L, 99999999999.0},
        {"-99999999999", INT_MIN, -99999999999L, -99999999999.0},
        {"-99999999999999999999", INT_MIN, LONG_MIN, -99999999999999999999.0},
    };
    for (auto& c : cases) {
        auto s = str(c.text);
        EXPECT_EQ(msgSend<int>(s, "intValue"_sel), c.intValue) << c.text;
        EXPECT_EQ(msgSend<long>(s, "integerValue"_sel), c.integerValue) << c.text;
        // Compared within a few units in the last place, because values such as
        // -99999999999999999999 have no exact double.
        EXPECT_DOUBLE_EQ(msgSend<double>(s, "doubleValue"_sel), c.doubleValue) << c.text;
    }
}

TEST(NSString, AppendingAPathComponentLeavesOneSlashBetweenAndNoneAtTheEnd)
{
    // Slashes are normalised over the whole result, not only at the join: "/var//mobile/" with
    // "/Library/" loses the doubled slash inside the base as well as the trailing one. An empty
    // base must not gain a leading slash, and an empty component must not leave one at the end.
    struct Case {
        const char* base;
        const char* component;
        const char* expected;
    } cases[] = {
        {"/tmp", "scratch.tiff", "/tmp/scratch.tiff"},
        {"/tmp/", "scratch.tiff", "/tmp/scratch.tiff"},
        {"/", "scratch.tiff", "/scratch.tiff"},
        {"", "scratch.tiff", "scratch.tiff"},
        {"/tmp", "", "/tmp"},
        {"/var//mobile/", "/Library/", "/var/mobile/Library"},
    };
    for (auto& c : cases) {
        auto joined
            = msgSend<RefPtr<NSString>>(str(c.base), "stringByAppendingPathComponent:"_sel, str(c.component));
        // The test has to stop here on null, since the next line dereferences the result.
        ASSERT_TRUE(joined);
        EXPECT_EQ(joined->utf8(), c.expected) << c.base << " + " << c.component;
    }
}

TEST(NSString, ComparesByContentAndCountsUTF16Units)
{
    // The last letter takes two bytes in UTF-8 but one UTF-16 unit, so the string is 5 bytes long
    // and its length is 4.
    auto a = str("caf\xC3\xA9");
    auto b = NSString::create(std::string("caf") + "\xC3\xA9");
    // The two strings must be different objects, or the equality checks that follow could pass on
    // pointer identity alone.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(msgSend<BOOL>(a, "isEqualToString:"_sel, b));
    EXPECT_TRUE(msgSend<BOOL>(a, "isEqual:"_sel, b));
    EXPECT_EQ(a->hash(), b->hash());
    // An argument of another class answers NO instead of being read as a string.
    EXPECT_FALSE(msgSend<BOOL>(a, "isEqualToString:"_sel, NSNumber::create(1)));
    EXPECT_EQ(msgSend<unsigned long>(a, "length"_sel), 4u);
    // One unit for the letter and a surrogate pair for the emoji, 1 + 2 = 3.
    EXPECT_EQ(msgSend<unsigned long>(str("a\xF0\x9F\x98\x80"), "length"_sel), 3u)
        << "an emoji is two UTF-16 units";
    auto joined = msgSend<RefPtr<NSString>>(a, "stringByAppendingString:"_sel, str("!"));
    EXPECT_STREQ(msgSend<const char*>(joined, "UTF8String"_sel), "caf\xC3\xA9!");
    // A selector turned into a string and back must be the same registered selector, so that the
    // two can be compared directly.
    EXPECT_EQ(NSSelectorFromString(NSStringFromSelector(sel_registerName("count")).get()),
        sel_registerName("count"));
}

TEST(NSNumber, BoolValueIsNonZeroAndKindIsKept)
{
    // The -0.25 row shows that truth is taken from the real value: truncated to an integer first,
    // it would be 0 and read as false. The Bool rows go through numberWithBool: and must not come
    // back as Integer.
    struct Case {
        RefPtr<NSNumber> number;
        bool expected;
        NSNumber::Kind kind;
    } cases[] = {
        {NSNumber::create(0.0), false, NSNumber::Kind::Real},
        {NSNumber::create(2.5), true, NSNumber::Kind::Real},
        {NSNumber::create(-0.25), true, NSNumber::Kind::Real},
        {NSNumber::create(0), false, NSNumber::Kind::Integer},
        {NSNumber::create(-3), true, NSNumber::Kind::Integer},
        {msgSend<RefPtr<NSNumber>>(NSNumber::classObject(), "numberWithBool:"_sel, true), true,
            NSNumber::Kind::Bool},
        {msgSend<RefPtr<NSNumber>>(NSNumber::classObject(), "numberWithBool:"_sel, false), false,
            NSNumber::Kind::Bool},
    };
    for (auto& c : cases) {
        EXPECT_EQ(msgSend<BOOL>(c.number, "boolValue"_sel), c.expected) << c.number->doubleValue();
        EXPECT_EQ(c.number->kind(), c.kind);
    }
}

TEST(NSNumber, EqualityAndHashAreByValueAcrossKinds)
{
    Class cls = NSNumber::classObject();
    auto yes = msgSend<RefPtr<NSNumber>>(cls, "numberWithBool:"_sel, true);
    auto one = msgSend<RefPtr<NSNumber>>(cls, "numberWithInteger:"_sel, 1L);
    auto oneReal = msgSend<RefPtr<NSNumber>>(cls, "numberWithDouble:"_sel, 1.0);
    // 2^53 + 1 is the smallest positive integer a double cannot hold. Converted for the comparison
    // it would round to 2^53 and wrongly equal the real number below, so the integer has to be
    // compared exactly.
    auto big = msgSend<RefPtr<NSNumber>>(cls, "numberWithLongLong:"_sel, (1LL << 53) + 1);
    EXPECT_TRUE(yes->isEqual(one.get()));
    EXPECT_TRUE(one->isEqual(oneReal.get()));
    // Equal objects must have equal hashes, or a hashed lookup for YES could miss an entry stored
    // under 1.
    EXPECT_EQ(yes->hash(), one->hash());
    EXPECT_EQ(one->hash(), oneReal->hash());
    EXPECT_FALSE(big->isEqual(NSNumber::create(static_cast<double>(1LL << 53)).get()))
        << "an integer is not rounded to a double to compare";
    // The reverse trap: truncating the real number to compare it as an integer would make 2.5
    // equal 2.
    EXPECT_FALSE(NSNumber::create(2.5)->isEqual(NSNumber::create(2).get()));
    EXPECT_FALSE(one->isEqual(str("1").get()));
}

TEST(NSNumber, ConversionsTruncateAndClampInsteadOfOverflowing)
{
    // Conversion goes toward zero, so -3.9 becomes -3 and not -4. In C++ a cast from a double that
    // is out of the integer's range is undefined, which is why ±1e300 has to be clamped before any
    // cast.
    auto real = NSNumber::create(-3.9);
    EXPECT_EQ(msgSend<int>(real, "intValue"_sel), -3);
    EXPECT_EQ(msgSend<long>(real, "integerValue"_sel), -3);
    EXPECT_FLOAT_EQ(msgSend<float>(real, "floatValue"_sel), -3.9f);
    EXPECT_EQ(msgSend<int>(NSNumber::create(-1e300), "intValue"_sel), INT_MIN);
    EXPECT_EQ(msgSend<long long>(NSNumber::create(1e300), "longLongValue"_sel), LLONG_MAX);
    EXPECT_EQ(msgSend<unsigned long>(NSNumber::create(7), "unsignedIntegerValue"_sel), 7u);
    EXPECT_DOUBLE_EQ(
        msgSend<double>(
            msgSend<RefPtr<NSNumber>>(NSNumber::classObject(), "numberWithInt:"_sel, 9), "doubleValue"_sel),
        9.0);
}

// The test framework builds a new fixture for each test, so the device exists before the body runs
// and lasts until after it.
class DateClockTest : public testing::Test {
protected:
    SimulatedDevice device {{.root = SimulatedDevice::Root::None}};
};

TEST_F(DateClockTest, DateIsReadFromTheProcessClock)
{
    // The virtual clock counts seconds from the reference date, the start of 2001 in UTC. The 1970
    // reading adds the fixed offset of 978307200 seconds, giving 978308434.5.
    foundation::useVirtualClock(1234.5);
    auto now = msgSend<RefPtr<NSDate>>(NSDate::classObject(), "date"_sel);
    ASSERT_TRUE(now);
    EXPECT_DOUBLE_EQ(msgSend<double>(now, "timeIntervalSinceReferenceDate"_sel), 1234.5);
    EXPECT_DOUBLE_EQ(msgSend<double>(now, "timeIntervalSince1970"_sel), 1234.5 + NSTimeIntervalSince1970);
}

TEST(NSDate, ComparesAndMovesInTime)
{
    Class cls = NSDate::classObject();
    auto epoch = msgSend<RefPtr<NSDate>>(cls, "dateWithTimeIntervalSince1970:"_sel, 0.0);
    auto reference = msgSend<RefPtr<NSDate>>(cls, "dateWithTimeIntervalSinceReferenceDate:"_sel, 0.0);
    // 1970 lies before the reference date, so the epoch's interval is negative; measured from the
    // other end, the same distance is positive.
    EXPECT_DOUBLE_EQ(epoch->timeIntervalSinceReferenceDate(), -NSTimeIntervalSince1970);
    EXPECT_DOUBLE_EQ(
        msgSend<double>(reference, "timeIntervalSinceDate:"_sel, epoch), NSTimeIntervalSince1970);
    EXPECT_EQ(msgSend<long>(epoch, "compare:"_sel, reference), NSOrderedAscending);
    EXPECT_EQ(msgSend<long>(reference, "compare:"_sel, epoch), NSOrderedDescending);
    EXPECT_EQ(msgSend<long>(reference, "compare:"_sel, NSDate::create(0)), NSOrderedSame);
    // In both calls the expected date is the argument and not the receiver, so a method that
    // simply answered its receiver would fail.
    EXPECT_EQ(msgSend<RefPtr<NSDate>>(reference, "earlierDate:"_sel, epoch), epoch);
    EXPECT_EQ(msgSend<RefPtr<NSDate>>(epoch, "laterDate:"_sel, reference), reference);
    // 90061 is 86400 + 3600 + 60 + 1, so day, hour, minute and second each move by one and a
    // mistake in any field shows in the text.
    auto later = msgSend<RefPtr<NSDate>>(reference, "dateByAddingTimeInterval:"_sel, 90061.0);
    EXPECT_EQ(foundation::describe(later.get()), "2001-01-02 01:01:01 +0000");
}

TEST(NSArray, IndexesWithinRangeReachTheirObjects)
{
    auto array = NSMutableArray::create();
    // An empty array answers nil for its first object and does not raise, unlike objectAtIndex:.
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(array, "firstObject"_sel));
    msgSend(array, "addObject:"_sel, str("b"));
    // Inserting at 0 pushes "b" to index 1. The next insertion uses index 2, equal to the count at
    // that point, which is allowed and appends.
    msgSend(array, "insertObject:atIndex:"_sel, str("a"), 0UL);
    msgSend(array, "insertObject:atIndex:"_sel, str("c"), 2UL);
    EXPECT_EQ(msgSend<unsigned long>(array, "count"_sel), 3u);
    EXPECT_TRUE(str("a")->isEqual(msgSend<RefPtr<NSObject>>(array, "objectAtIndex:"_sel, 0UL).get()));
    EXPECT_TRUE(str("c")->isEqual(msgSend<RefPtr<NSObject>>(array, "lastObject"_sel).get()));
    // Index 3 equals the count. Here the answer is null, where objectAtIndex: with the same index
    // raises.
    EXPECT_FALSE(array->objectAs<NSString>(3)) << "a checked read past the end";
}

// What the platform raises, as its uncaught-exception line says it.
struct Raise {
    // Shown as the trace of a failing case, since the cases share one assertion in the helper.
    const char* what;
    // Runs in the child process and has to end it; returning normally fails the case.
    std::function<void()> act;
    // A regular expression searched for in the child's error output, so a fragment is enough,
    // while brackets, dots and asterisks meant literally need escaping.
    const char* reason;
};

// EXPECT_DEATH runs the statement in a child process. The closures capture collections by
// reference, but their changes are lost with the child, so the cases can share one array and their
// order does not matter.
void expectEachRaises(const std::vector<Raise>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.act(), c.reason);
    }
}

TEST(NSArrayDeathTest, AnIndexOutOfRangeIsARangeException)
{
    // With three elements, reading is valid for 0 to 2, so 3 is the first bad index. Insertion
    // also accepts the count itself, which makes 4 the first bad one there.
    auto three = NSMutableArray::create({str("a"), str("b"), str("c")});
    // An empty array has no last index to print as a range, so its message is worded differently.
    auto empty = NSArray::create();
    expectEachRaises({
        {"read", [&] { msgSend<RefPtr<NSObject>>(three, "objectAtIndex:"_sel, 3UL); },
            "uncaught exception 'NSRangeException', reason: '\\*\\*\\* -\\[NSMutableArray objectAtIndex:\\]: "
            "index 3 beyond bounds \\[0 \\.\\. 2\\]'"},
        {"read of an empty array", [&] { msgSend<RefPtr<NSObject>>(empty, "objectAtIndex:"_sel, 0UL); },
            "-\\[NSArray objectAtIndex:\\]: index 0 beyond bounds for empty array"},
        {"removal", [&] { msgSend(three, "removeObjectAtIndex:"_sel, 7UL); },
            "NSRangeException.*removeObjectAtIndex:\\]: index 7 beyond bounds"},
        {"insertion", [&] { msgSend(three, "insertObject:atIndex:"_sel, str("d"), 4UL); },
            "NSRangeException.*insertObject:atIndex:\\]: index 4 beyond bounds"},
    });
}

TEST(NSArrayDeathTest, NilPutIntoAnArrayOrADictionaryIsAnInvalidArgument)
{
    // Adding is reported under insertObject:atIndex:, the selector named in the expected reason,
    // even though addObject: was sent.
    auto array = NSMutableArray::create();
    auto dictionary = NSMutableDictionary::create();
    RefPtr<NSString> nothing;
    expectEachRaises({
        {"addObject:", [&] { msgSend(array, "addObject:"_sel, nothing); },
            "'NSInvalidArgumentException', reason: '\\*\\*\\* -\\[NSMutableArray insertObject:atIndex:\\]: "
            "object "
            "cannot be nil'"},
        {"an array made with nil",
            [&] {
                // The position of the nil is part of the message: "a" is at 0, so the index
                // reported is 1.
                NSArray::create({str("a"), nothing});
            },
            "initWithObjects:count:\\]: attempt to insert nil object from objects\\[1\\]"},
        {"setObject:forKey: without an object",
            [&] { msgSend(dictionary, "setObject:forKey:"_sel, nothing, str("k")); },
            "-\\[NSMutableDictionary setObject:forKey:\\]: object cannot be nil \\(key: k\\)"},
        {"setObject:forKey: without a key",
            [&] { msgSend(dictionary, "setObject:forKey:"_sel, str("v"), nothing); },
            "setObject:forKey:\\]: key cannot be nil"},
        {"removeObjectForKey: nil", [&] { msgSend(dictionary, "removeObjectForKey:"_sel, nothing); },
            "removeObjectForKey:\\]: key cannot be nil"},
        {"a dictionary made with nil",
            [&] {
                // The index counts pairs, so the missing value of the second pair is objects[1].
                NSDictionary::create({{str("k"), str("v")}, {str("view"), nothing}});
            },
            "initWithObjects:forKeys:count:\\]: attempt to insert nil object from objects\\[1\\]"},
    });
}

TEST(NSArrayDeathTest, ACollectionChangedWhileALoopRunsOverItRaisesAtTheNextElement)
{
    auto array = NSMutableArray::create({str("a"), str("b"), str("c")});
    auto dictionary = NSMutableDictionary::create({{str("a"), str("1")}, {str("b"), str("2")}});
    expectEachRaises({
        {"array",
            [&] {
                // Removing "a" happens in the first pass and is itself legal; the raise comes when
                // the loop steps to the next element.
                for (auto& object : *array) {
                    if (str("a")->isEqual(object.get()))
                        array->removeObject(object.get());
                }
            },
            "'NSGenericException', reason: '\\*\\*\\* Collection <NSMutableArray: 0x[0-9a-f]+> was mutated "
            "while "
            "being enumerated.'"},
        {"dictionary",
            [&] {
                // "c" is not yet a key, so the first pass adds an entry and the step to the second
                // one raises.
                for (auto& entry : *dictionary)
                    dictionary->set("c", entry.second.get());
            },
            "Collection <NSMutableDictionary: 0x[0-9a-f]+> was mutated while being enumerated"},
    });
}

TEST(NSArray, ALoopThatLeavesRightAfterAChangeDoesNotRaise)
{
    auto array = NSMutableArray::create({str("a"), str("b"), str("c")});
    // The break leaves before the loop steps on, so the change is not noticed. Without it this
    // would be the raising case tested above.
    for (auto& object : *array) {
        if (str("b")->isEqual(object.get())) {
            array->removeObject(object.get());
            break;
        }
    }
    // Only "a" and "c" are left, so "d" is added during the pass over the last element. The loop
    // has to end there quietly.
    for (auto& object : *array) {
        if (str("c")->isEqual(object.get()))
            array->addObject(str("d").get());
    }
    EXPECT_TRUE(array->isEqual(NSArray::create({str("a"), str("c"), str("d")}).get()));
}

TEST(NSArray, FindsAndRemovesObjectsByEquality)
{
    // "a" is there twice so that removal can be seen to take out every equal object: 4 elements
    // become 2, the number and the null, and the null moves from index 3 to 1.
    auto array = NSMutableArray::create({str("a"), NSNumber::create(1), str("a"), NSNull::null()});
    EXPECT_TRUE(msgSend<BOOL>(array, "containsObject:"_sel, str("a")));
    // YES finds the integer 1, because numbers of different kinds compare by value.
    EXPECT_EQ(msgSend<unsigned long>(array, "indexOfObject:"_sel, NSNumber::create(true)), 1u);
    EXPECT_EQ(msgSend<unsigned long>(array, "indexOfObject:"_sel, str("z")),
        static_cast<unsigned long>(NSNotFound));
    msgSend(array, "removeObject:"_sel, str("a"));
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(array->objectAtIndex(1), NSNull::null());
    msgSend(array, "removeObjectAtIndex:"_sel, 0UL);
    EXPECT_EQ(array->count(), 1u);
    msgSend(array, "removeAllObjects"_sel);
    EXPECT_EQ(array->count(), 0u);
}

TEST(NSArray, CopiesAreIndependentAndOfTheRightMutability)
{
    auto original = NSMutableArray::create({str("a")});
    auto frozen = msgSend<RefPtr<NSArray>>(original, "copy"_sel);
    auto thawed = msgSend<RefPtr<NSMutableArray>>(frozen, "mutableCopy"_sel);
    msgSend(thawed, "addObject:"_sel, str("b"));
    EXPECT_EQ(frozen->count(), 1u);
    EXPECT_EQ(thawed->count(), 2u);
    // Mutability is judged by whether the object responds to addObject:, not by the C++ type,
    // which is only what the caller asked for.
    SEL add = sel_registerName("addObject:");
    EXPECT_FALSE(respondsToSelector(frozen.get(), add));
    EXPECT_TRUE(respondsToSelector(thawed.get(), add));
    // The factory is sent to the mutable class, so the result must accept additions although it is
    // held here as a plain NSArray.
    auto rebuilt = msgSend<RefPtr<NSArray>>(NSMutableArray::classObject(), "arrayWithArray:"_sel, thawed);
    EXPECT_TRUE(respondsToSelector(rebuilt.get(), add));
    EXPECT_TRUE(rebuilt->isEqual(thawed.get()));
    size_t seen = 0;
    for (auto& object : *rebuilt)
        seen += object ? 1 : 0;
    EXPECT_EQ(seen, 2u);
}

TEST(NSDictionary, KeysAreFoundByEqualityAndKeepTheirFirstPosition)
{
    auto dictionary
        = msgSend<RefPtr<NSMutableDictionary>>(NSMutableDictionary::classObject(), "dictionary"_sel);
    ASSERT_TRUE(dictionary);
    msgSend(dictionary, "setObject:forKey:"_sel, str("one"), str("b"));
    msgSend(dictionary, "setObject:forKey:"_sel, str("two"), str("a"));
    msgSend(dictionary, "setObject:forKey:"_sel, str("three"), NSNumber::create(1));
    // Setting an existing key replaces the value in place. The count stays 3, and "uno" comes
    // first in allValues because "b" was the first key stored.
    msgSend(dictionary, "setObject:forKey:"_sel, str("uno"), str("b"));

    EXPECT_EQ(msgSend<unsigned long>(dictionary, "count"_sel), 3u);
    auto keys = msgSend<RefPtr<NSArray>>(dictionary, "allKeys"_sel);
    EXPECT_TRUE(keys->isEqual(NSArray::create({str("b"), str("a"), NSNumber::create(1)}).get()));
    auto values = msgSend<RefPtr<NSArray>>(dictionary, "allValues"_sel);
    EXPECT_TRUE(values->isEqual(NSArray::create({str("uno"), str("two"), str("three")}).get()));
    EXPECT_TRUE(str("three")->isEqual(
        msgSend<RefPtr<NSObject>>(dictionary, "objectForKey:"_sel, NSNumber::create(true)).get()))
        << "YES and 1 are the same key";
    EXPECT_EQ(dictionary->get<NSString>("a")->utf8(), "two");
    EXPECT_FALSE(dictionary->get<NSNumber>("a")) << "a value of another class";

    // "b" held the first position, so the remaining entries now sit one place earlier; a lookup
    // relying on an old position would miss them.
    msgSend(dictionary, "removeObjectForKey:"_sel, str("b"));
    EXPECT_FALSE(msgSend<RefPtr<NSObject>>(dictionary, "objectForKey:"_sel, str("b")));
    EXPECT_EQ(dictionary->get<NSString>("a")->utf8(), "two") << "lookups still work after a removal";
    EXPECT_TRUE(msgSend<RefPtr<NSObject>>(dictionary, "objectForKey:"_sel, NSNumber::create(1)));
}

// Small dictionaries are searched in order, larger ones hashed: lookups work
// on both sides of the change and across it.
TEST(NSDictionary, KeysAreFoundWhateverTheDictionaryGrowsOrShrinksTo)
{
    auto dictionary = NSMutableDictionary::create();
    // Probes all 40 indexes, not just those stored, so that keys not yet added or already removed
    // are proved absent. Text and number keys are mixed to test both kinds of hash and equality in
    // one dictionary.
    auto check = [&](int count) {
        // A failure here leaves only the lambda; the loop that called it goes on.
        ASSERT_EQ(dictionary->count(), NSUInteger(2 * count)) << "a text and a number key each";
        for (int i = 0; i < 40; ++i) {
            auto value = dictionary->get<NSNumber>("key" + std::to_string(i));
            EXPECT_EQ(bool(value), i < count) << i << " of " << count;
            if (value) {
                EXPECT_EQ(value->intValue(), i * 10) << i;
            }
            EXPECT_EQ(bool(dictionary->objectForKey(NSNumber::create(i).get())), i < count)
                << i << " of " << count;
        }
    };
    for (int i = 0; i < 40; ++i) {
        dictionary->set("key" + std::to_string(i), NSNumber::create(i * 10).get());
        dictionary->setObjectForKey(str("n").get(), NSNumber::create(i).get());
        // Repeats the first store with an equal key built anew. It must replace and not add, or
        // the count in check would exceed two per index.
        dictionary->set("key" + std::to_string(i), NSNumber::create(i * 10).get());
        // These stops look at the dictionary with 8, 18, 20 and 80 entries, since i + 1 indexes
        // hold two keys each.
        if (i == 3 || i == 8 || i == 9 || i == 39)
            check(i + 1);
    }
    // Goes from the newest keys back to index 2, leaving indexes 0 and 1, that is 4 entries, and
    // so brings a large dictionary down to a small one.
    for (int i = 39; i >= 2; --i) {
        dictionary->removeObjectForKey(NSString::create("key" + std::to_string(i)).get());
        dictionary->removeObjectForKey(NSNumber::create(i).get());
    }
    check(2);
    EXPECT_TRUE(NSDictionary::create(dictionary->entries())->isEqual(dictionary.get()));
}

TEST(NSNumber, SharedNumbersKeepTheirKindAndValue)
{
    // The text alone cannot tell the kinds apart, as 60.0 prints as "60" and YES as "1", so kind
    // and description are both checked.
    struct Case {
        RefPtr<NSNumber> number;
        NSNumber::Kind kind;
        const char* description;
    } cases[] = {
        {NSNumber::create(true), NSNumber::Kind::Bool, "1"},
        {NSNumber::create(-1), NSNumber::Kind::Integer, "-1"},
        {NSNumber::create(1023u), NSNumber::Kind::Integer, "1023"},
        {NSNumber::create(1024), NSNumber::Kind::Integer, "1024"},
        {NSNumber::create(60.0), NSNumber::Kind::Real, "60"},
        {NSNumber::create(-0.0), NSNumber::Kind::Real, "-0"},
        {NSNumber::create(3600.5), NSNumber::Kind::Real, "3600.5"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.number->kind(), c.kind) << c.description;
        EXPECT_EQ(c.number->description()->utf8(), c.description);
    }
    // -0.0 == 0.0 is true in C++, so a shared number picked by == would lose the sign; only the
    // sign bit shows the difference.
    EXPECT_TRUE(std::signbit(NSNumber::create(-0.0)->doubleValue())) << "not the shared zero";
}

TEST(NSDictionary, CopiesAreEqualButIndependent)
{
    auto original = NSMutableDictionary::create({{str("k"), str("v")}});
    auto frozen = msgSend<RefPtr<NSDictionary>>(original, "copy"_sel);
    auto thawed = msgSend<RefPtr<NSMutableDictionary>>(frozen, "mutableCopy"_sel);
    EXPECT_TRUE(frozen->isEqual(original.get()));
    // Changes only the second-generation copy, so the immutable one must still hold "v"
    // afterwards.
    thawed->set("k", str("changed").get());
    EXPECT_FALSE(thawed->isEqual(frozen.get()));
    EXPECT_EQ(frozen->get<NSString>("k")->utf8(), "v");
    EXPECT_FALSE(respondsToSelector(frozen.get(), "setObject:forKey:"_sel));
}

} // namespace
