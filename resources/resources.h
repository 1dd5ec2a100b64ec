// The program's pictures, drawn as SVG, rendered to PNG when building and
// built into the program.
#pragma once

#include <QPixmap>
#include <QString>

namespace sorvane {

// Registers the built-in resources; call once after the application object
// exists (the resources live in a static library).
void initResources();

// One of the pictures (":/sorvane/icon.png", ":/sorvane/picture.png") scaled
// to the given size; a transparent picture of that size when it is missing.
QPixmap picture(const QString& resource, int width, int height);

} // namespace sorvane
