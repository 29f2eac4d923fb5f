#include "LogRedirection.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <foundation/SafeFileWrite.h>

namespace velmora {

void redirectStandardErrorToLog()
{
    std::filesystem::path path(velmoraLogPath);
    // Its folder is opened as every write opens one: no link leads the log
    // out of the device.
    foundation::FileDescriptor folder = foundation::openDeviceFolder(path.parent_path().string(), false);
    if (!folder.isValid())
        return;
    // Non-blocking open, so that a planted FIFO cannot hang the home screen.
    int descriptor = ::openat(folder.get(), path.filename().c_str(),
        O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    struct stat status { };
    // A second name for the file (a planted hard link) would send the log elsewhere too.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
        ::close(descriptor);
        return;
    }
    ::fcntl(descriptor, F_SETFL, O_APPEND);
    std::fflush(stderr);
    ::dup2(descriptor, STDERR_FILENO);
    ::close(descriptor);
}

} // namespace velmora
