/*
 * Reads one object's values by key through `valueForKey:` and compares them with its fields,
 * unboxing numbers first. Two keys have a registered getter, three have just an instance variable,
 * and a missing or empty key must answer null.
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
    double balance() const { return m_balance; }

    RefPtr<NSString> m_owner = NSString::create("Ada");
    double m_balance {12.5};
    bool m_frozen {true};
    int m_visits {3};
    RefPtr<NSString> m_note = NSString::create("only an ivar");

protected:
    Account() = default;
};

} // namespace

VM_DEFINE_CLASS(Account)
void Account::registerClass(rt::ClassBuilder<Account>& b)
{
    b.method<&Account::owner>("owner");
    b.method<&Account::balance>("balance");
    // Registered with a leading underscore while "visits" below has none, so the keys "frozen" and
    // "visits" cover both spellings of an instance variable.
    b.ivar<&Account::m_frozen>("_frozen");
    b.ivar<&Account::m_visits>("visits");
    b.ivar<&Account::m_note>("_note");
}

namespace {

TEST(KeyValue, ReadsGettersThenInstanceVariablesAndBoxesScalars)
{
    auto account = make<Account>();
    auto value = [&](const char* key) {
        return msgSend<RefPtr<NSObject>>(account, "valueForKey:"_sel, NSString::create(key));
    };
    EXPECT_EQ(value("owner"), account->m_owner);
    EXPECT_EQ(value("note"), account->m_note);
    auto balance = dynamicDowncast<NSNumber>(value("balance"));
    ASSERT_TRUE(balance);
    EXPECT_DOUBLE_EQ(balance->doubleValue(), 12.5);
    auto frozen = dynamicDowncast<NSNumber>(value("frozen"));
    ASSERT_TRUE(frozen);
    // A boxed integer 1 would also read as true, so the kind is checked to show that the bool
    // stayed a bool.
    EXPECT_EQ(frozen->kind(), NSNumber::Kind::Bool);
    EXPECT_TRUE(frozen->boolValue());
    auto visits = dynamicDowncast<NSNumber>(value("visits"));
    ASSERT_TRUE(visits);
    EXPECT_EQ(visits->integerValue(), 3);
    EXPECT_FALSE(value("missing"));
    EXPECT_FALSE(foundation::valueForKey(account.get(), ""));
}

} // namespace
