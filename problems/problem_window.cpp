#include "problems/problem_window.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStringList>
#include <QStyle>

namespace sorvane::cmd {
namespace {

// The room a title bar takes besides its text: the window's icon and its
// buttons (close, maximise, minimise), with margins.
constexpr int kTitleBarExtra = 160;

int titleWidth(const QString& title) {
    // Title bars often set their text in bold: measure it so.
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarExtra;
}

} // namespace

QString problemWindowTitle() {
    return QStringLiteral("Sorvane - Listing Problems");
}

void prepareProblemBox(QMessageBox& box, const std::vector<Problem>& problems) {
    QStringList lines;
    for (const Problem& problem : problems) {
        lines << QString::fromStdString(problem.text);
    }
    constexpr int kShown = 15;
    QString text = QString::fromStdString(problemHeading(problems)) + QStringLiteral("\n\n");
    if (lines.size() <= kShown) {
        text += lines.join(QLatin1Char('\n'));
    } else {
        text += lines.mid(0, kShown).join(QLatin1Char('\n'));
        text += QStringLiteral("\n... and %1 more (see the details).").arg(lines.size() - kShown);
        box.setDetailedText(lines.join(QLatin1Char('\n')));
    }
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(problemWindowTitle());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    // A message box sizes itself to its text alone; a spacer across its
    // grid keeps it at least as wide as the title needs.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(new QSpacerItem(titleWidth(problemWindowTitle()), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

} // namespace sorvane::cmd
