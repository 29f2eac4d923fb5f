#pragma once

// The device's Debian package database (dpkg's admin folder
// "/var/lib/dpkg" in the device root), as far as the simulator keeps it: the
// project's own package is recorded there as installed, from the control data
// the build made, so that dpkg-query run with DPKG_ADMINDIR pointing at the
// folder answers for it as the device's package manager would.

#include <filesystem>
#include <string>

namespace sim {

inline constexpr const char* packageDatabaseFolder = "/var/lib/dpkg";

// The folder in the root that dpkg-query is pointed at.
std::filesystem::path packageDatabase(const std::filesystem::path& deviceRoot);

// Records the package of the control file as installed, replacing an older
// record of the same package and keeping every other one. False when the
// control data names no package or the database cannot be written.
bool installPackageRecord(const std::filesystem::path& controlFile, const std::filesystem::path& deviceRoot);

} // namespace sim
