#pragma once

#include <QString>

// Draws the catalogue's pictures: cover pictures of items and thumbnails of categories, as PNG.
// Each picture is a colour field chosen from `seed`, a few shapes and its caption.
class ArtRenderer
{
public:
    static bool cover(const QString &path, const QString &title, const QString &subtitle, int seed, bool video);
    static bool thumbnail(const QString &path, const QString &name, int seed);
};
