// The settings file among the program's own files: saving, loading and
// removing it.
#pragma once

#include "settings/settings_file.h"

#include <optional>
#include <string>

namespace sorvane {

std::string settingsFilePath();

// Writes the settings file; it is replaced whole or not at all. The reason
// it could not be written, or nothing.
std::optional<std::string> saveSettings(const Settings& settings);

// The settings as the settings file sets them over the given ones (see
// readSettingsText); a missing or unreadable file reads as an empty one,
// which selects viewer entry 0 and changes nothing else. So does a file that
// another user owns or that others may change, since its viewer would be
// started as this user: *distrusted then says why ("another user owns it"),
// and stays empty otherwise.
Settings loadSettings(Settings settings, std::string* distrusted = nullptr);

// Removes the settings file, so that the next start has the default options.
// A failure to remove it is ignored.
void resetSettings();

} // namespace sorvane
