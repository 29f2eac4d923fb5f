/*
 * Tests arrays whose elements are made only when a read needs them. The deferred() helper wraps
 * ids in elements that add one to a counter when they produce their dictionary, and the tests
 * compare that counter with what has been read so far, so a needless creation and a second
 * creation both show up. The last two tests turn to valueForKey: on plain dictionaries and to
 * addObjectsFromArray: with an argument that is nil or no array.
 */
#include <gtest/gtest.h>

#include <foundation/NSArray.h>
#include <foundation/NSArrayDeferredElement.h>
#include <foundation/NSDictionary.h>
#include <foundation/NSNull.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

RefPtr<NSString> str(const char* text)
{
    return NSString::create(text);
}

// Stands for {"id": its id}, and tells the id without making it; counts the
// dictionaries made.
class CountingElement final : public NSArrayDeferredElement {
public:
    CountingElement(std::string id, std::atomic<int>& made)
        : m_id(std::move(id))
        , m_made(made)
    {
    }

private:
    // Const still allows the count to go up, because m_made is a reference and the counter itself
    // lies outside the element.
    RefPtr<NSObject> makeObject() const override
    {
        ++m_made;
        return NSMutableDictionary::create({{str("id"), NSString::create(m_id)}});
    }
    // Null here means that the element cannot tell, not that the value is absent. The array then
    // makes the object and asks that instead, as the "other" key below shows.
    RefPtr<NSObject> valueWithoutObject(std::string_view key) const override
    {
        return key == "id" ? RefPtr<NSObject>(NSString::create(m_id)) : nullptr;
    }

    std::string m_id;
    // The counter belongs to the test and must outlive the elements, so tests declare it before
    // the array. It is atomic because reading threads may make different elements at the same
    // time.
    std::atomic<int>& m_made;
};

// Gives an array with one unmade element for each id, in the order of the ids; building it leaves
// the counter as it was.
RefPtr<NSMutableArray> deferred(std::vector<std::string> ids, std::atomic<int>& made)
{
    NSArray::Objects elements;
    for (auto& id : ids)
        elements.push_back(makeDeferredElement<CountingElement>(std::move(id), made));
    return NSMutableArray::createHoldingDeferred(std::move(elements));
}

// Null, an object of another class and a dictionary without a string id all give the same text, so
// a read that hands out the wrong thing fails as a mismatch instead of crashing.
std::string idOf(const NSObject* element)
{
    auto* dictionary = dynamic_cast<const NSDictionary*>(element);
    auto id = dictionary ? dictionary->get<NSString>("id") : nullptr;
    return id ? id->utf8() : "not a dictionary";
}

TEST(NSArrayDeferredElement, CountsIdsAndMovesBetweenArraysAreAnsweredWithoutMakingTheObjects)
{
    std::atomic<int> made = 0;
    auto source = deferred({"a", "b"}, made);
    auto target = NSMutableArray::create({str("first")});
    msgSend(target, "addObjectsFromArray:"_sel, source);
    EXPECT_EQ(msgSend<unsigned long>(source, "count"_sel), 2u);
    EXPECT_EQ(target->count(), 3u);
    // The elements know their "id", so this goes through valueWithoutObject and the counter must
    // still be 0 afterwards.
    auto ids = msgSend<RefPtr<NSArray>>(source, "valueForKey:"_sel, str("id"));
    ASSERT_EQ(ids->count(), 2u);
    EXPECT_EQ(ids->objectAs<NSString>(1)->utf8(), "b");
    EXPECT_EQ(made, 0);

    // A key the elements cannot tell makes them; what they lack is NSNull.
    auto other = msgSend<RefPtr<NSArray>>(source, "valueForKey:"_sel, str("other"));
    EXPECT_EQ(other->objectAtIndex(0), NSNull::null());
    EXPECT_EQ(made, 2);

    // Both arrays answer the same objects, made once.
    EXPECT_EQ(target->objectAtIndex(1), source->objectAtIndex(0));
    // The last object of target is the second element of source, which the "other" lookup already
    // made, so the count stays at 2.
    EXPECT_EQ(idOf(target->lastObject().get()), "b");
    EXPECT_EQ(made, 2);
}

