// The settings file beside the program: saving, loading and removing it.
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
// which selects viewer entry 0 and changes nothing else.
Settings loadSettings(Settings settings);

// Removes the settings file, so that the next start has the default options.
// A failure to remove it is ignored.
void resetSettings();

} // namespace sorvane
