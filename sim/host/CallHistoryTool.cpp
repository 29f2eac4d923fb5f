#include "CallHistoryTool.h"

#include <foundation/DeviceRoot.h>
#include <notify/notify.h>
#include <system/DeviceDescription.h>

#include "DemoDevice.h"

namespace sim {

bool addCallToDevice(
    const std::filesystem::path& deviceRoot, const callhistory::NewCall& call, std::string* error)
{
    std::error_code fileError;
    std::filesystem::path root = std::filesystem::absolute(deviceRoot, fileError);
    if (!fileError)
        std::filesystem::create_directories(root, fileError);
    if (fileError || !installDemoDevice(root)) {
        *error = "cannot lay out the device root at " + deviceRoot.string();
        return false;
    }
    foundation::setDeviceRoot(root.string());
    device::reload();
    if (callhistory::CallHistoryStore::open()->addCall(call).empty()) {
        *error = "cannot write the call history of " + deviceRoot.string();
        return false;
    }
    notify_post(callhistory::databaseChangedNotification);
    return true;
}

} // namespace sim
