// Any file text reads without crashing, and what it sets stays within what
// the controls take.
#include "settings/settings_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    using sorvane::SettingsStep;
    auto steps = sorvane::readSettingsText({reinterpret_cast<const char*>(data), size});
    if (steps.empty() || steps.back().kind != SettingsStep::Kind::SelectViewer) {
        std::abort();
    }
    for (const auto& step : steps) {
        if (step.kind == SettingsStep::Kind::CheckBox && (step.number < 0 || step.number > 2)) {
            std::abort();
        }
        if ((step.kind == SettingsStep::Kind::SortBox ||
             step.kind == SettingsStep::Kind::ViewerEntry) &&
            (step.text.empty() || step.text.front() == ' ' || step.text.back() == ' ' ||
             step.text.find_first_of("\r\n") != std::string::npos)) {
            std::abort();
        }
    }
    return 0;
}
