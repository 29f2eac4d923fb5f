/*
 * Boxes booleans, integers and doubles as objects that remember the kind they were made as. The
 * Objective-C factories end in the create functions, which hand out shared objects for common
 * values and allocate for the rest. The readers branch on the kind, because a Real keeps its value
 * in m_real and the other kinds in m_integer. Conversions from a double to an integer are clamped,
 * and isEqual and hash use the same exact-value helpers so that they agree across kinds.
 */
#include "NSNumber.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "NSString.h"

namespace {

// A double as an integer of the given type, clamped rather than undefined
// when it is out of range; NaN gives zero.
template <typename Integer> Integer clampedInteger(double value)
{
    // NaN has to go first: both range tests below are false for it, and the cast would then be
    // undefined.
    if (std::isnan(value))
        return 0;
    // For int the bounds are -2147483648.0 and 2147483648.0, so 3e9 gives 2147483647, while
    // 2147483647.5 passes both tests and is cut to the same number.
    constexpr double low = static_cast<double>(std::numeric_limits<Integer>::min());
    // One past the maximum, a power of two and so exact as a double.
    constexpr double high = std::is_signed_v<Integer>
        ? -low
        : 2.0 * (static_cast<double>(std::numeric_limits<Integer>::max() / 2) + 1.0);
    // For an unsigned type the low bound is 0, so negative values end here as 0.
    if (value <= low)
        return std::numeric_limits<Integer>::min();
    if (value >= high)
        return std::numeric_limits<Integer>::max();
    // Strictly between the bounds the cast is defined; it drops the fraction, so 2.9 gives 2 and
    // -2.9 gives -2.
    return static_cast<Integer>(value);
}

// Whether a double holds exactly this integer.
bool sameValue(int64_t integer, double real)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    // The range is tested before the cast, which is undefined outside it; NaN fails the first
    // test. The comparison is between integers because widening the integer would round it: 2^53 +
    // 1 would become 2^53 and seem equal to that double.
    return real >= -limit && real < limit && std::trunc(real) == real
        && static_cast<int64_t>(real) == integer;
}

// Whether a double holds exactly this integer above the signed range.
bool sameUnsignedValue(uint64_t integer, double real)
{
    constexpr double limit = 18446744073709551616.0; // 2^64
    return real >= 0 && real < limit && std::trunc(real) == real && static_cast<uint64_t>(real) == integer;
}

} // namespace

VM_DEFINE_CLASS(NSNumber)

void NSNumber::registerClass(rt::ClassBuilder<NSNumber>& b)
{
    b.classMethod<&NSNumber::numberWithBool>("numberWithBool:");
    b.classMethod<&NSNumber::numberWithInteger>("numberWithInteger:");
    b.classMethod<&NSNumber::numberWithInt>("numberWithInt:");
    b.classMethod<&NSNumber::numberWithLongLong>("numberWithLongLong:");
    b.classMethod<&NSNumber::numberWithUnsignedLongLong>("numberWithUnsignedLongLong:");
    b.classMethod<&NSNumber::numberWithDouble>("numberWithDouble:");
    b.method<&NSNumber::boolValue>("boolValue");
    b.method<&NSNumber::intValue>("intValue");
    b.method<&NSNumber::integerValue>("integerValue");
    b.method<&NSNumber::longLongValue>("longLongValue");
    b.method<&NSNumber::unsignedIntegerValue>("unsignedIntegerValue");
    b.method<&NSNumber::unsignedLongLongValue>("unsignedLongLongValue");
    b.method<&NSNumber::doubleValue>("doubleValue");
    b.method<&NSNumber::floatValue>("floatValue");
    b.method<&NSNumber::description>("description");
}

// Numbers are values: the booleans, the small integers and the whole numbers
// of seconds of an hour, which a history holds by the million, are made once
// and shared by everyone who asks (never freed).
Ref<NSNumber> NSNumber::create(bool value)
{
    static NSNumber* const shared[2] {
        makeRef<NSNumber>(Kind::Bool, 0, 0.0).leakRef(), makeRef<NSNumber>(Kind::Bool, 1, 1.0).leakRef()};
    return *shared[value];
}

