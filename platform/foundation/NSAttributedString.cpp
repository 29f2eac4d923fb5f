#include "NSAttributedString.h"

#include "UTF8.h"

#include <algorithm>

VM_DEFINE_CLASS(NSAttributedString)

void NSAttributedString::registerClass(rt::ClassBuilder<NSAttributedString>& b)
{
    b.method<&NSAttributedString::initWithString>("initWithString:");
    b.method<&NSAttributedString::initWithStringAttributes>("initWithString:attributes:");
    b.method<&NSAttributedString::string>("string");
    b.method<&NSAttributedString::length>("length");
    b.method<&NSAttributedString::attributesAtIndexEffectiveRange>("attributesAtIndex:effectiveRange:");
    b.method<&NSAttributedString::description>("description");
}

// The string is never null, so length and append need no check for it.
NSAttributedString::NSAttributedString()
    : m_string(NSString::create({}))
{
}

Ref<NSAttributedString> NSAttributedString::create(NSString* string, NSDictionary* attributes)
{
    auto object = makeRef<NSAttributedString>();
    object->setString(string, attributes);
    return object;
}

RefPtr<NSObject> NSAttributedString::initWithString(NSObject* string)
{
    return initWithStringAttributes(string, nullptr);
}

RefPtr<NSObject> NSAttributedString::initWithStringAttributes(NSObject* string, NSObject* attributes)
{
    // An argument of the wrong class counts as nil, giving an empty string or empty attributes.
    setString(dynamic_cast<NSString*>(string), dynamic_cast<NSDictionary*>(attributes));
    return this;
}

void NSAttributedString::setString(NSString* string, NSDictionary* attributes)
{
    m_string = string ? RefPtr<NSString>(string) : NSString::create({});
    m_runs.clear();
    // The dictionary is copied so that a caller who later changes a mutable one does not alter
    // this text. Without attributes the run gets an empty dictionary, never null, since merging
    // and editing call methods on it.
    if (NSUInteger length = m_string->length())
        m_runs.push_back({{0, length}, attributes ? attributes->copy() : NSDictionary::create()});
}

RefPtr<NSDictionary> NSAttributedString::attributesAtIndexEffectiveRange(
    NSUInteger index, NSRange* effectiveRange) const
{
    // The range reported is that of the stored run, which may reach to both sides of the index. An
    // index at or past the end matches no run and answers nil.
    for (auto& run : m_runs) {
        if (index >= run.range.location && index < NSMaxRange(run.range)) {
            if (effectiveRange)
                *effectiveRange = run.range;
            return run.attributes;
        }
    }
    if (effectiveRange)
        *effectiveRange = {};
    return nullptr;
}

RefPtr<NSString> NSAttributedString::description() const
{
    return m_string;
}

// Makes a run start at the index and returns that run's position. With one run {0, 10}, splitting
// at 4 leaves {0, 4} and {4, 6} and returns 1. An index equal to the length needs no cut and
// returns the number of runs, which serves as an end position.
size_t NSAttributedString::splitAt(NSUInteger index)
{
    for (size_t i = 0; i < m_runs.size(); ++i) {
        Run& run = m_runs[i];
        if (run.range.location == index)
            return i;
        if (index > run.range.location && index < NSMaxRange(run.range)) {
            // The tail is built before the insertion, which may move the vector's storage and
            // invalidate the reference. Both halves share one dictionary, so edits must replace a
            // run's dictionary rather than change it.
            Run tail {{index, NSMaxRange(run.range) - index}, run.attributes};
            run.range.length = index - run.range.location;
            m_runs.insert(m_runs.begin() + i + 1, tail);
            return i + 1;
        }
    }
    return m_runs.size();
}

void NSAttributedString::mergeEqualNeighbours()
{
    for (size_t i = 1; i < m_runs.size();) {
        // After a merge the position stays put, so the grown run is compared with its next
        // neighbour too and a chain of equal runs becomes one.
        if (m_runs[i - 1].attributes->isEqual(m_runs[i].attributes.get())) {
            m_runs[i - 1].range.length += m_runs[i].range.length;
            m_runs.erase(m_runs.begin() + i);
        } else
            ++i;
    }
}

VM_DEFINE_CLASS(NSMutableAttributedString)

