// sorvane: the window program. It opens the main window on the directory
// given as its argument, or on the current directory; the listings
// themselves are run by sorvane-cmd beside it.
#include "app/main_module.h"
#include "app/main_window.h"
#include "app/start_directory.h"
#include "resources/resources.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    sorvane::initResources();

    // The whole argument text is the directory to list.
    sorvane::Main::startDirectory = sorvane::argumentText(argc, argv);

    sorvane::frmSorvane window;
    // Every way of ending the program ends it at once.
    QObject::connect(&window, &sorvane::frmSorvane::programEnding, &app,
                     [] { QCoreApplication::exit(0); });
    window.Form_Load();
    window.show();
    return app.exec();
}
