/*
 * Checks that the pictures load from the program at the sizes used, and that an unknown name gives
 * an empty picture instead.
 */
#include "resources/resources.h"

#include <QImage>
#include <gtest/gtest.h>

namespace sorvane {
namespace {

bool hasOpaquePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255) {
                return true;
            }
        }
    }
    return false;
}

// The pictures rendered when building are in the program, at every size the
// windows ask for.
TEST(Resources, PicturesAreBuiltIn) {
    for (const char* name : {":/sorvane/icon.png", ":/sorvane/picture.png"}) {
        for (int size : {24, 28, 32}) {
            QPixmap pixmap = picture(QString::fromLatin1(name), size, size);
            ASSERT_EQ(pixmap.size(), QSize(size, size)) << name;
            // The size alone proves nothing, since a missing picture gets the requested size too;
            // an opaque pixel shows that an image was loaded.
            EXPECT_TRUE(hasOpaquePixel(pixmap.toImage())) << name << " at " << size;
        }
    }
}

TEST(Resources, MissingPictureIsTransparent) {
    QPixmap pixmap = picture(QStringLiteral(":/sorvane/none.png"), 20, 10);
    // Unequal sides would show width and height swapped.
    ASSERT_EQ(pixmap.size(), QSize(20, 10));
    EXPECT_FALSE(hasOpaquePixel(pixmap.toImage()));
}

} // namespace
} // namespace sorvane
