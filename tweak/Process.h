#pragma once

namespace velmora {

// Whether this is the home-screen process (SpringBoard), the only one where
// the plug-in does more than install its hooks.
bool isHomeScreenProcess();

} // namespace velmora
