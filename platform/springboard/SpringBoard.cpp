#include "SpringBoard.h"

#include <runtime/MainThread.h>

#include <foundation/NSString.h>
#include <foundation/NSURL.h>

VM_DEFINE_CLASS(SpringBoard)

void SpringBoard::registerClass(rt::ClassBuilder<SpringBoard>& b)
{
    b.method<&SpringBoard::isLocked>("isLocked");
    b.method<&SpringBoard::setLocked>("setLocked:");
    b.method<&SpringBoard::openURLThroughCore>("openURL:");
    b.method<&SpringBoard::openURLCore>(
        "_openURLCore:display:animating:sender:activationSettings:withResult:");
}

RefPtr<SpringBoard> SpringBoard::shared()
{
    return dynamicDowncast<SpringBoard>(UIApplication::sharedApplication());
}

bool SpringBoard::openURLThroughCore(NSObject* url)
{
    rt::assertIsMainThread();
    if (!dynamic_cast<NSURL*>(url))
        return false;
    // The core reports through its block; a hook may keep the URL for later
    // and never call it, which counts as not opened now.
    bool opened = false;
    msgSend(this, "_openURLCore:display:animating:sender:activationSettings:withResult:"_sel, url,
        static_cast<NSObject*>(nullptr), true, static_cast<NSObject*>(nullptr),
        static_cast<NSObject*>(nullptr), OpenURLResult([&opened](bool result) { opened = result; }));
    return opened;
}

void SpringBoard::openURLCore(NSObject* url, NSObject*, bool, NSObject*, NSObject*, OpenURLResult result)
{
    rt::assertIsMainThread();
    bool opened = UIApplication::openURL(url);
    if (result)
        result(opened);
}
