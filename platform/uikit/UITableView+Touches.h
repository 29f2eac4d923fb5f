#pragma once

// What a finger does to a table, as on the platform (the functions are
// UITableView's own, in UITableView.h; this pair holds them):
//
// - A touch on a row (the touch climbs from the cell's content to the
//   table) highlights it, when the table allows selection (not while editing
//   unless allowsSelectionDuringEditing) and the delegate lets it
//   (tableView:shouldHighlightRowAtIndexPath:); lifting the finger on the
//   same row selects it: tableView:willSelectRowAtIndexPath:, the old row's
//   deselection and tableView:didDeselectRowAtIndexPath:, then
//   tableView:didSelectRowAtIndexPath:. A drag cancels the touch, so a row
//   is highlighted only while the finger rests (the scroll view holds a
//   touch's beginning back) and a drag never selects.
// - The detail button of a row sends tableView:accessoryButtonTappedForRowWithIndexPath:.
// - The editing control of a row in editing mode shows the row's Delete
//   button (a second touch hides it); so does a finger swiped to the left
//   across a row, out of editing mode, when the data source commits
//   deletions. The Delete button sends
//   tableView:commitEditingStyle:forRowAtIndexPath: with the delete style.
//   While a row shows its Delete button, a touch anywhere else on the table
//   only hides it.

#include "UITableView.h"
