// The problem window's box, offscreen: what it says and how wide it is.
#include "problems/problem_window.h"
#include "resources/resources.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace sorvane::cmd {
namespace {

TEST(ProblemBox, SaysWhatFailedAndListsTheProblems) {
    QMessageBox box;
    prepareProblemBox(box, {{Activity::Viewing, "Cannot start \"nosuchviewer\": not found"}});
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Sorvane - Listing Problems"));
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    EXPECT_EQ(box.text(), QStringLiteral("Viewing the listing had a problem:\n\n"
                                         "Cannot start \"nosuchviewer\": not found"));
    EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
    EXPECT_TRUE(box.detailedText().isEmpty());
}

TEST(ProblemBox, ShowsFifteenAndTheRestInTheDetails) {
    std::vector<Problem> problems;
    for (int i = 1; i <= 20; ++i) {
        problems.push_back({Activity::Listing, "problem " + std::to_string(i)});
    }
    QMessageBox box;
    prepareProblemBox(box, problems);
    QString text = box.text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("The listing had 20 problems:\n\nproblem 1\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nproblem 15\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("problem 16")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("... and 5 more (see the details).")));
    EXPECT_TRUE(box.detailedText().startsWith(QStringLiteral("problem 1\n")));
    EXPECT_TRUE(box.detailedText().endsWith(QStringLiteral("problem 20")));
}

TEST(ProblemBox, IsWideEnoughForItsWholeTitle) {
    QMessageBox box;
    prepareProblemBox(box, {{Activity::Listing, "x"}});
    box.show();
    QApplication::processEvents();
    QFont bold = QApplication::font();
    bold.setBold(true);
    int title = QFontMetrics(bold).horizontalAdvance(box.windowTitle());
    // The title's text and a title bar's icon and three buttons.
    EXPECT_GE(box.width(), title + 3 * 32 + 32) << "title needs " << title;
}

// A problem of megabytes (a 5 MB path) is shown by its start and end, in the
// box and in the details, and the window opens at once; the problem itself
// is not changed.
TEST(ProblemBox, AProblemOfMegabytesIsShownShortened) {
    const std::string path = "/" + std::string(5 << 20, 'p') + "/end-of-path";
    const std::string huge = "Cannot list \"" + path + "\"";
    // Sixteen problems: the first fifteen in the box, all in the details.
    std::vector<Problem> problems(16, Problem{Activity::Listing, "small"});
    problems.front().text = huge;
    problems.back().text = huge;
    QMessageBox box;
    prepareProblemBox(box, problems);
    EXPECT_LT(box.text().size(), kLongestShownProblem + 15 * 10 + 200);
    EXPECT_TRUE(box.text().contains(QStringLiteral("\n\nCannot list \"/ppp")));
    EXPECT_TRUE(box.text().contains(QStringLiteral("ppp \u2026 ppp")));
    EXPECT_TRUE(box.text().contains(QStringLiteral("/end-of-path\"\nsmall\n")));
    EXPECT_LT(box.detailedText().size(), 2 * kLongestDetail + 16 * 10);
    EXPECT_TRUE(box.detailedText().endsWith(QStringLiteral("/end-of-path\"")));
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(problems.front().text, huge);
}

// The window shows the program's own icon, and its texts in the family of
// the program's other windows.
TEST(ProblemBox, ShowsTheProgramsIconAndFont) {
    QMessageBox box;
    prepareProblemBox(box, {{Activity::Listing, "x"}});
    for (QLabel* label : box.findChildren<QLabel*>()) {
        EXPECT_EQ(QFontInfo(label->font()).family().toStdString(),
                  QFontInfo(QFont(QStringLiteral("Arial"))).family().toStdString());
    }
    const QImage own = sorvane::picture(QStringLiteral(":/sorvane/icon.png"), 32, 32).toImage();
    EXPECT_EQ(box.windowIcon().pixmap(32, 32).toImage(), own);
}

} // namespace
} // namespace sorvane::cmd
