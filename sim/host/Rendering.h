#pragma once

// Pictures of what the plug-in draws, for a person to look at: the rows of the
// device's call history (one row per stored record, as the row cell draws
// it) and the call-details header of one record. Each is written as a PNG
// and described as a view-tree dump. The plug-in's classes are found by name,
// so the plug-in must have been loaded into the host.

#include <functional>
#include <string>

class UIView;

namespace sim {

struct Rendering {
    bool written {false};
    std::string dump; // the view tree, or why nothing was drawn or written
};

// At most the given number of rows, from the newest (0: all of them).
Rendering renderHistoryRows(const std::string& pngPath, size_t maximumRows = 0);
// The recent-calls screen as the Notification Center shows it: the section
// header with All/Missed, then the rows of the current list, at most a
// screenful.
Rendering renderRecentCallsList(const std::string& pngPath);
// The whole screen as the device shows it, held as it is, at the device's
// scale: the wallpaper, the lock screen while the device is locked, the
// Notification Center while it is shown (its mode header and the selected
// mode's page, the recent-calls list included), the passcode entry while an
// application asks for it, and the 20-point status bar over them.
Rendering renderScreen(const std::string& pngPath);
// The view tree of that screen, laid out, without drawing it.
std::string describeScreen();
// That screen's root view, lent to the caller for the call.
void useScreen(const std::function<void(UIView* screen)>&);
// The record at the index of the history, newest first.
Rendering renderCallDetails(size_t recordIndex, const std::string& pngPath);

} // namespace sim
