#pragma once

// The screen's view tree for a view debugger (the page's, the tree command):
// one entry per view,
// depth first in drawing order, each with its class, its frame in its
// superview, the same rectangle in screen points (as held), its tag, whether
// it is shown, and its description line as the dump gives it.
//
//     [{"depth": 0, "class": "UIView", "frame": [0, 0, 320, 568],
//       "screen": [0, 0, 320, 568], "tag": 0, "shown": true, "line": "<UIView; ...>"}, ...]

#include <nlohmann/json.hpp>

class UIView;

namespace sim::script {

nlohmann::json viewTree(UIView* root);

} // namespace sim::script
