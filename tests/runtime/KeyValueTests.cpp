/*
 * Checks key-value coding by sending valueForKey: and setValue:forKey: to small classes and
 * comparing the result with their C++ members. Account registers some keys as methods and others
 * only as instance variables, so each key leads to a particular lookup step. Ledger adds the two
 * undefined-key handlers that catch what the lookup misses. The value and setValue helpers wrap
 * the C string key and send the message; without a handler, a missing key ends the process, which
 * the death test matches by its text.
 */
#include <gtest/gtest.h>

#include <foundation/KeyValueCoding.h>
#include <foundation/NSNumber.h>
#include <foundation/NSString.h>
#include <runtime/ClassBuilder.h>

namespace {

class Account : public NSObject {
    VM_DECLARE_CLASS(Account, NSObject)
public:
    RefPtr<NSString> owner() const { return m_owner; }
    void setOwner(NSString* owner) { m_owner = owner; }
    double balance() const { return m_balance; }
    void setBalance(double balance) { m_balance = balance; }
    // No member stands behind this, so the key "open" can be answered only through the isOpen
    // method.
    bool isOpen() const { return true; }

    RefPtr<NSString> m_owner = NSString::create("Ada");
    double m_balance {12.5};
    // Has no accessor; the key "frozen" reaches it through the registered name "_frozen".
    bool m_frozen {true};
    // Registered under the bare name "visits", so lookup has to try the key without an underscore
    // as well.
    int m_visits {3};
    RefPtr<NSString> m_note = NSString::create("only an ivar");

protected:
    Account() = default;
};

// Answers the keys it does not have itself.
class Ledger : public Account {
    VM_DECLARE_CLASS(Ledger, Account)
public:
    // Hides nothing virtual: it takes effect because registerClass enters it under the selector
    // that the lookup sends.
    RefPtr<NSObject> valueForUndefinedKey(NSObject* key)
    {
        return NSString::create("asked for " + text(key));
    }
    // The value comes first and the key second, in the order of the selector
    // setValue:forUndefinedKey:.
    void setValueForUndefinedKey(NSObject* value, NSObject* key)
    {
        m_undefined = text(key) + "=" + text(value);
    }

    std::string m_undefined;

protected:
    Ledger() = default;

private:
    // dynamic_cast gives null both for a null pointer and for an object that is no string, so both
    // become "nil".
    static std::string text(NSObject* object)
    {
        auto* string = dynamic_cast<NSString*>(object);
        return string ? string->utf8() : "nil";
    }
};

} // namespace

VM_DEFINE_CLASS(Account)
void Account::registerClass(rt::ClassBuilder<Account>& b)
{
    // The owner and balance members are not registered as instance variables, which leaves their
    // methods as the only route to them.
    b.method<&Account::owner>("owner");
    b.method<&Account::setOwner>("setOwner:");
    b.method<&Account::balance>("balance");
    b.method<&Account::setBalance>("setBalance:");
    b.method<&Account::isOpen>("isOpen");
    b.ivar<&Account::m_frozen>("_frozen");
    b.ivar<&Account::m_visits>("visits");
    b.ivar<&Account::m_note>("_note");
}

VM_DEFINE_CLASS(Ledger)
void Ledger::registerClass(rt::ClassBuilder<Ledger>& b)
{
    b.method<&Ledger::valueForUndefinedKey>("valueForUndefinedKey:");
    b.method<&Ledger::setValueForUndefinedKey>("setValue:forUndefinedKey:");
}

