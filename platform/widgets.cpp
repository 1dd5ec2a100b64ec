/*
 * Gives the windows their shared Qt helpers: sizes in twips become pixels, check box states become
 * the numbers 0 to 2, and labels act as mail links. A left press makes a ClickableLabel emit
 * clicked, which makeFeedbackLink connects to the opening of the feedback address. makeCredit
 * builds the icon and author labels on top of that, linked only on request.
 */
#include "platform/widgets.h"

#include "platform/open_url.h"
#include "resources/resources.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#ifndef SORVANE_FEEDBACK_ADDRESS
#define SORVANE_FEEDBACK_ADDRESS "feedback@example.org"
#endif

namespace sorvane::platform {
namespace {

// What a fixed single border and a title bar add to the client area on a
// typical desktop; windows are sized to their outer size with it taken off.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 31;

} // namespace

// Fifteen twips make a pixel at 96 dpi. Adding 7 rounds sizes of zero or more to the nearest
// pixel: 22 twips give 1, 23 give 2.
int twipsToPixels(int twips) {
    return (twips + 7) / 15;
}

void setFixedOuterSizeTwips(QWidget* window, int widthTwips, int heightTwips) {
    window->setFixedSize(twipsToPixels(widthTwips) - kFrameWidth,
                         twipsToPixels(heightTwips) - kFrameHeight);
}

int checkState(const QCheckBox* box) {
    switch (box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    }
    return 0;
}

// Takes the numbers that checkState returns; any other leaves the box untouched and gives false.
bool setCheckState(QCheckBox* box, int state) {
    switch (state) {
    case 0:
        box->setCheckState(Qt::Unchecked);
        return true;
    case 1:
        box->setCheckState(Qt::Checked);
        return true;
    case 2:
        // Nothing here turns this off again, so a later 0 or 1 leaves the box with three states.
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        return true;
    default:
        return false;
    }
}

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit clicked();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

QString feedbackUrl() {
    return QStringLiteral("mailto:") + QStringLiteral(SORVANE_FEEDBACK_ADDRESS) +
           QStringLiteral("?Subject=Feedback about Sorvane");
}

void openFeedbackLink() {
    openUrl(feedbackUrl());
}

void makeFeedbackLink(ClickableLabel* label) {
    label->setToolTip(QStringLiteral("Click here to send feedback to Kestrum"));
    label->setCursor(Qt::PointingHandCursor);
    // Only a label without a picture gets blue text, so a pixmap must be set before this call, as
    // makeCredit does for the icon.
    if (label->pixmap().isNull()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
    }
    // With the label as context, the connection ends when the label is destroyed.
    QObject::connect(label, &ClickableLabel::clicked, label, [] { openFeedbackLink(); });
}

Credit makeCredit(QWidget* parent, int iconSize, bool links) {
    Credit credit;
    credit.icon = new ClickableLabel(parent);
    credit.icon->setObjectName(QStringLiteral("imagePrintDirectory"));
    credit.icon->setPixmap(picture(QStringLiteral(":/sorvane/icon.png"), iconSize, iconSize));
    credit.freewareBy = new QLabel(QStringLiteral("Freeware by"), parent);
    credit.author = new ClickableLabel(QStringLiteral("Kestrum"), parent);
    credit.author->setObjectName(QStringLiteral("Label4"));
    if (links) {
        makeFeedbackLink(credit.author);
        makeFeedbackLink(credit.icon);
    }
    return credit;
}

} // namespace sorvane::platform
