// sorvane-cmd SCRIPT: runs a listing script that the Sorvane program wrote.
// Problems go to standard error as they happen; when the run has a display,
// they are also shown together in one message window at the end, since a
// listing started from the desktop has no terminal to show them.
#include "interpreter/interpreter.h"
#include "platform/process.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>

namespace {

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

void showProblemWindow(int argc, char** argv, const std::vector<std::string>& problems) {
    QApplication application(argc, argv);
    QStringList lines;
    for (const auto& problem : problems) {
        lines << QString::fromStdString(problem);
    }
    constexpr int kShown = 15;
    QString text = problems.size() == 1
                       ? QStringLiteral("The listing had a problem:\n\n")
                       : QStringLiteral("The listing had %1 problems:\n\n").arg(problems.size());
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Sorvane - Listing Problems"), QString(),
                    QMessageBox::Ok);
    if (lines.size() <= kShown) {
        text += lines.join(QLatin1Char('\n'));
    } else {
        text += lines.mid(0, kShown).join(QLatin1Char('\n'));
        text += QStringLiteral("\n... and %1 more (see the details).").arg(lines.size() - kShown);
        box.setDetailedText(lines.join(QLatin1Char('\n')));
    }
    box.setText(text);
    box.exec();
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    ::tzset();
    std::signal(SIGPIPE, SIG_IGN);

    sorvane::cmd::Interpreter interpreter([](const std::vector<std::string>& command, bool wait) {
        return wait ? sorvane::platform::runAndWait(command)
                    : sorvane::platform::startDetached(command);
    });
    if (argc != 2) {
        interpreter.problems().report("Usage: sorvane-cmd SCRIPT");
    } else {
        interpreter.runScriptFile(argv[1]);
    }
    const auto& problems = interpreter.problems().all();
    if (problems.empty()) {
        return 0;
    }
    if (haveDisplay()) {
        showProblemWindow(argc, argv, problems);
    }
    return 1;
}
