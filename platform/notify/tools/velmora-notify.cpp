// velmora-notify --root DIR post NAME
//
// Posts a Darwin notification into a device root from a process of its own,
// as another process on the device would.

#include <foundation/DeviceRoot.h>
#include <notify/notify.h>

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace {

constexpr int usageError = 64;

int usage(std::FILE* stream, int status)
{
    std::fputs("usage: velmora-notify --root DIR post NAME\n"
               "Posts the Darwin notification NAME to every process observing it in the device root DIR.\n",
        stream);
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h"))
        return usage(stdout, 0);
    if (argc != 5 || std::string_view(argv[1]) != "--root" || std::string_view(argv[3]) != "post"
        || !*argv[2])
        return usage(stderr, usageError);
    std::error_code error;
    if (!std::filesystem::is_directory(argv[2], error)) {
        std::fputs("velmora-notify: the device root is not a folder\n", stderr);
        return 1;
    }
    foundation::setDeviceRoot(argv[2]);
    switch (notify_post(argv[4])) {
    case NOTIFY_STATUS_OK:
        return 0;
    case NOTIFY_STATUS_INVALID_NAME:
        std::fputs("velmora-notify: the name must be 1 to 1024 bytes of UTF-8 without NUL\n", stderr);
        return usageError;
    default:
        std::fputs("velmora-notify: could not post\n", stderr);
        return 1;
    }
}
