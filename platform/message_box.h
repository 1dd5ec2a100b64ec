// Modal message boxes. Tests set the next answers instead of clicking.
#pragma once

#include <QString>
#include <vector>

class QMessageBox;
class QWidget;

namespace sorvane::platform {

enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// "Sorvane by Kestrum", the title of the program's message boxes.
QString messageTitle();

// Shows a modal box with the text, the title and the buttons; returns the
// button pressed.
MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons,
                         QWidget* parent = nullptr);

// Fills a box as messageBox shows it: text, title, buttons and icon, the
// windows' sans font, and a width that shows the whole title.
void prepareMessageBox(QMessageBox& box, const QString& text, const QString& title,
                       MessageButtons buttons);

namespace testing {

struct ShownMessage {
    QString text;
    QString title;
    MessageButtons buttons;
};

// From now on no box is shown: each call is recorded and answered with the
// next queued answer, or with Ok (for an OK box) or No (for a Yes/No box).
void answerMessageBoxes();
void queueMessageBoxAnswer(MessageAnswer answer);
// The boxes recorded since the last call, oldest first; clears the record.
std::vector<ShownMessage> takeShownMessages();

} // namespace testing
} // namespace sorvane::platform
