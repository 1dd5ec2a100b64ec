// Every caption of every window shows whole: each label, button, check box,
// option button and frame title fits the place it is given, with the longest
// texts the windows show (a long viewer caption, a long folder). Run at scale
// factors 1 and 2, with the fonts the project installs: "Arial" is answered by
// Liberation Sans, which has Arial's metrics (on Windows by Arial itself, and
// under Wine by Liberation Sans through the test prefix's font replacement).
#include "app/creating_notice.h"
#include "app/test_window.h"
#include "chooser/choose_directory.h"
#include "platform/message_box.h"
#include "widgets/widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolTip>

namespace sorvane::test {
namespace {

QString withoutAccessKey(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

QString nameOf(const QWidget* widget) {
    return widget->objectName() + QStringLiteral(" (") +
           QString::fromUtf8(widget->metaObject()->className()) + QStringLiteral(")");
}

// Checks every captioned control of the window it shows.
void expectWholeCaptions(QWidget* window) {
    int checked = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window)) {
            continue;
        }
        SCOPED_TRACE(nameOf(widget).toStdString());
        const QSize size = widget->size();
        if (auto* eliding = qobject_cast<platform::ElidingRadioButton*>(widget)) {
            // Shortened visibly where the caption cannot fit by design.
            const QString shown = eliding->shownText();
            EXPECT_LE(eliding->sizeHintFor(shown).width(), size.width()) << shown.toStdString();
            if (eliding->isShortened()) {
                EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            }
            ++checked;
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (button->text().isEmpty()) {
                continue;
            }
            // Push buttons ask for a width of their own beyond their caption;
            // the caption itself must fit inside the frame and its margins.
            const QFontMetrics metrics = button->fontMetrics();
            const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin);
            EXPECT_LE(metrics.horizontalAdvance(withoutAccessKey(button->text())) + margin,
                      size.width())
                << button->text().toStdString();
            EXPECT_LE(metrics.height(), size.height());
            ++checked;
        } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
            if (box->text().isEmpty()) {
                continue;
            }
            EXPECT_LE(box->sizeHint().width(), size.width()) << box->text().toStdString();
            EXPECT_LE(box->fontMetrics().height(), size.height());
            ++checked;
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text().isEmpty()) {
                continue;
            }
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(size.width()), size.height())
                    << label->text().toStdString();
            } else {
                EXPECT_LE(label->sizeHint().width(), size.width()) << label->text().toStdString();
                EXPECT_LE(label->fontMetrics().height(), size.height());
            }
            ++checked;
        } else if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
            QFontMetrics metrics(frame->font());
            EXPECT_LE(metrics.horizontalAdvance(frame->title()) + 16, size.width())
                << frame->title().toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no captions found";
}

// Every control of a frame lies inside its border, below the frame's title.
void expectInsideTheirFrames(QWidget* window) {
    int checked = 0;
    for (QGroupBox* frame : window->findChildren<QGroupBox*>()) {
        const QRect inside = frame->contentsRect();
        for (QWidget* child : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(window)) {
                continue;
            }
            EXPECT_TRUE(inside.contains(child->geometry()))
                << nameOf(child).toStdString() << " at " << child->y() << ".."
                << child->geometry().bottom() << " in " << nameOf(frame).toStdString()
                << " whose border holds " << inside.top() << ".." << inside.bottom();
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no framed controls found";
}

class Captions : public WindowTest {
protected:
    void SetUp() override {
        QFontInfo arial(QFont(QStringLiteral("Arial")));
#ifdef _WIN32
        // Windows has Arial; under Wine the test prefix maps it to Liberation
        // Sans (tools/wine-prefix.sh), and a prefix without it falls back to
        // another family.
        ASSERT_EQ(arial.family().toStdString(), "Arial")
            << "\"Arial\" must come out with Arial's metrics: under Wine install "
               "fonts-liberation and map Arial to Liberation Sans (tools/wine-prefix.sh)";
#else
        // Liberation Sans from the project's packages, or a machine's real
        // Arial or Arimo, which have the same metrics.
        const std::string family = arial.family().toStdString();
        ASSERT_TRUE(family == "Liberation Sans" || family == "Arial" || family == "Arimo")
            << "\"Arial\" came out as \"" << family
            << "\", without Arial's metrics: install fonts-liberation (tools/debian-packages.txt)";
#endif
        WindowTest::SetUp();
    }

    void chooseViewer(const QString& viewerText) {
        window->commandSpecifyViewer_Click();
        typeViewer(viewerText);
        QTest::mouseClick(viewer().cmdOK, Qt::LeftButton);
    }

    // The text of the tooltip the View caption shows when the mouse rests on it.
    QString viewToolTip() {
        QToolTip::hideText();
        QPoint inside(window->optionView->width() / 2, window->optionView->height() / 2);
        QHelpEvent help(QEvent::ToolTip, inside, window->optionView->mapToGlobal(inside));
        QApplication::sendEvent(window->optionView, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

TEST_F(Captions, TheMainWindowWithALongFolderAndViewer) {
    typeInto(window->textDirectory,
             QStringLiteral("/home/somebody/Documents/A folder with a rather long name/and "
                            "another one below it/*.*"));
    chooseViewer(QStringLiteral("gedit --new-window"));
    expectWholeCaptions(window.get());
    expectInsideTheirFrames(window.get());
    auto* view = qobject_cast<platform::ElidingRadioButton*>(window->optionView);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(), QStringLiteral("&View with gedit --new-window"));
    if (view->isShortened()) {
        EXPECT_EQ(viewToolTip(), QStringLiteral("View with gedit --new-window"));
    }
}

TEST_F(Captions, AViewerCaptionTooLongForAnyWindowIsShortenedVisibly) {
    const QString viewer =
        QStringLiteral("/opt/a-text-viewer-with-a-long-name/bin/viewer --new-window --wrap");
    chooseViewer(viewer);
    auto* view = qobject_cast<platform::ElidingRadioButton*>(window->optionView);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isShortened());
    EXPECT_TRUE(view->shownText().startsWith(QStringLiteral("&View with ")))
        << view->shownText().toStdString();
    EXPECT_TRUE(view->shownText().endsWith(QChar(0x2026)));
    EXPECT_TRUE(view->wholeCaption().startsWith(QStringLiteral("View with ")));
    EXPECT_EQ(viewToolTip(), view->wholeCaption()) << "the tooltip shows the whole caption";
    expectWholeCaptions(window.get());

    // A short one is shown whole again, without a tooltip of its own.
    chooseViewer(QStringLiteral("less"));
    EXPECT_FALSE(view->isShortened());
    EXPECT_EQ(view->shownText(), QStringLiteral("&View with less"));
    EXPECT_EQ(viewToolTip(), QString());
}

TEST_F(Captions, TheViewerDialog) {
    window->commandSpecifyViewer_Click();
    typeViewer(QStringLiteral("gedit --new-window"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer()));
    expectWholeCaptions(&viewer());
}

TEST_F(Captions, TheDirectoryChooser) {
    window->commandBrowse_Click();
    auto* chooser = window->findChild<frmChooseDirectory*>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    expectWholeCaptions(chooser);
}

TEST_F(Captions, TheNotice) {
    frmCreatingListing notice;
    notice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&notice));
    expectWholeCaptions(&notice);
}

