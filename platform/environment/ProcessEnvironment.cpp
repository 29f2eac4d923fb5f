/*
 * Swaps the process-wide state of a simulated process for the one described by Options, and puts
 * the former state back on destruction. The constructor records the old values in m_saved as it
 * takes over, and the destructor ends the work and objects made meanwhile before it restores them.
 * Since each environment puts back what it found, nested ones must end in reverse order.
 */
#include "ProcessEnvironment.h"

#include <foundation/Clock.h>
#include <foundation/DeviceRoot.h>
#include <foundation/NSBundle.h>
#include <foundation/RunLoop.h>
#include <notify/CTTelephonyCenter.h>
#include <runtime/Log.h>
#include <runtime/MainThread.h>
#include <system/DeviceLocale.h>

#include <cerrno>

namespace {

void useClock(const std::optional<double>& virtualStart)
{
    if (virtualStart)
        foundation::useVirtualClock(*virtualStart);
    else
        foundation::useRealClock();
}

} // namespace

ProcessEnvironment::ProcessEnvironment(const Options& options)
    : m_deviceRoot(options.deviceRoot)
{
    // Binding the thread and installing the provider return what they replaced, so these two steps
    // save and change at once.
    m_saved.mainThread = rt::bindMainThread();
    m_saved.deviceRoot = foundation::deviceRoot();
    m_saved.device = device::current();
    m_saved.settings = foundation::setDeviceSettingsProvider(device::currentSettings);
    m_saved.bundleIdentifier = foundation::mainBundleIdentifier();
    m_saved.processName = rt::processName();
    m_saved.telephonyAvailable = telephony::isCenterAvailable();
    m_saved.virtualNow = foundation::virtualNow();

    useClock(options.virtualClockStart);
    // The root comes before the device, because without a given description reload reads the one
    // under the root.
    foundation::setDeviceRoot(options.deviceRoot.string());
    if (options.device)
        device::setCurrent(*options.device);
    else
        device::reload();
    foundation::setMainBundleIdentifier(options.bundleIdentifier);
    rt::setProcessName(options.processName.empty() ? program_invocation_short_name : options.processName);
    telephony::setCenterAvailable(options.telephonyAvailable);
}

ProcessEnvironment::~ProcessEnvironment()
{
    // The process ends: its threads stop, its waiting work goes (a delayed
    // block of one test must not run in the next), then what it made, newest
    // first, while its device and identity are still in place.
    m_lifetime.endThreads();
    RunLoop::main().discardPendingWork();
    m_lifetime.end();
    telephony::setCenterAvailable(m_saved.telephonyAvailable);
    rt::setProcessName(m_saved.processName);
    foundation::setMainBundleIdentifier(m_saved.bundleIdentifier);
    foundation::setDeviceRoot(m_saved.deviceRoot);
    // Set from the saved description, not reloaded, so that one given through Options or setDevice
    // comes back as well.
    device::setCurrent(m_saved.device);
    foundation::setDeviceSettingsProvider(std::move(m_saved.settings));
    // An enclosing virtual clock resumes at the time it had when this environment started, however
    // far the clock moved here.
    useClock(m_saved.virtualNow);
    rt::bindMainThread(m_saved.mainThread);
}

void ProcessEnvironment::setDevice(const device::DeviceDescription& description)
{
    device::setCurrent(description);
}
