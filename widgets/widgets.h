// Small adapters between the windows and Qt widgets, shared by every window.
#pragma once

#include "platform/window_look.h"

#include <QLabel>
#include <QRadioButton>

class QCheckBox;
class QWidget;

namespace sorvane::platform {

// 15 twips to a pixel at 96 dpi.
int twipsToPixels(int twips);

// Fixed border with the given outer size in twips; the frame the window
// system adds is taken off so the whole window has that size.
void setFixedOuterSizeTwips(QWidget* window, int widthTwips, int heightTwips);

// Names and describes the window's controls for screen readers: a control
// that a label names (its buddy) gets the label's caption without the access
// key marker as its name, and one with a tooltip that tooltip as its
// description, where neither is set already. Buttons are named by their own
// caption.
void describeForScreenReaders(QWidget* window);

// A check box's state as 0 (off), 1 (checked) or 2 (greyed).
int checkState(const QCheckBox* box);
// Refuses a state outside 0..2 (returns false and leaves the box as it was).
bool setCheckState(QCheckBox* box, int state);

// A label or picture that reports clicks.
class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// An option button whose caption, where it is wider than the button, shows
// shortened with "…"; its tooltip then shows the whole caption. text() is
// always the whole caption.
class ElidingRadioButton : public QRadioButton {
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;
    // The caption as drawn, with its access key marker.
    QString shownText() const;
    bool isShortened() const;
    // The whole caption without the access key marker; the tooltip shows it
    // (up to a few thousand characters).
    QString wholeCaption() const;
    // The size the button would need to show `caption` whole.
    QSize sizeHintFor(const QString& caption) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};

// "mailto:" + the feedback address + "?Subject=Feedback about Sorvane".
QString feedbackUrl();
// Opens the feedback link with the desktop's mail handler.
void openFeedbackLink();
// Makes a label or picture a feedback link: tooltip, pointing hand, blue text
// for a text label, a click opens the link.
void makeFeedbackLink(ClickableLabel* label);

// The credit that the windows show: the program's icon, and "Freeware by"
// above "Kestrum".
struct Credit {
    ClickableLabel* icon;   // object name "imagePrintDirectory"
    QLabel* freewareBy;     // the window names it
    ClickableLabel* author; // object name "Label4"
};
// Creates the credit's labels on parent, the icon at the given size in
// pixels; as feedback links when links is set. The window places them.
Credit makeCredit(QWidget* parent, int iconSize, bool links);

} // namespace sorvane::platform