void NSMutableAttributedString::registerClass(rt::ClassBuilder<NSMutableAttributedString>& b)
{
    b.method<&NSMutableAttributedString::appendAttributedString>("appendAttributedString:");
    b.method<&NSMutableAttributedString::addAttributeValueRange>("addAttribute:value:range:");
    b.method<&NSMutableAttributedString::setAttributesRange>("setAttributes:range:");
    b.method<&NSMutableAttributedString::replaceCharactersInRangeWithAttributedString>(
        "replaceCharactersInRange:withAttributedString:");
}

Ref<NSMutableAttributedString> NSMutableAttributedString::create(NSString* string, NSDictionary* attributes)
{
    auto object = makeRef<NSMutableAttributedString>();
    object->setString(string, attributes);
    return object;
}

void NSMutableAttributedString::appendAttributedString(NSObject* other)
{
    auto* text = dynamic_cast<NSAttributedString*>(other);
    if (!text || !text->length())
        return;
    // Read before the string grows, because the appended runs are shifted by the old length.
    NSUInteger offset = length();
    m_string = m_string->stringByAppendingString(text->string().get());
    for (auto& run : text->runs())
        m_runs.push_back({{run.range.location + offset, run.range.length}, run.attributes});
    mergeEqualNeighbours();
}

void NSMutableAttributedString::addAttributeValueRange(NSObject* name, NSObject* value, NSRange range)
{
    if (!name || !value || range.location >= length())
        return;
    NSUInteger end = std::min(NSMaxRange(range), length());
    // The lower cut comes first: the cut at the end adds runs only after it, so the first position
    // stays valid. One run {0, 10} with the range {2, 3} becomes {0, 2}, {2, 3}, {5, 5}, giving
    // first 1 and last 2.
    size_t first = splitAt(range.location);
    size_t last = splitAt(end);
    for (size_t i = first; i < last; ++i) {
        // Works on a copy because other runs, or another attributed string, may hold the same
        // dictionary.
        auto attributes = m_runs[i].attributes->mutableCopy();
        attributes->setObjectForKey(value, name);
        m_runs[i].attributes = attributes->copy();
    }
    mergeEqualNeighbours();
}

void NSMutableAttributedString::setAttributesRange(NSObject* attributes, NSRange range)
{
    if (range.location >= length())
        return;
    auto* dictionary = dynamic_cast<NSDictionary*>(attributes);
    NSUInteger end = std::min(NSMaxRange(range), length());
    size_t first = splitAt(range.location);
    size_t last = splitAt(end);
    // Replaces everything the runs had, unlike adding one attribute; nil or a non-dictionary
    // clears them.
    for (size_t i = first; i < last; ++i)
        m_runs[i].attributes = dictionary ? dictionary->copy() : NSDictionary::create();
    mergeEqualNeighbours();
}

void NSMutableAttributedString::replaceCharactersInRangeWithAttributedString(NSRange range, NSObject* other)
{
    auto* text = dynamic_cast<NSAttributedString*>(other);
    // A location equal to the length is accepted and inserts at the end; an empty range inserts
    // without removing.
    if (!text || range.location > length())
        return;
    NSUInteger end = std::min(NSMaxRange(range), length());
    // Ranges count UTF-16 units but the string is stored as UTF-8, so positions are translated
    // before cutting bytes. In "éa", index 1 is byte 2.
    std::vector<size_t> offsets = foundation::utf16ToByteOffsets(m_string->utf8());
    const std::string& bytes = m_string->utf8();
    std::string replaced
        = bytes.substr(0, offsets[range.location]) + text->string()->utf8() + bytes.substr(offsets[end]);
    NSUInteger inserted = text->length();
    size_t first = splitAt(range.location);
    size_t last = splitAt(end);
    // The new list is built aside, and the string and runs are assigned only at the end, since the
    // inserted text may be this very object.
    std::vector<Run> runs(m_runs.begin(), m_runs.begin() + ptrdiff_t(first));
    for (auto& run : text->runs())
        runs.push_back({{run.range.location + range.location, run.range.length}, run.attributes});
    for (size_t i = last; i < m_runs.size(); ++i)
        runs.push_back(
            {{m_runs[i].range.location - (end - range.location) + inserted, m_runs[i].range.length},
                m_runs[i].attributes});
    m_string = NSString::create(std::move(replaced));
    m_runs = std::move(runs);
    mergeEqualNeighbours();
}
