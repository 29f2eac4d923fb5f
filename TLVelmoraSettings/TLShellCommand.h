#pragma once

// Runs a command line through the shell and hands back what it printed on
// standard output, as text, untrimmed. The header cell asks the package
// database this way. The command line is run as given: callers build it
// only from values they have checked.

class NSString;

#include <runtime/RefPtr.h>

// Nil when the pipe cannot be opened (status untouched); otherwise the
// output, with the shell's wait status stored through the pointer.
RefPtr<NSString> TLOutputForShellCommandWithReturnCode(NSString* command, int* status);
// The output when the command exits with status 0, else nil.
RefPtr<NSString> TLOutputForShellCommand(NSString* command);
