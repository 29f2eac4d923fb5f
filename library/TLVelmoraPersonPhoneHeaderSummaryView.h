#pragma once

// One occurrence of a call in the call-details header: its time at the left,
// a bold word for its kind in the middle and, for a connected call, its
// duration (with the data used) at the right, or on a second line for
// FaceTime. Built once per setEntry:.

#include <foundation/NSDictionary.h>
#include <uikit/UIView.h>

#include <cstdint>

class TLVelmoraPersonPhoneHeaderSummaryView : public UIView {
    VM_DECLARE_CLASS(TLVelmoraPersonPhoneHeaderSummaryView, UIView)
public:
    RefPtr<NSDictionary> entry() const { return m_entry; }
    void setEntry(NSObject*);
    void initializeViews();
    CGSize sizeWithStringWithFontConstrainedToSizeLineBreakMode(
        NSObject* text, NSObject* font, CGSize size, NSInteger lineBreakMode);
    CGSize intrinsicContentSize() const;

    // "%.0f %@": the amount in decimal units ("bytes" to "TB"), each step
    // taken while the amount is above 1000.
    static RefPtr<NSString> dataUsageText(int64_t bytes);

protected:
    TLVelmoraPersonPhoneHeaderSummaryView() = default;

private:
    RefPtr<NSDictionary> m_entry;
};
