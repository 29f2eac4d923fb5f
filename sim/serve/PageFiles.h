#pragma once

// The page that velmora-sim --serve sends (sim/serve/page/), embedded in the
// program: each file under its path from the page's folder.

#include "DemoDevice.h"

namespace sim {

const std::vector<DemoFile>& pageFiles();

} // namespace sim
