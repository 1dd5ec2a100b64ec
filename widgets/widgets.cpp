#include "widgets/widgets.h"

#include "platform/open_url.h"
#include "resources/resources.h"

#include <QCheckBox>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolTip>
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

void describeForScreenReaders(QWidget* window) {
    // Lists take no name from the label that names them by themselves.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        QWidget* control = label->buddy();
        if (control && control->accessibleName().isEmpty()) {
            QString name = label->text();
            name.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
            name.remove(QLatin1Char('&'));
            name.replace(QStringLiteral("\x01"), QStringLiteral("&"));
            control->setAccessibleName(name);
        }
    }
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->accessibleDescription().isEmpty() && !control->toolTip().isEmpty()) {
            control->setAccessibleDescription(control->toolTip());
        }
    }
}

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

bool setCheckState(QCheckBox* box, int state) {
    switch (state) {
    case 0:
        box->setCheckState(Qt::Unchecked);
        return true;
    case 1:
        box->setCheckState(Qt::Checked);
        return true;
    case 2:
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

QSize ElidingRadioButton::sizeHintFor(const QString& caption) const {
    // As the option button measures itself: indicator, spacing and caption.
    QStyleOptionButton option;
    initStyleOption(&option);
    QSize textSize =
        style()->itemTextRect(fontMetrics(), QRect(), Qt::TextShowMnemonic, false, caption).size();
    return style()->sizeFromContents(QStyle::CT_RadioButton, &option, textSize, this);
}

namespace {

// No caption longer than this fits a button of the width (no character is
// narrower than half a pixel): of a longer one only this start is measured,
// so that a caption of megabytes costs no more than one of a line.
qsizetype longestFitting(int width) {
    return 2 * qsizetype(width) + 64;
}

} // namespace

QString ElidingRadioButton::shownText() const {
    const qsizetype measured = longestFitting(width());
    const bool cut = text().size() > measured;
    const QString caption = cut ? text().left(measured) : text();
    if (!cut && sizeHintFor(caption).width() <= width()) {
        return caption;
    }
    // Shortened in one step to what fits beside the indicator, "…" included;
    // an access key marker stays with its character.
    const QString ellipsis = QStringLiteral("\u2026");
    const int beside = sizeHintFor(QStringLiteral("x")).width() -
                       fontMetrics().horizontalAdvance(QStringLiteral("x"));
    QString shown =
        fontMetrics().elidedText(caption, Qt::ElideRight, width() - beside, Qt::TextShowMnemonic);
    if (!shown.endsWith(ellipsis)) {
        shown += ellipsis;
    }
    // The style may round differently from the font's measure: one more
    // character off until the button's own measure agrees.
    while (shown.size() > 1 && sizeHintFor(shown).width() > width()) {
        shown.chop(2);
        while (shown.endsWith(QLatin1Char('&'))) {
            shown.chop(1); // never leave an access key marker before the "…"
        }
        shown += ellipsis;
    }
    return shown;
}

bool ElidingRadioButton::isShortened() const {
    return text().size() > longestFitting(width()) || sizeHintFor(text()).width() > width();
}

QString ElidingRadioButton::wholeCaption() const {
    QString whole = text();
    whole.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    whole.remove(QLatin1Char('&'));
    whole.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return whole;
}

void ElidingRadioButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawControl(QStyle::CE_RadioButton, option);
}

bool ElidingRadioButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isShortened()) {
        // Whole as far as a tooltip can show it on any screen.
        constexpr qsizetype kLongestTip = 4096;
        QString tip = wholeCaption();
        if (tip.size() > kLongestTip) {
            tip = tip.left(kLongestTip) + QStringLiteral("\u2026");
        }
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this);
        return true;
    }
    return QRadioButton::event(event);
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
    if (label->pixmap().isNull()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::blue);
        label->setPalette(palette);
    }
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
