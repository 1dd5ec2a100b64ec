// Opening a URL (a mailto: link) with the desktop's handler.
#pragma once

#include <QString>
#include <QStringList>

namespace sorvane::platform {

bool openUrl(const QString& url);

namespace testing {
// From now on URLs are recorded instead of opened.
void recordOpenedUrls();
QStringList takeOpenedUrls();
} // namespace testing

} // namespace sorvane::platform
