#pragma once

// The preferences file as this process last wrote it. Start-up writes the
// defaults and the settings store reads the file right after; the store's
// read of the bytes just written takes the values at hand instead of parsing
// the file again, which for a large file is most of the start-up. The values
// are immutable, so handing them over is safe; they are handed over once,
// and a file changed since (by anyone) is read as it is.

#include <runtime/RefPtr.h>

class NSDictionary;
class NSString;

// Writes the dictionary to the path atomically as an XML property list, as
// writeToFile:atomically: does, and keeps an immutable copy of it with the
// bytes written. Its values are as a read gives them (the defaults step's
// come from one), so the copy is what a read of the bytes would give. False,
// logged, when it is not written.
bool TLVelmoraWritePreferences(const NSDictionary*, NSString* path);

// The copy kept for the path, when the file there holds the bytes it was
// written as; nil otherwise. Either way nothing is kept afterwards.
RefPtr<NSDictionary> TLVelmoraTakeWrittenPreferences(NSString* path);
