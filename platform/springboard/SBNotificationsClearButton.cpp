/*
 * Exposes the clear state for reading, as a method and an ivar; the setter remains C++ only.
 */
#include "SBNotificationsClearButton.h"

#include <foundation/NSString.h>

VM_DEFINE_CLASS(SBNotificationsClearButton)

void SBNotificationsClearButton::registerClass(rt::ClassBuilder<SBNotificationsClearButton>& b)
{
    b.method<&SBNotificationsClearButton::clearButtonState>("_clearButtonState");
    b.ivar<&SBNotificationsClearButton::m_clearButtonState>("_clearButtonState");
}
