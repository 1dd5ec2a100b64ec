// The program's pictures, drawn as SVG and built into the program.
#pragma once

#include <QPixmap>
#include <QString>

namespace sorvane {

// Registers the built-in resources; call once after the application object
// exists (the resources live in a static library).
void initResources();

// One of the pictures (":/sorvane/icon.svg", ":/sorvane/picture.svg") drawn
// at the given size.
QPixmap picture(const QString& resource, int width, int height);

} // namespace sorvane
