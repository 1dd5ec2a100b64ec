/*
 * Joins the settings text format to the disk: saving, loading and removing share one path
 * function, and a file that cannot be read is passed on as empty text.
 */
#include "settings/settings.h"

#include "platform/program_directory.h"
#include "platform/text_file.h"

#include <utility>

namespace sorvane {

std::string settingsFilePath() {
    return platform::storedFile(kSettingsFileName);
}

std::optional<std::string> saveSettings(const Settings& settings) {
    return platform::replaceTextFileAtomically(settingsFilePath(), writeSettingsText(settings));
}

Settings loadSettings(Settings settings, std::string* distrusted) {
    std::string reason;
    auto text = platform::readOwnTextFile(settingsFilePath(), nullptr, &reason);
    // Assigned on each load, so no reason from an earlier call remains.
    if (distrusted) {
        *distrusted = reason;
    }
    return readSettingsText(text ? *text : std::string(), std::move(settings));
}

void resetSettings() {
    platform::removeFile(settingsFilePath());
}

} // namespace sorvane
