#include "TLVelmoraRowTexts.h"

#include <foundation/NSDate.h>
#include <system/DeviceDescription.h>

#include "NSDate+TLVelmora.h"

VM_DEFINE_CLASS(TLVelmoraRowTexts)

void TLVelmoraRowTexts::registerClass(rt::ClassBuilder<TLVelmoraRowTexts>&)
{
}

namespace {

// Its address is the key the texts are kept under on the record.
const char s_textsKey = 0;

} // namespace

bool TLVelmoraRowTexts::holds(const Circumstances& circumstances, double now) const
{
    return circumstances == m_circumstances && now >= m_dayStart && now < m_dayEnd;
}

RefPtr<TLVelmoraRowTexts> TLVelmoraRowTexts::forRecord(
    CHRecentCall* call, NSInteger count, const std::function<RefPtr<NSString>(CHRecentCall*)>& timeText)
{
    if (!call)
        return nullptr;
    auto device = device::current();
    Circumstances circumstances {count, device.locale, device.language, device.timeZone};
    auto now = NSDate::date();
    double seconds = now->timeIntervalSinceReferenceDate();
    auto kept = dynamicDowncast<TLVelmoraRowTexts>(objc_getAssociatedObject(call, &s_textsKey));
    if (kept && kept->holds(circumstances, seconds))
        return kept;

    auto texts = make<TLVelmoraRowTexts>();
    texts->m_circumstances = std::move(circumstances);
    auto dayStart = TLVelmora::beginningOfDay(now.get());
    auto dayEnd = dayStart ? TLVelmora::dateByAddingDays(dayStart.get(), 1) : nullptr;
    // Without a day the texts hold for no time at all.
    texts->m_dayStart = dayStart && dayEnd ? dayStart->timeIntervalSinceReferenceDate() : seconds;
    texts->m_dayEnd = dayStart && dayEnd ? dayEnd->timeIntervalSinceReferenceDate() : seconds;
    texts->m_name = msgSend<RefPtr<NSString>>(call, "name"_sel);
    texts->m_label = msgSend<RefPtr<NSString>>(call, "phoneLabel"_sel);
    texts->m_time = timeText(call);
    if (count >= 2)
        texts->m_countText = NSString::stringWithFormat("(%ld)", count);
    objc_setAssociatedObject(call, &s_textsKey, texts.get(), OBJC_ASSOCIATION_RETAIN_NONATOMIC);
    return texts;
}
