/*
 * Tests the length before anything else, because front() on an empty view is undefined; the
 * character checks come after.
 */
#include "TLPackageName.h"

#include <algorithm>

bool TLIsValidPackageName(std::string_view name)
{
    auto alphanumeric = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    return name.size() >= 2 && alphanumeric(name.front())
        && std::all_of(name.begin(), name.end(),
            [&](char c) { return alphanumeric(c) || c == '+' || c == '-' || c == '.'; });
}