namespace {

RefPtr<NSObject> value(const RefPtr<Account>& account, const char* key)
{
    // The answer is asked for as an object, so a double, bool or int has to come back boxed in an
    // NSNumber.
    return msgSend<RefPtr<NSObject>>(account, "valueForKey:"_sel, NSString::create(key));
}

void setValue(const RefPtr<Account>& account, RefPtr<NSObject> value, const char* key)
{
    msgSend(account, "setValue:forKey:"_sel, value, NSString::create(key));
}

TEST(KeyValue, ReadsGettersThenInstanceVariablesAndBoxesScalars)
{
    auto account = make<Account>();
    EXPECT_EQ(value(account, "owner"), account->m_owner);
    EXPECT_EQ(value(account, "note"), account->m_note);
    auto balance = dynamicDowncast<NSNumber>(value(account, "balance"));
    ASSERT_TRUE(balance);
    EXPECT_DOUBLE_EQ(balance->doubleValue(), 12.5);
    auto frozen = dynamicDowncast<NSNumber>(value(account, "frozen"));
    ASSERT_TRUE(frozen);
    // The kind is checked apart from the value, since a true stored as the number 1 could pass a
    // test of its value alone.
    EXPECT_EQ(frozen->kind(), NSNumber::Kind::Bool);
    EXPECT_TRUE(frozen->boolValue());
    auto open = dynamicDowncast<NSNumber>(value(account, "open"));
    ASSERT_TRUE(open) << "isOpen is the getter of open";
    EXPECT_TRUE(open->boolValue());
    auto visits = dynamicDowncast<NSNumber>(value(account, "visits"));
    ASSERT_TRUE(visits);
    EXPECT_EQ(visits->integerValue(), 3);
}

TEST(KeyValue, WritesGoThroughSettersThenInstanceVariablesAndUnboxScalars)
{
    auto account = make<Account>();
    // The first two keys have setters; the other three have only instance variables. Results are
    // read straight from the members, so a fault in reading by key cannot hide one in writing.
    setValue(account, NSString::create("Grace"), "owner");
    setValue(account, NSNumber::create(99.5), "balance");
    setValue(account, NSNumber::create(false), "frozen");
    // The boxed 7 has to be stored as an int, the type of the registered member.
    setValue(account, NSNumber::create(7), "visits");
    setValue(account, NSString::create("written"), "note");
    EXPECT_EQ(account->m_owner->utf8(), "Grace");
    EXPECT_DOUBLE_EQ(account->m_balance, 99.5);
    EXPECT_FALSE(account->m_frozen);
    EXPECT_EQ(account->m_visits, 7);
    EXPECT_EQ(account->m_note->utf8(), "written");
}

TEST(KeyValue, AClassThatAnswersUndefinedKeysIsAskedForThem)
{
    // Held as an Account so that the helpers accept it; the handlers are still found because
    // dispatch follows the object's own class.
    RefPtr<Account> ledger = make<Ledger>();
    auto answer = dynamicDowncast<NSString>(value(ledger, "missing"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->utf8(), "asked for missing");
    setValue(ledger, NSString::create("x"), "missing");
    EXPECT_EQ(static_cast<Ledger*>(ledger.get())->m_undefined, "missing=x");
}

TEST(KeyValueDeathTest, AnUndefinedKeyOrNilForAScalarRaisesAsThePlatformDoes)
{
    auto account = make<Account>();
    // The statement of a death test runs in a child process, so account stays usable for the
    // checks that follow. The address differs between runs and is matched by a pattern.
    EXPECT_DEATH(value(account, "missing"),
        "uncaught exception 'NSUnknownKeyException', reason: '\\[<Account 0x[0-9a-f]+> "
        "valueForUndefinedKey:\\]: "
        "this class is not key value coding-compliant for the key missing.'");
    EXPECT_DEATH(setValue(account, NSString::create("x"), "missing"),
        "\\[<Account 0x[0-9a-f]+> setValue:forUndefinedKey:\\]: this class is not key value coding-compliant "
        "for "
        "the key missing.");
    EXPECT_DEATH(
        foundation::valueForKey(account.get(), ""), "not key value coding-compliant for the key \\.");
    // The key exists here, but its setter takes a double and nil holds no number, so a different
    // exception is expected than for an unknown key.
    EXPECT_DEATH(setValue(account, nullptr, "balance"),
        "'NSInvalidArgumentException', reason: '\\[<Account 0x[0-9a-f]+> setNilValueForKey\\]: could not set "
        "nil "
        "as the value for the key balance.'");
}

} // namespace
