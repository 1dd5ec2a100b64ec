// Every caption of every window shows whole: each label, button, check box,
// option button and frame title fits the place it is given, with the longest
// texts the windows show (a long viewer caption, a long folder). Run at scale
// factors 1 and 2, with the fonts the project installs: "Arial" is answered by
// Liberation Sans, which has Arial's metrics (on Windows by Arial itself, and
// under Wine by Liberation Sans through the test prefix's font replacement).
#include "app/creating_notice.h"
#include "app/test_window.h"
#include "chooser/choose_directory.h"
#include "widgets/widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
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

} // namespace
} // namespace sorvane::test
