#pragma once

// The text an object shows in logs and formats. Every object answers
// "description"; the root class's answer is "<ClassName: 0x...>", and value
// classes override it.

#include <string>

class NSObject;

namespace foundation {

// The object's description, or "(null)" for nil.
std::string describe(const NSObject*);
// The readable form of a value as a collection shows it: nested arrays and
// dictionaries indented by depth, strings quoted when they hold more than a
// plain word.
std::string describeNested(const NSObject*, unsigned depth);

} // namespace foundation
