#include "settings/settings.h"

#include "app/main_module.h"
#include "app/main_window.h"
#include "platform/message_box.h"
#include "platform/program_directory.h"
#include "platform/text_file.h"
#include "platform/widgets.h"
#include "settings/settings_file.h"
#include "viewer/viewer_dialog.h"
#include "viewer/viewer_list.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace sorvane {
namespace {

QLineEdit* sortBoxNamed(frmSorvane& window, const std::string& name) {
    for (const auto& key : kSortKeys) {
        if (name == key.box) {
            return window.sortBox(key.key);
        }
    }
    return nullptr;
}

// Sets one option button of the output group without the group forcing its
// partner: the file may leave both off (a listing then prints).
void setOption(QRadioButton* button, bool value) {
    QButtonGroup* group = button->group();
    bool exclusive = group && group->exclusive();
    if (group) {
        group->setExclusive(false);
    }
    button->setAutoExclusive(false);
    button->setChecked(value);
    button->setAutoExclusive(!group);
    if (group) {
        group->setExclusive(exclusive);
    }
}

// Applies one step; false when a control refuses the value.
bool apply(frmSorvane& window, ViewerList& viewers, const SettingsStep& step) {
    using Kind = SettingsStep::Kind;
    switch (step.kind) {
    case Kind::SortBox:
        if (QLineEdit* box = sortBoxNamed(window, step.control)) {
            box->setText(QString::fromStdString(step.text));
            frmSorvane::setSortBoxColor(box, Qt::white);
            return true;
        }
        return false;
    case Kind::CheckBox:
        if (auto* box = window.findChild<QCheckBox*>(QString::fromStdString(step.control))) {
            return platform::setCheckState(box, step.number);
        }
        return false;
    case Kind::Option:
        setOption(step.control == "optionView" ? window.optionView
                                               : window.optionPrintWithoutViewing,
                  step.truth);
        return true;
    case Kind::ViewerEntry:
        viewers.addEntry(step.text);
        return true;
    case Kind::SelectViewer:
        // An index that names no entry leaves the selection as it is.
        if (step.number >= 0 && step.number < viewers.count()) {
            viewers.select(step.number);
        }
        return true;
    }
    return false;
}

} // namespace

std::string settingsFilePath() {
    return platform::programFile(kSettingsFileName);
}

bool SaveSettings(frmSorvane& window) {
    const ViewerList& viewers = window.viewerSpec()->viewerList();
    const std::string text =
        writeSettingsText(window.readOptions(), viewers.entries(), viewers.selectedIndex());
    const std::string path = settingsFilePath();
    if (auto error = platform::replaceTextFileAtomically(path, text)) {
        platform::messageBox(QStringLiteral("The options could not be saved.\n\n%1\n\n%2")
                                 .arg(QString::fromStdString(path), QString::fromStdString(*error)),
                             QStringLiteral("Sorvane by Kestrum"), platform::MessageButtons::Ok,
                             &window);
        return false;
    }
    return true;
}

void LoadSettings(frmSorvane& window) {
    Main::unsetSortColor = frmSorvane::sortBoxColor(window.textName);
    window.Reset();

    auto text = platform::readTextFile(settingsFilePath());
    std::vector<SettingsStep> steps = readSettingsText(text ? *text : std::string());
    ViewerList& viewers = window.viewerSpec()->viewerList();
    for (const auto& step : steps) {
        if (step.kind == SettingsStep::Kind::SelectViewer) {
            continue; // applied last, below
        }
        if (!apply(window, viewers, step)) {
            break;
        }
    }
    apply(window, viewers, steps.back());

    Main::sortPriorityCount = restoredSortPriorityCount(window.readOptions());
}

void restoreDefaultOptions(QWidget* parent) {
    auto answer = platform::messageBox(QStringLiteral("Restore options to the default list?"),
                                       QStringLiteral("Sorvane - Reset Options to Defaults?"),
                                       platform::MessageButtons::YesNo, parent);
    if (answer == platform::MessageAnswer::Yes) {
        platform::removeFile(settingsFilePath());
    }
}

} // namespace sorvane
