/*
 * Creates the dialog without showing it and checks what the constructor leaves behind: window
 * properties, captions, tool tips, fonts and the list's design state. A table gives the expected
 * texts, and a loop looks each control up by object name, so a renamed or missing control fails
 * here too. No button is pressed.
 */
#include "platform/file_dialog.h"
#include "viewer/viewer_dialog.h"
#include "viewer/viewer_rules.h"
#include "widgets/widgets.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

// Copies the C strings into std::string so that the comparison goes by content, not by pointer.
std::vector<std::string> designEntries() {
    return {kDesignViewers.begin(), kDesignViewers.end()};
}

TEST(ViewerDialogDesign, ControlsAndListAsCreated) {
    // Declared before the dialog, which keeps a pointer to it, and so destroyed after it.
    QRadioButton optionView;
    frmViewerSpec dialog(&optionView);
    EXPECT_EQ(dialog.windowTitle(), "Sorvane - Choose a file viewer");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "fixed border";
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);

    struct Control {
        const char* name;
        QString caption;
        QString toolTip;
    };
    // Captions are the raw texts with their '&' marker; an empty tool tip states that the control
    // has none.
    const Control controls[] = {
        {"labelHeading", "Sorvane - Choose a Viewer", ""},
        {"lblViewerSpec", "Send output to:", ""},
        {"cmdBrowse", "Browse ...", "Find a viewer on your system"},
        {"cmdOK", "&Ok", "Apply the viewer"},
        {"commandCancel", "&Cancel", ""},
        {"commandResetViewerList", "&Revert to Defaults",
         "Replaces the list of viewers to a basic four"},
        {"Label1", "Freeware by", ""},
        {"Label4", "Kestrum", "Click here to send feedback to Kestrum"},
    };
    for (const Control& c : controls) {
        auto* widget = dialog.findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr) << c.name;
        // QLabel and QAbstractButton have no common base with text(), so each is tried; another
        // kind of widget would leave the caption empty and fail the comparison.
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            caption = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            caption = button->text();
        }
        EXPECT_EQ(caption, c.caption) << c.name;
        EXPECT_EQ(widget->toolTip(), c.toolTip) << c.name;
    }
    EXPECT_EQ(dialog.imagePrintDirectory->toolTip(), "Click here to send feedback to Kestrum");
    EXPECT_EQ(dialog.comboSpecifyViewer->toolTip(), "Choose a viewer or type your own");
    EXPECT_TRUE(dialog.cmdOK->isDefault());
    EXPECT_TRUE(dialog.labelHeading->font().bold());
    EXPECT_EQ(dialog.labelHeading->font().pointSize(), 12);
    EXPECT_TRUE(dialog.lblViewerSpec->font().bold());
    // Fractional sizes need pointSizeF(), as pointSize() gives whole numbers.
    EXPECT_DOUBLE_EQ(dialog.lblViewerSpec->font().pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(dialog.cmdOK->font().pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(dialog.cmdBrowse->font().pointSizeF(), 8.25);
    EXPECT_EQ(dialog.Label1->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);

    // The design state of the list.
    EXPECT_EQ(dialog.viewerList().entries(), designEntries());
    EXPECT_EQ(dialog.viewerList().currentText(), "notepad");
    EXPECT_EQ(dialog.viewerList().selectedIndex(), -1);
}

} // namespace
} // namespace sorvane
