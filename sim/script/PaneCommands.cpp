/*
 * Answers script commands on a single settings pane that the process opens once and keeps.
 * openSettingsPane fills the holder behind pane(), and the handlers read that same holder, so it
 * has to succeed before switch and screenshot can do their work. Until then those two answer an
 * error. addPaneCommands only enters the handlers into the table.
 */
#include "PaneCommands.h"

#include <foundation/Clock.h>
#include <foundation/RunLoop.h>
#include <runtime/Object.h>
#include <runtime/ProcessWide.h>

#include "PreferencesApp.h"

namespace sim::script {
namespace {

// The header cell's fade-in: half a second's delay, then a second.
constexpr std::chrono::milliseconds firstAppearance {1500};

// The open pane, for the life of the process.
RefPtr<NSObject>& pane()
{
    static constinit rt::ProcessWide<RefPtr<NSObject>> open;
    return open.get();
}

Answer setSwitch(const Arguments& arguments)
{
    // The choice comes back as its place in the list, 0 for off and 1 for on, so swapping the two
    // words would reverse the switch.
    auto state = arguments.choice(1, {"off", "on"});
    if (!state)
        return error("switch takes a label and on or off");
    if (!pane())
        return error("no settings pane is open");
    std::string why;
    switch (setPaneSwitch(pane().get(), arguments.text(0), *state == 1, &why)) {
    case SwitchSet::Set:
        return ok();
    case SwitchSet::NotSaved:
        // An unsaved change leaves the switch as it was, so the text names the opposite of what
        // was asked: a failed "on" reads "still off".
        return error("the switch \"" + arguments.text(0) + "\" is still " + (*state == 1 ? "off" : "on")
            + ": the change could not be saved");
    case SwitchSet::NotReached:
        return error(why);
    case SwitchSet::NoSwitch:
        break;
    }
    return error("the pane shows no switch \"" + arguments.text(0) + "\"");
}

Answer screenshot(const Arguments& arguments)
{
    if (!pane())
        return error("no settings pane is open");
    Rendering rendering = renderPane(pane().get(), arguments.text(0));
    if (!rendering.written)
        return error(rendering.dump);
    return {{"ok", true}, {"path", arguments.text(0)}};
}

Answer state(const Arguments&)
{
    // Having no pane is a state to report here, not an error, so a script can ask at any time.
    if (!pane())
        return {{"pane", nullptr}};
    PaneState shown = paneState(pane().get());
    Answer values = Answer::object();
    for (auto& [key, on] : shown.values)
        values[key] = on;
    return {{"pane", {{"shown", shown.shown}, {"values", std::move(values)}}}};
}

} // namespace

Answer openSettingsPane()
{
    if (pane())
        return ok();
    auto entries = preferenceEntries();
    if (entries.empty())
        return error("no PreferenceLoader entry names a pane");
    std::string why;
    // A failed opening leaves the holder empty, so a later call tries again instead of taking the
    // early ok above.
    pane() = openPreferencePane(entries.front(), &why);
    if (!pane())
        return error(why);
    showPane(pane().get());
    if (foundation::usesVirtualClock())
        RunLoop::main().advanceClock(firstAppearance);
    else
        RunLoop::main().runFor(firstAppearance);
    return ok();
}

void addPaneCommands(CommandTable& table)
{
    table.add({"switch", "LABEL on|off", "set the pane's switch of that label as a tap does", 2, 2,
        Effect::Acts, setSwitch});
    table.add({"screenshot", "FILE", "draw the pane as it is on screen into a PNG", 1, 1, Effect::Reads,
        screenshot});
    table.add({"state", "", "what the pane shows: its labels in order and its switches", 0, 0, Effect::Reads,
        state});
}

} // namespace sim::script
