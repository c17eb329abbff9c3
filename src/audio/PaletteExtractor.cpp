/*
 * Scales the picture down, sorts its pixels into buckets by the top four bits of each channel and
 * returns the mean colour of the fullest bucket.
 */
#include "PaletteExtractor.h"

#include <array>

std::optional<QColor> PaletteExtractor::dominantColor(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    // 64 x 64 is plenty to tell which colour covers most of a cover picture.
    const QImage small = image.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_ARGB32);

    struct Bucket
    {
        int count = 0;
        qint64 r = 0, g = 0, b = 0;
    };
    std::array<Bucket, 4096> buckets{}; // 4 bits per channel
    for (int y = 0; y < small.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(small.constScanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            const QRgb pixel = line[x];
            // Pixels less than half opaque are left out, so a transparent margin cannot win.
            if (qAlpha(pixel) < 128)
                continue;
            // Red 200, green 100 and blue 50 give 12, 6 and 3, so the index is 12 * 256 + 6 * 16 +
            // 3 = 3171.
            Bucket &bucket = buckets[(qRed(pixel) >> 4) << 8 | (qGreen(pixel) >> 4) << 4 | qBlue(pixel) >> 4];
            ++bucket.count;
            bucket.r += qRed(pixel);
            bucket.g += qGreen(pixel);
            bucket.b += qBlue(pixel);
        }
    }
    const Bucket *best = nullptr;
    // On a tie the bucket with the lower index stays.
    for (const Bucket &bucket : buckets)
        if (bucket.count > 0 && (!best || bucket.count > best->count))
            best = &bucket;
    if (!best)
        return std::nullopt;
    return QColor(int(best->r / best->count), int(best->g / best->count), int(best->b / best->count));
}
