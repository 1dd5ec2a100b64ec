/*
 * Opens a URL with the desktop's handler or, once recording is on, just notes it in a shared list.
 */
#include "platform/open_url.h"

#include <QDesktopServices>
#include <QUrl>

namespace sorvane::platform {
namespace {

struct Recording {
    bool enabled = false;
    QStringList urls;
};

Recording& recording() {
    static Recording state;
    return state;
}

} // namespace

bool openUrl(const QString& url) {
    if (recording().enabled) {
        recording().urls << url;
        // A recorded URL counts as opened, so callers take their success path.
        return true;
    }
    return QDesktopServices::openUrl(QUrl(url));
}

namespace testing {

void recordOpenedUrls() {
    recording().enabled = true;
}

QStringList takeOpenedUrls() {
    QStringList urls;
    // Taking the list empties it for the next check.
    urls.swap(recording().urls);
    return urls;
}

} // namespace testing
} // namespace sorvane::platform
