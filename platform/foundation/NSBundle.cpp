#include "NSBundle.h"

#include <mutex>

#include "NSString.h"

namespace foundation {
namespace {

struct BundleState {
    std::mutex lock;
    std::string identifier;
};

BundleState& state()
{
    static auto* s = new BundleState;
    return *s;
}

} // namespace

void setMainBundleIdentifier(std::string identifier)
{
    std::lock_guard guard(state().lock);
    state().identifier = std::move(identifier);
}

} // namespace foundation

VM_DEFINE_CLASS(NSBundle)

void NSBundle::registerClass(rt::ClassBuilder<NSBundle>& b)
{
    b.classMethod<&NSBundle::mainBundle>("mainBundle");
    b.method<&NSBundle::bundleIdentifier>("bundleIdentifier");
}

RefPtr<NSBundle> NSBundle::mainBundle(Class)
{
    static NSBundle* shared = make<NSBundle>().leakRef();
    return shared;
}

RefPtr<NSString> NSBundle::bundleIdentifier() const
{
    auto& state = foundation::state();
    std::lock_guard guard(state.lock);
    return state.identifier.empty() ? nullptr : NSString::create(state.identifier);
}
