#include "TLVelmoraRowTexts.h"

#include <foundation/DeviceRoot.h>
#include <foundation/NSDate.h>
#include <runtime/MainThread.h>
#include <runtime/ProcessWide.h>
#include <system/DeviceDescription.h>

#include <functional>
#include <unordered_map>

#include "NSDate+TLVelmora.h"

VM_DEFINE_CLASS(TLVelmoraRowTexts)

void TLVelmoraRowTexts::registerClass(rt::ClassBuilder<TLVelmoraRowTexts>&)
{
}

namespace {

// Its address is the key the texts are kept under on the record.
const char s_textsKey = 0;

// What a record's texts are made from, besides the circumstances.
struct Values {
    std::optional<std::string> callerName;
    std::optional<std::string> callerId;
    std::optional<std::string> label;
    std::optional<std::string> location;
    uint32_t callType {0};
    double date {0};
    bool operator==(const Values&) const = default;
};

// Nil becomes nullopt, so a missing string and an empty one make different keys.
std::optional<std::string> textOf(const RefPtr<NSString>& string)
{
    return string ? std::optional<std::string>(string->utf8()) : std::nullopt;
}

// A record without a date gets 0, the same key value as a call dated exactly at the reference
// date.
Values valuesOf(const CHRecentCall* call)
{
    auto date = call->date();
    return {textOf(call->callerName()), textOf(call->callerId()), textOf(call->callerIdLabel()),
        textOf(call->callerIdLocation()), call->callType(),
        date ? date->timeIntervalSinceReferenceDate() : 0};
}

// Hashes the same fields that operator== compares, so equal values land in the same bucket. A
// field added to Values has to be mixed in here only for spread; equality picks it up by itself.
struct ValuesHash {
    size_t operator()(const Values& values) const
    {
        size_t hash = std::hash<double>()(values.date);
        // Each step depends on the hash so far, so the same text as name or as label gives
        // different results.
        auto mix = [&](size_t part) { hash ^= part + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2); };
        for (auto* text : {&values.callerName, &values.callerId, &values.label, &values.location})
            mix(text->has_value() ? std::hash<std::string>()(**text) : 0);
        mix(values.callType);
        return hash;
    }
};

using TextsByValues = std::unordered_map<Values, RefPtr<TLVelmoraRowTexts>, ValuesHash>;

// Rows drawn are a screenful or a few; past this many the table starts over.
constexpr size_t keptByValuesLimit = 256;

TextsByValues& textsByValues()
{
    static constinit rt::ProcessWide<TextsByValues> texts;
    return texts.get();
}

} // namespace

// The count is overwritten with the kept one, so the defaulted comparison covers the other four
// fields. At exactly m_dayEnd the texts no longer hold.
bool TLVelmoraRowTexts::holds(const Circumstances& circumstances, double now) const
{
    auto others = circumstances;
    others.count = m_circumstances.count;
    return others == m_circumstances && now >= m_dayStart && now < m_dayEnd;
}

RefPtr<TLVelmoraRowTexts> TLVelmoraRowTexts::forRecord(
    CHRecentCall* call, NSInteger count, const std::function<RefPtr<NSString>(CHRecentCall*)>& timeText)
{
    rt::assertIsMainThread();
    if (!call)
        return nullptr;
    auto device = device::current();
    Circumstances circumstances {
        count, device.locale, device.language, device.timeZone, foundation::deviceRoot()};
    auto now = NSDate::date();
    double seconds = now->timeIntervalSinceReferenceDate();
    auto kept = dynamicDowncast<TLVelmoraRowTexts>(objc_getAssociatedObject(call, &s_textsKey));
    // The usual path on a redraw: nothing is formatted and the table isn't touched.
    if (kept && kept->holds(circumstances, seconds) && kept->m_circumstances.count == count)
        return kept;
    auto values = valuesOf(call);
    auto& byValues = textsByValues();
    // Texts that hold but have another count skip this lookup and serve as the source of the copy
    // below.
    if (!kept || !kept->holds(circumstances, seconds)) {
        auto found = byValues.find(values);
        // An entry can date from an earlier day or another locale, so it is tested like the
        // record's own texts.
        kept = found != byValues.end() && found->second->holds(circumstances, seconds) ? found->second
                                                                                       : nullptr;
    }

    RefPtr<TLVelmoraRowTexts> texts;
    if (kept && kept->m_circumstances.count == count) {
        // Records with equal values share one object, and with it the measured sizes.
        texts = kept;
    } else if (kept) {
        // Only the count differs: a call merged into the row, or left it.
        texts = make<TLVelmoraRowTexts>();
        texts->m_circumstances = circumstances;
        texts->m_dayStart = kept->m_dayStart;
        texts->m_dayEnd = kept->m_dayEnd;
        texts->m_name = kept->m_name;
        texts->m_label = kept->m_label;
        texts->m_time = kept->m_time;
        // The strings are the same, so their sizes carry over. countSize starts empty, since "(2)"
        // and "(12)" differ in width.
        texts->nameSize = kept->nameSize;
        texts->labelSize = kept->labelSize;
        texts->timeSize = kept->timeSize;
    } else {
        texts = make<TLVelmoraRowTexts>();
        texts->m_circumstances = circumstances;
        auto dayStart = TLVelmora::beginningOfDay(now.get());
        auto dayEnd = dayStart ? TLVelmora::dateByAddingDays(dayStart.get(), 1) : nullptr;
        // Without a day the texts hold for no time at all.
        texts->m_dayStart = dayStart && dayEnd ? dayStart->timeIntervalSinceReferenceDate() : seconds;
        // With both ends at the same second the interval is empty, and the next request formats
        // again.
        texts->m_dayEnd = dayStart && dayEnd ? dayEnd->timeIntervalSinceReferenceDate() : seconds;
        texts->m_name = msgSend<RefPtr<NSString>>(call, "name"_sel);
        texts->m_label = msgSend<RefPtr<NSString>>(call, "phoneLabel"_sel);
        texts->m_time = timeText(call);
    }
    if (count >= 2 && !texts->m_countText)
        texts->m_countText = NSString::stringWithFormat("(%ld)", count);
    objc_setAssociatedObject(call, &s_textsKey, texts.get(), OBJC_ASSOCIATION_RETAIN_NONATOMIC);
    // At 256 entries the table is emptied and restarts with this one. Records keep their own
    // reference, so their texts survive.
    if (byValues.size() >= keptByValuesLimit)
        byValues.clear();
    // Moves the key away, so values can't be read after this. A stale entry under the same key is
    // replaced.
    byValues.insert_or_assign(std::move(values), texts);
    return texts;
}
