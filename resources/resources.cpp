/*
 * Registers the built-in pictures with Qt and gives them out at the size asked for.
 */
#include "resources/resources.h"

// Kept outside the namespace, since Q_INIT_RESOURCE declares a function that must be global.
static void initSorvaneResources() {
    Q_INIT_RESOURCE(sorvane);
}

namespace sorvane {

void initResources() {
    initSorvaneResources();
}

QPixmap picture(const QString& resource, int width, int height) {
    QPixmap pixmap(resource);
    if (pixmap.isNull()) {
        pixmap = QPixmap(width, height);
        pixmap.fill(Qt::transparent);
        return pixmap;
    }
    return pixmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace sorvane