// Shares one Real for each whole number from 0 to 3600: 60.0 uses slot 60, while 60.5, 3601.0 and
// -1.0 get objects of their own.
Ref<NSNumber> NSNumber::create(double value)
{
    constexpr int64_t largestShared = 3600;
    // The range test is negated so that NaN takes this branch instead of being cast to an index.
    // The sign bit keeps out -0.0, which equals 0 but would lose its sign in the shared object.
    if (!(value >= 0 && value <= double(largestShared)) || std::trunc(value) != value || std::signbit(value))
        return makeRef<NSNumber>(Kind::Real, 0, value);
    static std::atomic<NSNumber*> shared[largestShared + 1];
    // Slots start out null and are filled on first request.
    auto& slot = shared[static_cast<size_t>(value)];
    if (NSNumber* made = slot.load(std::memory_order_acquire))
        return *made;
    NSNumber* expected = nullptr;
    NSNumber* made = makeRef<NSNumber>(Kind::Real, 0, value).leakRef();
    // The exchange publishes the finished object to the acquiring load above, so a thread that
    // sees the pointer also sees the fields.
    if (slot.compare_exchange_strong(expected, made, std::memory_order_acq_rel))
        return *made;
    // Another thread filled the slot first. The failed exchange has put that object in expected,
    // and ours, which nobody else has seen, gives up its one reference.
    made->release();
    return *expected;
}

Ref<NSNumber> NSNumber::createInteger(int64_t value)
{
    constexpr int64_t smallestShared = -1, largestShared = 1023;
    if (value < smallestShared || value > largestShared)
        return makeRef<NSNumber>(Kind::Integer, value, 0.0);
    // The whole table is built under the guard of a static's initialisation, so later reads need
    // no atomics.
    static NSNumber* const* const shared = [] {
        auto* made = new NSNumber*[largestShared - smallestShared + 1];
        for (int64_t v = smallestShared; v <= largestShared; ++v)
            made[v - smallestShared] = makeRef<NSNumber>(Kind::Integer, v, 0.0).leakRef();
        return made;
    }();
    // The offset maps -1 to index 0 and 1023 to index 1024.
    return *shared[value - smallestShared];
}

// Keeps values up to INT64_MAX out of the UnsignedInteger kind; isEqual relies on this when it
// treats Integer and UnsignedInteger as never equal.
Ref<NSNumber> NSNumber::createUnsignedInteger(uint64_t value)
{
    if (value <= uint64_t(std::numeric_limits<int64_t>::max()))
        return createInteger(static_cast<int64_t>(value));
    // Only the bits are kept: 2^63 is stored as INT64_MIN, so code that needs the value must cast
    // it back to unsigned.
    return makeRef<NSNumber>(Kind::UnsignedInteger, static_cast<int64_t>(value), 0.0);
}

RefPtr<NSNumber> NSNumber::numberWithBool(Class, bool value)
{
    return create(value);
}

RefPtr<NSNumber> NSNumber::numberWithInteger(Class, NSInteger value)
{
    return createInteger(value);
}

RefPtr<NSNumber> NSNumber::numberWithInt(Class, int value)
{
    return createInteger(value);
}

RefPtr<NSNumber> NSNumber::numberWithLongLong(Class, long long value)
{
    return createInteger(value);
}

RefPtr<NSNumber> NSNumber::numberWithUnsignedLongLong(Class, unsigned long long value)
{
    return createUnsignedInteger(value);
}

RefPtr<NSNumber> NSNumber::numberWithDouble(Class, double value)
{
    return create(value);
}

// NaN differs from 0 and so counts as true.
bool NSNumber::boolValue() const
{
    return m_kind == Kind::Real ? m_real != 0 : m_integer != 0;
}

