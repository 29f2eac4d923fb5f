#include "ViewTree.h"

#include <foundation/NSString.h>
#include <runtime/MessageSend.h>
#include <uikit/UIView.h>

namespace sim::script {
namespace {

nlohmann::json rectangle(CGRect rect)
{
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

// origin: where the view's superview puts its bounds' origin on the screen.
void addView(UIView* view, CGPoint origin, int depth, bool shown, nlohmann::json& tree)
{
    CGRect frame = view->frame();
    CGPoint onScreen {origin.x + frame.origin.x, origin.y + frame.origin.y};
    shown = shown && !view->isHidden() && view->alpha() > 0;
    auto line = msgSend<RefPtr<NSString>>(view, "description"_sel);
    tree.push_back({{"depth", depth}, {"class", object_getClassName(view)}, {"frame", rectangle(frame)},
        {"screen", rectangle({onScreen, frame.size})}, {"tag", view->tag()}, {"shown", shown},
        {"line", line ? line->utf8() : std::string()}});
    CGRect bounds = view->bounds();
    CGPoint inner {onScreen.x - bounds.origin.x, onScreen.y - bounds.origin.y};
    for (auto& subview : view->subviewList())
        addView(subview.get(), inner, depth + 1, shown, tree);
}

} // namespace

nlohmann::json viewTree(UIView* root)
{
    nlohmann::json tree = nlohmann::json::array();
    if (!root)
        return tree;
    root->layoutIfNeeded();
    // The root is the screen: its own origin is where the screen begins.
    CGRect frame = root->frame();
    addView(root, {-frame.origin.x, -frame.origin.y}, 0, true, tree);
    return tree;
}

} // namespace sim::script