TEST(NSArrayDeferredElement, EveryReadOfAnElementMeetsTheObject)
{
    // One way to read the first element. A read gives "a" only if it met the real dictionary, and
    // any other text names what went wrong.
    struct Read {
        const char* name;
        std::function<std::string(NSMutableArray*)> read;
    };
    const Read reads[] = {
        {"objectAtIndex:", [](NSMutableArray* a) { return idOf(a->objectAtIndex(0).get()); }},
        {"firstObject", [](NSMutableArray* a) { return idOf(a->firstObject().get()); }},
        {"lastObject", [](NSMutableArray* a) { return idOf(a->lastObject().get()); }},
        {"objects", [](NSMutableArray* a) { return idOf(a->objects()[0].get()); }},
        {"a loop", [](NSMutableArray* a) { return idOf((*a->begin()).get()); }},
        {"objectAs", [](NSMutableArray* a) { return idOf(a->objectAs<NSDictionary>(0).get()); }},
        {"copy", [](NSMutableArray* a) { return idOf(a->copy()->objects()[0].get()); }},
        {"mutableCopy", [](NSMutableArray* a) { return idOf(a->mutableCopy()->objects()[0].get()); }},
        {"arrayWithArray:",
            [](NSMutableArray* a) {
                return idOf(NSArray::arrayWithArray(NSArray::classObject(), a)->objects()[0].get());
            }},
        {"indexOfObject:",
            [](NSMutableArray* a) {
                // A separate dictionary with equal contents, so the search can only succeed by
                // comparing the made object's contents, not pointers.
                auto same = NSDictionary::create({{str("id"), str("a")}});
                return a->indexOfObject(same.get()) == 0 ? "a" : "not found";
            }},
        {"isEqual:",
            [](NSMutableArray* a) {
                auto same = NSArray::create({NSDictionary::create({{str("id"), str("a")}})});
                // Asked both ways round, since the deferred array can be the receiver or the
                // argument. The second comparison must reuse the object made for the first, or the
                // count would reach 2.
                return a->isEqual(same.get()) && same->isEqual(a) ? "a" : "unequal";
            }},
        {"removeObject:",
            [](NSMutableArray* a) {
                a->removeObject(NSDictionary::create({{str("id"), str("a")}}).get());
                return a->count() == 0 ? "a" : "kept";
            }},
        {"description",
            [](NSMutableArray* a) {
                return a->description()->utf8().find("id = a") != std::string::npos ? "a"
                                                                                    : "described otherwise";
            }},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        // A new counter and array for each read, so that no read finds an object that an earlier
        // one has already made.
        std::atomic<int> made = 0;
        auto array = deferred({"a"}, made);
        EXPECT_EQ(r.read(array.get()), "a");
        EXPECT_EQ(made, 1);
    }
}

// Reading is no change that a loop would see, and threads that read one
// array at once make each object once and all meet the same ones.
TEST(NSArrayDeferredElement, ThreadsReadingAtOnceMakeEachObjectOnce)
{
    std::atomic<int> made = 0;
    std::vector<std::string> ids;
    for (int i = 0; i < 64; ++i)
        ids.push_back(std::to_string(i));
    auto array = deferred(ids, made);
    // Sized before the threads start and never resized, so each thread can push into its own
    // vector without a lock.
    std::vector<std::vector<const NSObject*>> seen(4);
    std::atomic<bool> go = false;
    std::vector<std::thread> readers;
    for (auto& objects : seen) {
        readers.emplace_back([&] {
            // Holds the readers until all of them have been started, which makes it likely that
            // they meet the same unmade elements at once.
            while (!go)
                std::this_thread::yield();
            for (const auto& object : *array)
                objects.push_back(object.get());
        });
    }
    go = true;
    for (auto& reader : readers)
        reader.join();
    // Read after the joins, so the threads have finished with the counter and the vectors. Four
    // readers of 64 elements do 256 reads but may make only 64 objects.
    EXPECT_EQ(made, 64);
    for (const auto& objects : seen)
        EXPECT_EQ(objects, seen.front());
    EXPECT_EQ(idOf(seen.front().back()), "63");
}

TEST(NSDictionary, ValueForKeyIsTheObjectForTheKeyAndAnAtNamesItsOwnProperty)
{
    // The key "count" is also the name of a property of the dictionary. Plain "count" must find
    // the stored "x", while "@count" gives the number of pairs, 2.
    auto dictionary = NSDictionary::create({{str("name"), str("Anna")}, {str("count"), str("x")}});
    auto value = [&](const char* key) {
        return msgSend<RefPtr<NSObject>>(dictionary, "valueForKey:"_sel, str(key));
    };
    EXPECT_TRUE(str("Anna")->isEqual(value("name").get()));
    EXPECT_TRUE(str("x")->isEqual(value("count").get()));
    EXPECT_FALSE(value("missing"));
    EXPECT_TRUE(NSNumber::create(2)->isEqual(value("@count").get()));
    // An array of them answers each one's, NSNull for none.
    auto values = msgSend<RefPtr<NSArray>>(
        NSArray::create({dictionary, NSDictionary::create()}), "valueForKey:"_sel, str("name"));
    EXPECT_TRUE(NSArray::create({str("Anna"), NSNull::null()})->isEqual(values.get()));
}

TEST(NSArrayDeathTest, AddingFromSomethingThatIsNotAnArrayIsAnInvalidArgument)
{
    auto array = NSMutableArray::create();
    msgSend(array, "addObjectsFromArray:"_sel, RefPtr<NSArray>());
    EXPECT_EQ(array->count(), 0u) << "nil adds nothing";
    // The statement runs in a child process that must end with this message. The pattern is a
    // regular expression, hence the escaped asterisks and brackets.
    EXPECT_DEATH(msgSend(array, "addObjectsFromArray:"_sel, str("a")),
        "'NSInvalidArgumentException', reason: '\\*\\*\\* -\\[NSMutableArray addObjectsFromArray:\\]: array "
        "argument is not an NSArray'");
}

} // namespace
