// Windows that appear where the user looks: the notice centred over the main
// window, the viewer dialog back where it was when it is shown again. Run
// offscreen and again under Xvfb with a real window manager, whose frames are
// what used to move the dialog.
#include "app/creating_notice.h"
#include "app/listing_windows.h"
#include "app/test_window.h"
#include "engine/listing_script.h"
#include "platform/process.h"

#include <QPushButton>
#include <QScreen>

namespace sorvane::test {
namespace {

class Placement : public WindowTest {
protected:
    void installRecorder() {
        std::filesystem::copy_file(RECORD_ARGS_PATH, programDir / platform::interpreterFileName());
    }
    // Waits until the window manager has put a window where it asked to be.
    static bool settlesAt(QWidget& widget, QPoint place) {
        return QTest::qWaitFor([&] { return widget.pos() == place; }, 5000);
    }
};

TEST_F(Placement, TheNoticeIsCentredOverTheMainWindow) {
    installRecorder();
    const QRect screen = window->screen()->availableGeometry();
    const QPoint place = screen.topLeft() + QPoint(screen.width() / 3, screen.height() / 4);
    window->move(place);
    ASSERT_TRUE(settlesAt(*window, place));
    QTest::mouseClick(window->commandOK, Qt::LeftButton);
    frmCreatingListing* notice = window->listingWindows().creatingNotice();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(notice));
    const QPoint offset = notice->frameGeometry().center() - window->frameGeometry().center();
    // The notice's own frame is only known once it is shown: a title bar's
    // height of leeway.
    EXPECT_LE(std::abs(offset.x()), 2) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 24) << offset.y();
}

TEST_F(Placement, TheNoticeStaysOnTheScreen) {
    frmCreatingListing notice;
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.topLeft());
    ASSERT_TRUE(settlesAt(*window, screen.topLeft()));
    // A window as small as the notice in the corner: centred over it, the
    // notice would begin beyond the screen's edge.
    window->setFixedSize(40, 30);
    notice.showCentredOver(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
    EXPECT_GE(notice.pos().x(), screen.left());
    EXPECT_GE(notice.pos().y(), screen.top());
}

// Shown again, the dialog is where it was last: where it first appeared, or
// where the user moved it.
TEST_F(Placement, TheViewerDialogKeepsItsPlaceWhenShownAgain) {
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer()));
    const QPoint first = viewer().pos();
    for (int round = 0; round < 3; ++round) {
        QTest::mouseClick(viewer().commandCancel, Qt::LeftButton);
        ASSERT_FALSE(viewer().isVisible());
        QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer()));
        EXPECT_TRUE(settlesAt(viewer(), first))
            << "round " << round << ": at " << viewer().pos().x() << "," << viewer().pos().y()
            << " instead of " << first.x() << "," << first.y();
    }
    const QPoint moved = first + QPoint(37, 23);
    viewer().move(moved);
    ASSERT_TRUE(settlesAt(viewer(), moved));
    QTest::keyClick(viewer().comboSpecifyViewer, Qt::Key_Escape);
    ASSERT_FALSE(viewer().isVisible());
    QTest::mouseClick(window->commandSpecifyViewer, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer()));
    EXPECT_TRUE(settlesAt(viewer(), moved))
        << "at " << viewer().pos().x() << "," << viewer().pos().y();
}

} // namespace
} // namespace sorvane::test
