// The real program started with arguments that Qt would take for options of
// its own, under Xvfb with a window manager: its window is found by its title.
// Offscreen there is no window to find, and the test skips.
#include "testing/test_support.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

namespace sorvane::test {
namespace {

// The whole argument text is the directory, options of the toolkit's own
// ("-reverse", "-display x", "-qwindowtitle x") included: the real program,
// its window found by its title on the display.
TEST(StartedProgram, TakesTheToolkitsOwnOptionsAsTheDirectoryText) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) {
        GTEST_SKIP() << "needs an X display to find the program's window by its title";
    }
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        GTEST_SKIP() << "xdotool is not installed (tools/debian-packages.txt)";
    }
    TempDir programDir;
    std::filesystem::copy_file(SORVANE_PATH, programDir / "sorvane");
    const QStringList cases[] = {
        {QStringLiteral("-reverse")},
        {QStringLiteral("-qwindowtitle"), QStringLiteral("Other")},
        {QStringLiteral("-display"), QStringLiteral(":nowhere")},
    };
    for (const QStringList& arguments : cases) {
        QProcess program;
        program.setWorkingDirectory(programDir.path().c_str());
        program.start(QString::fromStdString((programDir / "sorvane").string()), arguments);
        ASSERT_TRUE(program.waitForStarted());
        const QString title =
            QStringLiteral("^Sorvane - ") + arguments.join(QLatin1Char(' ')) + QStringLiteral("$");
        const bool found = QTest::qWaitFor(
            [&] {
                if (program.state() != QProcess::Running) {
                    return true;
                }
                QProcess search;
                search.start(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), title});
                return search.waitForFinished() && search.exitCode() == 0;
            },
            20000);
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        EXPECT_TRUE(found && running) << "no window titled " << title.toStdString()
                                      << (running ? "" : " (the program ended)");
    }
}

} // namespace
} // namespace sorvane::test
