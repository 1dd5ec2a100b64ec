// The problem window's box, offscreen: what it says and how wide it is.
#include "problems/problem_window.h"

#include <QApplication>
#include <QFontMetrics>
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

} // namespace
} // namespace sorvane::cmd
