/*
 * Rewrites the tags of an XML property list so that dictionaries become arrays and keys become
 * strings, and turns such text back again. dictionariesAsArrays() records what each element was,
 * in document order, and arraysAsDictionaries() uses up such a list in the same order to restore
 * the names. Both walk the tags with nextTag() and copy everything between the changed names as it
 * is.
 */
#include "XMLPropertyListShape.h"

namespace PropertyList {
namespace {

// One tag found by nextTag(). The name is a view into the scanned text, so that text must stay
// alive; for Other it is empty.
struct Tag {
    enum class Type { Open, Close, Empty, Other };
    Type type {Type::Other};
    size_t nameBegin {0};
    std::string_view name;
    size_t end {0}; // one past the '>'
};

// The next tag at or after `at`; comments, CDATA, processing instructions
// and declarations are Other. False when no tag is left or one is cut short.
bool nextTag(std::string_view text, size_t at, Tag& tag)
{
    at = text.find('<', at);
    if (at == std::string_view::npos)
        return false;
    std::string_view rest = text.substr(at);
    auto past = [&](std::string_view end) {
        size_t found = text.find(end, at);
        if (found == std::string_view::npos)
            return false;
        tag = {Tag::Type::Other, at, {}, found + end.size()};
        return true;
    };
    if (rest.starts_with("<!--"))
        return past("-->");
    if (rest.starts_with("<![CDATA["))
        return past("]]>");
    if (rest.starts_with("<?"))
        return past("?>");
    // Tested after comments and CDATA, which also begin with "<!" but may hold a '>' before their
    // real end.
    if (rest.starts_with("<!"))
        return past(">");
    bool closing = rest.starts_with("</");
    size_t nameBegin = at + (closing ? 2 : 1);
    size_t nameEnd = text.find_first_of(" \t\r\n/>", nameBegin);
    if (nameEnd == std::string_view::npos)
        return false;
    // An attribute value may hold '>' in quotes.
    char quote = 0;
    size_t end = nameEnd;
    // Inside quotes only the same quote character ends the value, so in a tag such as <a b=">">
    // the first '>' is passed over.
    for (; end < text.size() && (quote || text[end] != '>'); ++end) {
        if (quote ? text[end] == quote : text[end] == '"' || text[end] == '\'')
            quote = quote ? 0 : text[end];
    }
    if (end >= text.size())
        return false;
    Tag::Type type = closing ? Tag::Type::Close : text[end - 1] == '/' ? Tag::Type::Empty : Tag::Type::Open;
    tag = {type, nameBegin, text.substr(nameBegin, nameEnd - nameBegin), end + 1};
    return true;
}

} // namespace

std::optional<ArrayShapedXML> dictionariesAsArrays(std::string_view xml, size_t depthLimit)
{
    ArrayShapedXML shaped;
    // Room for growth: "array" is one letter longer than "dict", and "string" three longer than
    // "key".
    shaped.text.reserve(xml.size() + xml.size() / 8);
    size_t copied = 0;
    size_t depth = 0;
    // Everything before copied is already in the output. This adds the text from there up to the
    // name, then the new name, and leaves attributes and the closing bracket for the next copy.
    auto rename = [&](const Tag& tag, std::string_view name) {
        shaped.text.append(xml.substr(copied, tag.nameBegin - copied));
        shaped.text.append(name);
        copied = tag.nameBegin + tag.name.size();
    };
    Tag tag;
    for (size_t at = 0; nextTag(xml, at, tag); at = tag.end) {
        if (tag.type == Tag::Type::Other)
            continue;
        bool dictionary = tag.name == "dict";
        bool key = tag.name == "key";
        if (tag.type == Tag::Type::Close) {
            // Stays at zero on a stray closing tag; the unsigned count would otherwise wrap round.
            depth -= depth > 0;
        } else {
            // An empty element holds nothing and adds no depth, but the plist element does count.
            // With a limit of 2, a string inside a dict inside plist is the third level and gives
            // nothing.
            if (tag.type == Tag::Type::Open && ++depth > depthLimit)
                return std::nullopt;
            // plist is left out here and skipped in arraysAsDictionaries() as well, which keeps
            // the two counts in step. <dict><key>a</key><true/></dict> records Dictionary, Key,
            // Other.
            if (tag.name != "plist")
                shaped.elements.push_back(dictionary ? Element::Dictionary
                        : key                        ? Element::Key
                                                     : Element::Other);
        }
        if (dictionary)
            rename(tag, "array");
        else if (key)
            rename(tag, "string");
    }
    shaped.text.append(xml.substr(copied));
    return shaped;
}

std::optional<std::string> arraysAsDictionaries(std::string_view xml, const std::vector<Element>& elements)
{
    std::string text;
    text.reserve(xml.size());
    size_t copied = 0;
    size_t next = 0;
    std::vector<std::string_view> open; // the names the open elements end with
    auto write = [&](const Tag& tag, std::string_view name) {
        text.append(xml.substr(copied, tag.nameBegin - copied));
        text.append(name);
        copied = tag.nameBegin + tag.name.size();
    };
    Tag tag;
    for (size_t at = 0; nextTag(xml, at, tag); at = tag.end) {
        if (tag.type == Tag::Type::Other)
            continue;
        if (tag.type == Tag::Type::Close) {
            if (open.empty())
                return std::nullopt;
            // A closing "array" does not tell whether it ends a dictionary, so the name is taken
            // from the matching opening tag.
            write(tag, open.back());
            open.pop_back();
            continue;
        }
        std::string_view name = tag.name;
        if (name != "plist") {
            if (next == elements.size())
                return std::nullopt;
            Element element = elements[next++];
            // A recorded dictionary must meet an array and a recorded key a string; any other
            // pairing means that text and list do not belong together.
            if (element == Element::Dictionary && name == "array")
                name = "dict";
            else if (element == Element::Key && name == "string")
                name = "key";
            else if (element != Element::Other)
                return std::nullopt;
        }
        write(tag, name);
        if (tag.type == Tag::Type::Open)
            open.push_back(name);
    }
    // Recorded elements left over, or elements still open, also mean a mismatch, and no text is
    // returned.
    if (next != elements.size() || !open.empty())
        return std::nullopt;
    text.append(xml.substr(copied));
    return text;
}

} // namespace PropertyList
