#pragma once

// A table's row changes come in batches (beginUpdates ... endUpdates; a single
// change is a batch of its own). Index paths of deletions and reloads are
// those before the batch, of insertions those after it. When the batch ends
// the table checks it as the platform does: in every section the row count
// after the batch must equal the count before it minus the deletions plus
// the insertions. A batch that fails the check is the platform's fatal
// inconsistency: the process ends with the platform's message. The batch
// functions are UITableView's own (UITableView.h); this pair holds them and
// the check.

#include <string>

// Logs the platform's assertion and uncaught-exception lines with the reason
// and ends the process.
[[noreturn]] void UITableViewRaiseInconsistency(const std::string& reason);
