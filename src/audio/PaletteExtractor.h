#pragma once

#include <QColor>
#include <QImage>
#include <optional>

// Finds the dominant colour of a picture: the most common colour once the picture is
// scaled down and its colours are grouped into coarse buckets.
class PaletteExtractor
{
public:
    // None when the picture has no opaque pixel.
    static std::optional<QColor> dominantColor(const QImage &image);
};
