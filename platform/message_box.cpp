/*
 * Shows modal message boxes, or answers them from a queue once a test has switched that on. Both
 * ways start in messageBox, which looks at one shared state first; the real way fills a
 * QMessageBox through prepareMessageBox and runs it.
 */
#include "platform/message_box.h"

#include "platform/window_look.h"

#include <QMessageBox>
#include <deque>

namespace sorvane::platform {
namespace {

struct Answering {
    bool enabled = false;
    std::deque<MessageAnswer> queued;
    std::vector<testing::ShownMessage> shown;
};

// Created on first use and kept until the program ends, so queued answers and the record carry
// over from one test to the next.
Answering& answering() {
    static Answering state;
    return state;
}

} // namespace

QString messageTitle() {
    return QStringLiteral("Sorvane by Kestrum");
}

MessageAnswer messageBox(const QString& text, const QString& title, MessageButtons buttons,
                         QWidget* parent) {
    auto& state = answering();
    if (state.enabled) {
        // Recorded before the answer is chosen, so boxes with a default answer are in the record
        // too.
        state.shown.push_back({text, title, buttons});
        if (!state.queued.empty()) {
            MessageAnswer answer = state.queued.front();
            state.queued.pop_front();
            return answer;
        }
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }
    QMessageBox box(parent);
    prepareMessageBox(box, text, title, buttons);
    if (buttons == MessageButtons::Ok) {
        box.exec();
        return MessageAnswer::Ok;
    }
    // Closing the box without pressing a button, as with Escape, counts as No.
    return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

void prepareMessageBox(QMessageBox& box, const QString& text, const QString& title,
                       MessageButtons buttons) {
    // The system's size (which may be given in pixels), in the windows' family.
    QFont font = box.font();
    font.setFamily(sansFamily());
    box.setFont(font);
    box.setWindowTitle(title);
    box.setText(text);
    if (buttons == MessageButtons::Ok) {
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
    } else {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    }
    keepTitleWhole(box);
}

namespace testing {

void answerMessageBoxes() {
    answering().enabled = true;
}

void queueMessageBoxAnswer(MessageAnswer answer) {
    // Queueing alone does not switch the answering on; that takes answerMessageBoxes.
    answering().queued.push_back(answer);
}

std::vector<ShownMessage> takeShownMessages() {
    std::vector<ShownMessage> shown;
    // The swap hands over the record and leaves an empty one behind.
    shown.swap(answering().shown);
    return shown;
}

} // namespace testing
} // namespace sorvane::platform
