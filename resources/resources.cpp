#include "resources/resources.h"

#include <QPainter>
#include <QSvgRenderer>

static void initSorvaneResources() {
    Q_INIT_RESOURCE(sorvane);
}

namespace sorvane {

void initResources() {
    initSorvaneResources();
}

QPixmap picture(const QString& resource, int width, int height) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    return pixmap;
}

} // namespace sorvane
