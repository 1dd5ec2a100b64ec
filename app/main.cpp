// sorvane: the window program. It opens the main window on the directory
// given as its argument, or on the current directory; the listings
// themselves are run by sorvane-cmd beside it.
#include "app/main_module.h"
#include "app/main_window.h"
#include "app/start_directory.h"
#include "platform/program_directory.h"
#include "resources/resources.h"

#include <QApplication>
#include <QIcon>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // The toolkit gets the program's name only: it would take arguments such
    // as "-reverse" or "-display x" for itself and out of the directory text.
    static char programName[] = "sorvane";
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argc > 0 && argv[0] ? argv[0] : programName, nullptr};
    QApplication app(toolkitArgc, toolkitArgv);
    sorvane::initResources();
    // Every window of the program shows its icon, dialogs of the toolkit too.
    QApplication::setWindowIcon(
        QIcon(sorvane::picture(QStringLiteral(":/sorvane/icon.png"), 32, 32)));

    // The whole argument text is the directory to list.
    const std::vector<std::string> arguments = sorvane::platform::programArguments(argc, argv);
    std::vector<const char*> texts;
    for (const auto& argument : arguments) {
        texts.push_back(argument.c_str());
    }
    sorvane::Main::startDirectory =
        sorvane::argumentText(static_cast<int>(texts.size()), texts.data());

    sorvane::frmSorvane window;
    // Every way of ending the program ends it at once.
    QObject::connect(&window, &sorvane::frmSorvane::programEnding, &app,
                     [] { QCoreApplication::exit(0); });
    window.Form_Load();
    window.show();
    return app.exec();
}
