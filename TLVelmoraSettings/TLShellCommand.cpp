/*
 * Reads a command's output through popen until end of file, then waits for it with pclose to get
 * the status. The second function builds on the first and keeps the output only for status 0.
 */
#include "TLShellCommand.h"

#include <foundation/NSString.h>
#include <foundation/UTF8.h>

#include <cstdio>
#include <cstring>

RefPtr<NSString> TLOutputForShellCommandWithReturnCode(NSString* command, int* status)
{
    if (!command)
        return nullptr;
    FILE* pipe = popen(command->UTF8String(), "r");
    if (!pipe)
        return nullptr;
    std::string output;
    char buffer[1024];
    while (fgets(buffer, sizeof buffer, pipe)) {
        std::string_view chunk(buffer, std::strlen(buffer));
        // A chunk that is not whole UTF-8 (a character cut at the buffer's end too) adds nothing.
        if (foundation::isValidUTF8(chunk))
            output += chunk;
    }
    int result = pclose(pipe);
    if (status)
        *status = result;
    return NSString::create(std::move(output));
}

RefPtr<NSString> TLOutputForShellCommand(NSString* command)
{
    // Stays 0 when the pipe cannot be opened, but the output is null then anyway.
    int status = 0;
    auto output = TLOutputForShellCommandWithReturnCode(command, &status);
    return status == 0 ? output : nullptr;
}
