/*
 * Compares the main bundle's identifier with SpringBoard's; a process without an identifier
 * answers false.
 */
#include "Process.h"

#include <foundation/NSBundle.h>
#include <foundation/NSString.h>

namespace velmora {

bool isHomeScreenProcess()
{
    auto identifier = NSBundle::mainBundle()->bundleIdentifier();
    return identifier && identifier->utf8() == "com.apple.springboard";
}

} // namespace velmora
