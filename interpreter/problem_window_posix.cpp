#include "interpreter/problem_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <cstdlib>

namespace sorvane::cmd {

bool canShowProblemWindow() {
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

} // namespace sorvane::cmd
