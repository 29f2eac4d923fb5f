#pragma once

// Selector literals. "setFrame:"_sel names a selector the way the platform's
// @selector does, and is interned once per distinct name in the process: the
// first use registers it and keeps it in a function-local static, every later
// use reads that static. Sends therefore never look a name up per call, and a
// selector still reads as the platform spells it at the call site.

#include <algorithm>
#include <cstddef>

#include "Object.h"

SEL sel_registerName(const char* name);

namespace rt {

template <size_t N> struct SelectorName {
    constexpr SelectorName(const char (&name)[N]) { std::copy_n(name, N, text); }
    char text[N];
};

} // namespace rt

template <rt::SelectorName Name> SEL operator""_sel()
{
    static const SEL sel = sel_registerName(Name.text);
    return sel;
}
