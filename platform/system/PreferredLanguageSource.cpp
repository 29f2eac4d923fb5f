// Foundation cannot link this library, so the language that bundles localize
// into is handed to it here, when the library is loaded.

#include <foundation/PreferredLanguage.h>

#include "DeviceDescription.h"

namespace device {
namespace {

[[maybe_unused]] const bool s_installed = [] {
    foundation::setPreferredLanguageProvider([] { return current().language; });
    return true;
}();

} // namespace
} // namespace device
