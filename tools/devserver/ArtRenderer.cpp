/*
 * Paints square PNG covers and thumbnails, with colours and circles computed from a seed, so the
 * same arguments give the same design. Both kinds share a background and a caption painter, and
 * report whether the file was saved.
 */
#include "ArtRenderer.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int coverSize = 320;
constexpr int thumbnailSize = 360;
// Light compression: the pictures are small and made while the service starts.
constexpr int pngQuality = 80;

QColor hue(int seed, int shift, int lightness)
{
    // Seed 10 with shift 60 gives (470 + 60) % 360 = 170. Seeds should not be negative, as % would
    // then give a negative hue.
    return QColor::fromHsl((seed * 47 + shift) % 360, 150, lightness);
}

void paintBackground(QPainter &painter, int size, int seed)
{
    QLinearGradient gradient(0, 0, size, size);
    gradient.setColorAt(0, hue(seed, 0, 110));
    gradient.setColorAt(1, hue(seed, 60, 50));
    painter.fillRect(0, 0, size, size, gradient);
    // Stays in force after this function, so the symbol that cover draws next has no outline
    // either.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        QColor ring = hue(seed, 120 + i * 30, 170);
        ring.setAlpha(60);
        painter.setBrush(ring);
        // For size 320 and seed 1, the first circle has radius 64 + 13 % 106 = 77 and its centre
        // at (29, 17), so part of it falls outside the picture.
        const int radius = size / 5 + ((seed * 13 + i * 37) % (size / 3));
        const int x = (seed * 29 + i * 71) % size;
        const int y = (seed * 17 + i * 53) % size;
        painter.drawEllipse(QPoint(x, y), radius, radius);
    }
}

void paintCaption(QPainter &painter, const QRect &box, const QString &text, int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace

bool ArtRenderer::cover(const QString &path, const QString &title, const QString &subtitle, int seed, bool video)
{
    QImage image(coverSize, coverSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter, coverSize, seed);

    // A play triangle for videos, a note head and stem for audio.
    painter.setBrush(QColor(255, 255, 255, 200));
    // Drawn before the captions, whose white pen would outline it. Both symbols end above y = 170,
    // where the title box starts.
    if (video) {
        QPainterPath triangle;
        triangle.moveTo(130, 60);
        triangle.lineTo(200, 100);
        triangle.lineTo(130, 140);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    } else {
        painter.drawEllipse(QPoint(140, 130), 26, 20);
        painter.drawRect(160, 50, 8, 80);
        painter.drawRect(160, 50, 36, 10);
    }
    paintCaption(painter, QRect(16, 170, coverSize - 32, 90), title, 26, true);
    paintCaption(painter, QRect(16, 260, coverSize - 32, 40), subtitle, 16, false);
    // Ends painting before the image is saved, so that no painter is still active on it.
    painter.end();
    return image.save(path, "PNG", pngQuality);
}

bool ArtRenderer::thumbnail(const QString &path, const QString &name, int seed)
{
    QImage image(thumbnailSize, thumbnailSize, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moves thumbnails to other colours than a cover with the same seed: seed 1 becomes 8, so the
    // base hue is 16 instead of 47.
    paintBackground(painter, thumbnailSize, seed * 5 + 3);
    paintCaption(painter, QRect(0, 0, thumbnailSize, thumbnailSize), name, 40, true);
    painter.end();
    return image.save(path, "PNG", pngQuality);
}
