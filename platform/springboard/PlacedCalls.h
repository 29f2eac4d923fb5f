#pragma once

// The phone's part in opening a call URL from the home screen: a tel
// (telprompt), facetime or facetime-audio URL places a call to the number or
// address it names. The call lasts the device description's
// placedCallSeconds on the main run loop's clock; when it ends the phone
// records it in the call history as an outgoing call of that length, dated
// when it was placed, and the history announces the change on the telephony
// centre, as after any call.

class NSURL;

namespace springboard {

// NO, placing nothing, for a URL that is no call or names no one.
bool placeCallForURL(const NSURL*);

} // namespace springboard
