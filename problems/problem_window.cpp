#include "problems/problem_window.h"

#include "platform/window_look.h"
#include "resources/resources.h"

#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QStringList>

namespace sorvane::cmd {
namespace {

// A problem of megabytes (a path as long as the system allows, or longer
// through a script) is shown by its start and its end: laid out whole it
// would keep the window busy for seconds. The problems themselves stay whole.
QString shortened(const std::string& text, qsizetype longest) {
    QString whole = QString::fromStdString(text);
    if (whole.size() <= longest) {
        return whole;
    }
    const qsizetype half = longest / 2;
    return whole.left(half) + QStringLiteral(" \u2026 ") + whole.right(half);
}

} // namespace

QString problemWindowTitle() {
    return QStringLiteral("Sorvane - Listing Problems");
}

void prepareProblemBox(QMessageBox& box, const std::vector<Problem>& problems) {
    constexpr int kShown = 15;
    QStringList lines;
    QStringList details;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        if (i < kShown) {
            lines << shortened(problems[i].text, kLongestShownProblem);
        }
        if (problems.size() > kShown) {
            details << shortened(problems[i].text, kLongestDetail);
        }
    }
    QString text = QString::fromStdString(problemHeading(problems)) + QStringLiteral("\n\n");
    text += lines.join(QLatin1Char('\n'));
    if (problems.size() > kShown) {
        text +=
            QStringLiteral("\n... and %1 more (see the details).").arg(problems.size() - kShown);
        box.setDetailedText(details.join(QLatin1Char('\n')));
    }
    // The windows' sans family at the system's size.
    QFont font = box.font();
    font.setFamily(platform::sansFamily());
    box.setFont(font);
    box.setIcon(QMessageBox::Warning);
    box.setWindowIcon(QIcon(picture(QStringLiteral(":/sorvane/icon.png"), 32, 32)));
    box.setWindowTitle(problemWindowTitle());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    platform::keepTitleWhole(box);
}

} // namespace sorvane::cmd