// An UnsignedInteger comes back as its stored bits, so 2^64 - 1 reads as -1.
long long NSNumber::longLongValue() const
{
    return m_kind == Kind::Real ? clampedInteger<long long>(m_real) : m_integer;
}

int NSNumber::intValue() const
{
    // Integers are cut to 32 bits as a C conversion would.
    return m_kind == Kind::Real ? clampedInteger<int>(m_real) : static_cast<int>(m_integer);
}

NSInteger NSNumber::integerValue() const
{
    return longLongValue();
}

NSUInteger NSNumber::unsignedIntegerValue() const
{
    return unsignedLongLongValue();
}

// A negative Integer wraps, -1 reading as 2^64 - 1, whereas a negative Real is clamped to 0.
unsigned long long NSNumber::unsignedLongLongValue() const
{
    return m_kind == Kind::Real ? clampedInteger<unsigned long long>(m_real)
                                : static_cast<unsigned long long>(m_integer);
}

double NSNumber::doubleValue() const
{
    // Without the cast back, 2^63 would come out as -2^63.
    if (m_kind == Kind::UnsignedInteger)
        return static_cast<double>(static_cast<uint64_t>(m_integer));
    return m_kind == Kind::Real ? m_real : static_cast<double>(m_integer);
}

float NSNumber::floatValue() const
{
    return static_cast<float>(doubleValue());
}

RefPtr<NSString> NSNumber::description() const
{
    if (m_kind == Kind::UnsignedInteger)
        return NSString::create(std::to_string(static_cast<uint64_t>(m_integer)));
    if (m_kind != Kind::Real)
        return NSString::create(std::to_string(m_integer));
    char text[64];
    // Gives the shortest text that reads back as the same double, whatever the locale: 0.1 prints
    // as 0.1 and 3.0 as 3. No terminating zero is written, hence the end pointer below.
    auto result = std::to_chars(text, text + sizeof text, m_real);
    return NSString::create(std::string(text, result.ptr));
}

bool NSNumber::isEqual(const NSObject* other) const
{
    auto* number = dynamic_cast<const NSNumber*>(other);
    if (!number)
        return false;
    bool realHere = m_kind == Kind::Real;
    bool realThere = number->m_kind == Kind::Real;
    bool unsignedHere = m_kind == Kind::UnsignedInteger;
    bool unsignedThere = number->m_kind == Kind::UnsignedInteger;
    if (realHere && realThere)
        return m_real == number->m_real;
    // The kinds are compared too, since 2^63 and INT64_MIN have the same bits. Bool and Integer
    // count as one kind here.
    if (!realHere && !realThere)
        return unsignedHere == unsignedThere && m_integer == number->m_integer;
    // Exactly one side is a Real from here on.
    const NSNumber& integer = realHere ? *number : *this;
    double real = realHere ? m_real : number->m_real;
    if (unsignedHere || unsignedThere)
        return sameUnsignedValue(static_cast<uint64_t>(integer.m_integer), real);
    return sameValue(integer.m_integer, real);
}

size_t NSNumber::hash() const
{
    // Equal numbers of different kinds must hash alike.
    if (m_kind == Kind::UnsignedInteger) {
        auto value = static_cast<uint64_t>(m_integer);
        auto real = static_cast<double>(value);
        // 2^63 is exact as a double and hashes as one, like the Real 2^63 below, which lies
        // outside the signed range. 2^64 - 1 rounds to 2^64, equals no double and hashes as an
        // integer.
        return sameUnsignedValue(value, real) ? std::hash<double>()(real) : std::hash<uint64_t>()(value);
    }
    if (m_kind != Kind::Real)
        return std::hash<int64_t>()(m_integer);
    // NaN becomes 0 and infinities are clamped, but sameValue then refuses them, so they hash as
    // doubles. 3.0 passes and hashes like the integer 3.
    int64_t integer = clampedInteger<int64_t>(m_real);
    if (sameValue(integer, m_real))
        return std::hash<int64_t>()(integer);
    return std::hash<double>()(m_real);
}
