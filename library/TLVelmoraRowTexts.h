#pragma once

// What a row of the recent-calls list shows for one record, formatted and
// measured once and kept with the record: the name, the label, the time and
// the count of merged calls. The time reads relative to today, so the texts
// hold for the day they were made in, for the record's count of calls and
// for the device's locale, language, time zone and root; outside those they
// are made again. A reload of the history makes new records for the same
// calls, so the texts are also kept by the values they are made from, and a
// new record with the same values finds them there.

#include <callhistory/CHRecentCall.h>
#include <uikit/CGGeometry.h>

#include <optional>
#include <string>

class TLVelmoraRowTexts : public NSObject {
    VM_DECLARE_CLASS(TLVelmoraRowTexts, NSObject)
public:
    // What the texts depend on besides the day.
    struct Circumstances {
        NSInteger count {0};
        std::string locale;
        std::string language;
        std::string timeZone;
        std::string deviceRoot;
        bool operator==(const Circumstances&) const = default;
    };

    // The record's texts as they stand now; time is the date's text, made
    // by the caller when the kept texts no longer hold.
    static RefPtr<TLVelmoraRowTexts> forRecord(
        CHRecentCall*, NSInteger count, const std::function<RefPtr<NSString>(CHRecentCall*)>& timeText);

    RefPtr<NSString> name() const { return m_name; }
    RefPtr<NSString> label() const { return m_label; }
    RefPtr<NSString> time() const { return m_time; }
    // Nil for a single call.
    RefPtr<NSString> countText() const { return m_countText; }

    // A size measured once per constraint: the last one is kept.
    struct Measured {
        CGSize constraint {-1, -1};
        CGSize size {0, 0};
        template <typename Measure> CGSize in(CGSize within, const Measure& measure)
        {
            if (within.width != constraint.width || within.height != constraint.height) {
                constraint = within;
                size = measure();
            }
            return size;
        }
    };
    Measured nameSize;
    Measured labelSize;
    Measured timeSize;
    Measured countSize;

protected:
    TLVelmoraRowTexts() = default;

private:
    // Whether the texts hold, the count of calls apart.
    bool holds(const Circumstances&, double now) const;

    Circumstances m_circumstances;
    // The day the texts were made in, [start, end), in reference-date seconds.
    double m_dayStart {0};
    double m_dayEnd {0};
    RefPtr<NSString> m_name;
    RefPtr<NSString> m_label;
    RefPtr<NSString> m_time;
    RefPtr<NSString> m_countText;
};