// One sans family in every window, the one of the main window, with the sizes
// and weights each window gives: the notice's and the chooser's 12-point bold
// headings, the chooser's bold 8.25-point default font.
TEST_F(Captions, OneSansFamilyInEveryWindow) {
    const QString family = QFontInfo(window->font()).family();
    ASSERT_EQ(family.toStdString(),
              QFontInfo(QFont(QStringLiteral("Arial"))).family().toStdString());
    auto expectFamily = [&](QWidget* top) {
        for (QWidget* widget : top->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
                EXPECT_EQ(QFontInfo(widget->font()).family().toStdString(), family.toStdString())
                    << nameOf(widget).toStdString() << " in " << nameOf(top).toStdString();
            }
        }
    };
    frmCreatingListing notice;
    expectFamily(&notice);
    EXPECT_EQ(notice.labelHeading->font().pointSizeF(), 12);
    EXPECT_TRUE(notice.labelHeading->font().bold());

    window->commandBrowse_Click();
    auto* chooser = window->findChild<frmChooseDirectory*>();
    ASSERT_NE(chooser, nullptr);
    expectFamily(chooser);
    EXPECT_EQ(chooser->font().pointSizeF(), 8.25);
    EXPECT_TRUE(chooser->font().bold());
    EXPECT_EQ(chooser->labelHeading->font().pointSizeF(), 12);
    EXPECT_TRUE(chooser->labelHeading->font().bold());

    QMessageBox box;
    platform::prepareMessageBox(box, QStringLiteral("Restore options to the default list?"),
                                QStringLiteral("Sorvane - Reset Options to Defaults?"),
                                platform::MessageButtons::YesNo);
    expectFamily(&box);
}

// A message box is as wide as its title needs in a bold title bar beside the
// window's icon and three buttons: the Defaults question's long title too.
TEST_F(Captions, MessageBoxesShowTheirWholeTitle) {
    for (const QString& title :
         {QStringLiteral("Sorvane - Reset Options to Defaults?"),
          QStringLiteral("Sorvane - Reset Sorvane Viewers?"), platform::messageTitle()}) {
        QMessageBox box;
        platform::prepareMessageBox(box, QStringLiteral("Restore options to the default list?"),
                                    title, platform::MessageButtons::YesNo);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QFont bold = box.font();
        bold.setBold(true);
        const int titleBar = 4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        EXPECT_GE(box.width(), QFontMetrics(bold).horizontalAdvance(title) + titleBar)
            << title.toStdString();
        box.hide();
    }
}

// The notice shows the program's own icon, as the main window does.
TEST_F(Captions, TheNoticeShowsTheProgramsIcon) {
    frmCreatingListing notice;
    const QImage own = window->windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(notice.windowIcon().pixmap(32, 32).toImage(), own);
}

} // namespace
} // namespace sorvane::test
