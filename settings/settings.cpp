#include "settings/settings.h"

#include "platform/program_directory.h"
#include "platform/text_file.h"

#include <utility>

namespace sorvane {

std::string settingsFilePath() {
    return platform::programFile(kSettingsFileName);
}

std::optional<std::string> saveSettings(const Settings& settings) {
    return platform::replaceTextFileAtomically(settingsFilePath(), writeSettingsText(settings));
}

Settings loadSettings(Settings settings) {
    auto text = platform::readTextFile(settingsFilePath());
    return readSettingsText(text ? *text : std::string(), std::move(settings));
}

void resetSettings() {
    platform::removeFile(settingsFilePath());
}

} // namespace sorvane
