// The coil-mode pictures of the ladder window (NONCImageList), drawn by our own code: one small
// picture per mode code under the key "IMG_" + the code in three digits.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

namespace lumora {

// The keys of this edition's list.
QStringList NONCImageListKeys();
// The picture of a key at the given size; a null pixmap for a key that is not in the list.
QPixmap NONCImage(const QString& key, int width, int height);

}  // namespace lumora
