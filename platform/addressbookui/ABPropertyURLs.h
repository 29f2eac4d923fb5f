#pragma once

// The URLs a card's actions open for a value. A number or an address goes
// into the URL as it is, escaped only where it would change what the URL
// does (CallURL.h); a web address opens only as http or https. Nil when no
// URL can be made.

#include <runtime/RefPtr.h>

class ABPropertyGroupItem;
class NSURL;

namespace addressbookui {

// tel: for a number, mailto: for an address, the web address for a web
// address or a social profile, calshow: at the day for a birthday or a date
// (none for a date that no whole number of seconds spells).
RefPtr<NSURL> defaultURL(const ABPropertyGroupItem*);
// sms: for a number or an address.
RefPtr<NSURL> messageURL(const ABPropertyGroupItem*);
// facetime: or facetime-audio: for a number or an address.
RefPtr<NSURL> faceTimeURL(const ABPropertyGroupItem*, bool audioOnly);

} // namespace addressbookui
