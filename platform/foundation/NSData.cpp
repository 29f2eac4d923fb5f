#include "NSData.h"

#include <string_view>

#include "NSString.h"

VM_DEFINE_CLASS(NSData)

void NSData::registerClass(rt::ClassBuilder<NSData>& b)
{
    b.method<&NSData::length>("length");
    b.method<&NSData::bytes>("bytes");
    b.method<&NSData::description>("description");
}

Ref<NSData> NSData::create(std::vector<uint8_t> bytes)
{
    return makeRef<NSData>(std::move(bytes));
}

Ref<NSData> NSData::create(std::span<const uint8_t> bytes)
{
    return create(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

RefPtr<NSString> NSData::description() const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "<";
    for (size_t i = 0; i < m_bytes.size(); ++i) {
        // Parts groups of four bytes but puts no space first: 01 02 03 04 0a gives "<01020304
        // 0a>".
        if (i && !(i % 4))
            text += ' ';
        text += digits[m_bytes[i] >> 4];
        text += digits[m_bytes[i] & 0xF];
    }
    return NSString::create(text + ">");
}

bool NSData::isEqual(const NSObject* other) const
{
    auto* data = dynamic_cast<const NSData*>(other);
    return data && data->m_bytes == m_bytes;
}

size_t NSData::hash() const
{
    // Covers the bytes isEqual compares, zeros included, so equal data hashes equally.
    std::string_view bytes(reinterpret_cast<const char*>(m_bytes.data()), m_bytes.size());
    return std::hash<std::string_view>()(bytes);
}
