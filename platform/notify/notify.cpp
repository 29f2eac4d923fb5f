/*
 * Checks a C string as a notification name and posts it, reporting a status.
 */
#include "notify.h"

#include "DarwinDatagram.h"
#include "DarwinNotifyCenter.h"

uint32_t notify_post(const char* name)
{
    if (!name || !notify::isValidNotificationName(name))
        return NOTIFY_STATUS_INVALID_NAME;
    return notify::postDarwinNotification(name) ? NOTIFY_STATUS_OK : NOTIFY_STATUS_FAILED;
}
