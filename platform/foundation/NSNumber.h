#pragma once

// A boolean, a 64-bit integer or a double. The kind is kept so that a
// boolean read from a property list is written back as a boolean, and an
// unsigned integer above the signed range as that integer; equality is by
// value across kinds, so YES equals 1.

#include <runtime/ClassBuilder.h>

#include <concepts>
#include <cstdint>

#include "FoundationTypes.h"

class NSString;

class NSNumber : public NSObject {
    VM_DECLARE_CLASS(NSNumber, NSObject)
public:
    // UnsignedInteger holds only values above INT64_MAX; smaller ones are Integer.
    enum class Kind { Bool, Integer, Real, UnsignedInteger };

    static Ref<NSNumber> create(bool);
    static Ref<NSNumber> create(double);
    template <std::integral I>
    requires(!std::same_as<I, bool>) static Ref<NSNumber> create(I value)
    {
        if constexpr (std::is_unsigned_v<I>)
            return createUnsignedInteger(value);
        else
            return createInteger(static_cast<int64_t>(value));
    }
    static Ref<NSNumber> createInteger(int64_t);
    static Ref<NSNumber> createUnsignedInteger(uint64_t);

    static RefPtr<NSNumber> numberWithBool(Class, bool);
    static RefPtr<NSNumber> numberWithInteger(Class, NSInteger);
    static RefPtr<NSNumber> numberWithInt(Class, int);
    static RefPtr<NSNumber> numberWithLongLong(Class, long long);
    static RefPtr<NSNumber> numberWithUnsignedLongLong(Class, unsigned long long);
    static RefPtr<NSNumber> numberWithDouble(Class, double);

    Kind kind() const { return m_kind; }

    bool boolValue() const;
    int intValue() const;
    NSInteger integerValue() const;
    long long longLongValue() const;
    NSUInteger unsignedIntegerValue() const;
    unsigned long long unsignedLongLongValue() const;
    double doubleValue() const;
    float floatValue() const;
    RefPtr<NSString> description() const;

    bool isEqual(const NSObject*) const override;
    size_t hash() const override;

protected:
    NSNumber() = default;
    NSNumber(Kind kind, int64_t integer, double real)
        : m_kind(kind)
        , m_integer(integer)
        , m_real(real)
    {
    }

private:
    Kind m_kind {Kind::Integer};
    int64_t m_integer {0}; // booleans and integers; an unsigned one's bits
    double m_real {0};
};
