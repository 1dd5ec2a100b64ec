#include "platform/window_look.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>

namespace sorvane::platform {

QString sansFamily() {
    return QStringLiteral("Arial");
}

QFont sansFont(double pointSize, bool bold) {
    QFont font(sansFamily());
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

void keepTitleWhole(QDialog& dialog) {
    // Title bars often set their text in bold: measured so, with room for
    // the window's icon and three buttons.
    constexpr int kTitleBarExtra = 160;
    QFont font = dialog.font();
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(dialog.windowTitle()) + kTitleBarExtra;
    // The box sizes itself to its grid: a spacer across it holds the width.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    } else {
        dialog.setMinimumWidth(width);
    }
}

} // namespace sorvane::platform
