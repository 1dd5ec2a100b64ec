#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QStringList>
#include <deque>

namespace sorvane::platform {
namespace {

struct Answering {
    bool enabled = false;
    std::deque<std::optional<QString>> queued;
    OpenFileOptions last;
};

Answering& answering() {
    static Answering state;
    return state;
}

OpenFileResult cancelled(const OpenFileOptions& options) {
    return {options.cancelError ? kCancelError : 0, QString()};
}

} // namespace

QString qtFilterFromPipes(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        choices << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return choices.join(QStringLiteral(";;"));
}

OpenFileResult showOpenFileDialog(QWidget* parent, const OpenFileOptions& options) {
    auto& state = answering();
    state.last = options;
    if (state.enabled) {
        std::optional<QString> answer;
        if (!state.queued.empty()) {
            answer = state.queued.front();
            state.queued.pop_front();
        }
        if (!answer) {
            return cancelled(options);
        }
        return {0, *answer};
    }
    QFileDialog dialog(parent, options.title);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The dialog never offers to open a file read-only.
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(qtFilterFromPipes(options.filter).split(QStringLiteral(";;")));
    if (!options.fileName.isEmpty()) {
        dialog.selectFile(options.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return cancelled(options);
    }
    return {0, dialog.selectedFiles().constFirst()};
}

namespace testing {

void answerFileDialogs() {
    answering().enabled = true;
}

void queueOpenFileAnswer(std::optional<QString> fileName) {
    answering().queued.push_back(std::move(fileName));
}

OpenFileOptions lastOpenFileOptions() {
    return answering().last;
}

} // namespace testing
} // namespace sorvane::platform
