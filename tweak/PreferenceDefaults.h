#pragma once

namespace velmora {

// Completes the preferences file with every missing switch set to true, or
// creates it with all four true; written atomically in XML. A file that is
// not a dictionary property list is left as it is.
void writePreferenceDefaults();

} // namespace velmora
