// Draws Tonvela's pictures: the logo, the onboarding and sign-in background, the strip laid
// along the bottom of the sign-in screens, the shadow of the dashboard's category cards, and
// the program's icon for the desktop's icon theme.
// Usage: tonvela-artwork OUTPUT_DIR ICON_THEME_DIR
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>

namespace {

const QColor red(0xef, 0x44, 0x37);

// A pair of beamed eighth notes with their heads at `origin`, `size` high.
void drawNotes(QPainter &p, QPointF origin, qreal size, const QColor &color)
{
    const qreal head = size * 0.28;
    const qreal gap = size * 0.55;
    const qreal stem = size * 0.09;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    for (int i = 0; i < 2; ++i) {
        const QPointF centre = origin + QPointF(i * gap, -i * size * 0.12);
        p.save();
        p.translate(centre);
        p.rotate(-20);
        p.drawEllipse(QPointF(0, 0), head * 0.62, head * 0.45);
        p.restore();
        p.drawRect(QRectF(centre.x() + head * 0.45, centre.y() - size, stem, size));
    }
    QPainterPath beam;
    const QPointF a = origin + QPointF(head * 0.45, -size);
    const QPointF b = origin + QPointF(gap + head * 0.45 + stem, -size - size * 0.12);
    beam.moveTo(a);
    beam.lineTo(b);
    beam.lineTo(b + QPointF(0, size * 0.2));
    beam.lineTo(a + QPointF(0, size * 0.2));
    beam.closeSubpath();
    p.drawPath(beam);
    p.restore();
}

// Horizontal sound waves across `rect`, fading towards the edges.
void drawWaves(QPainter &p, const QRectF &rect, int count, const QColor &color)
{
    p.save();
    for (int w = 0; w < count; ++w) {
        QPainterPath path;
        const qreal amplitude = rect.height() * (0.08 + 0.05 * w);
        for (int x = 0; x <= int(rect.width()); x += 4) {
            const qreal t = x / rect.width();
            const qreal y = rect.center().y()
                + amplitude * std::sin(t * 6.28 * (1.5 + 0.4 * w) + w) * std::sin(t * 3.14);
            x == 0 ? path.moveTo(rect.left() + x, y) : path.lineTo(rect.left() + x, y);
        }
        QColor c = color;
        c.setAlphaF(0.55 - 0.1 * w);
        p.setPen(QPen(c, 3 + w, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(path);
    }
    p.restore();
}

QImage logo()
{
    QImage image(600, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient disc(QPointF(300, 230), 200);
    disc.setColorAt(0, red.lighter(120));
    disc.setColorAt(1, red.darker(130));
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(QPointF(300, 230), 190, 190);
    drawNotes(p, QPointF(225, 320), 180, Qt::white);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(104);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 430, 600, 150), Qt::AlignCenter, QStringLiteral("Tonvela"));
    return image;
}

QImage background()
{
    QImage image(1080, 1920, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 1920);
    sky.setColorAt(0, QColor(0x2a, 0x08, 0x10));
    sky.setColorAt(0.55, QColor(0x12, 0x06, 0x12));
    sky.setColorAt(1, QColor(0x05, 0x05, 0x08));
    p.fillRect(image.rect(), sky);
    // stage light
    QRadialGradient light(QPointF(540, 380), 700);
    light.setColorAt(0, QColor(255, 120, 90, 110));
    light.setColorAt(1, QColor(255, 120, 90, 0));
    p.fillRect(image.rect(), light);
    drawWaves(p, QRectF(0, 1250, 1080, 500), 4, red);
    for (int i = 0; i < 6; ++i) {
        QColor c(255, 255, 255, 26 + 8 * i);
        drawNotes(p, QPointF(120 + i * 160, 330 + 90 * std::sin(i * 1.3)), 90 + 8 * i, c);
    }
    return image;
}

QImage bottomStrip()
{
    QImage image(1080, 360, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fade(0, 0, 0, 360);
    fade.setColorAt(0, QColor(0x12, 0x06, 0x12));
    fade.setColorAt(1, QColor(0x02, 0x02, 0x04));
    p.fillRect(image.rect(), fade);
    drawWaves(p, QRectF(0, 60, 1080, 240), 3, red);
    return image;
}

// The soft shadow of a category card (rounded 16) as a nine-patch picture: four grey layers,
// each 2 wider on every side, 2 more rounded and fainter than the one before, the first one
// 4 below and to the right of the card. The card here is 40 square; the picture starts 2
// left of and above the card, and its 22-pixel borders hold every curve, so that stretching
// its middle draws the same layers around a card of any size.
QImage cardShadow()
{
    constexpr int card = 40;
    QImage image(card + 12, card + 12, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.translate(2, 2);
    for (int level = 0; level < 4; ++level) {
        p.setBrush(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.2f / float(level + 1)));
        const qreal offset = 4 - level * 2;
        const qreal size = card + level * 4;
        p.drawRoundedRect(QRectF(offset, offset, size, size), 16 + level * 2, 16 + level * 2);
    }
    return image;
}

// The desktop icon, drawn for `size` pixels (not scaled down from a large one, so that the
// small sizes stay sharp): the logo's red disc and notes on a dark rounded square.
QImage appIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 256.0, size / 256.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x21, 0x21, 0x21));
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    QRadialGradient disc(QPointF(128, 118), 110);
    disc.setColorAt(0, red.lighter(120));
    disc.setColorAt(1, red.darker(130));
    p.setBrush(disc);
    p.drawEllipse(QPointF(128, 128), 96, 96);
    drawNotes(p, QPointF(90, 175), 96, Qt::white);
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tonvela-artwork OUTPUT_DIR ICON_THEME_DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(dir.path()))
        return 1;
    const QDir icons(QString::fromLocal8Bit(argv[2]));
    for (const int size : {48, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!icons.mkpath(folder) || !appIcon(size).save(icons.filePath(folder + QStringLiteral("/org.tonvela.Tonvela.png"))))
            return 1;
    }
    // The home screen's top bar shows the logo 80 px high, drawn at twice that: a picture of
    // that size is decoded at once, where the whole logo would be decoded and then scaled down
    // beside the first frame.
    const QImage wholeLogo = logo();
    const bool ok = wholeLogo.save(dir.filePath(QStringLiteral("logo_tonvela.png")))
        && wholeLogo.scaledToHeight(160, Qt::SmoothTransformation).save(dir.filePath(QStringLiteral("logo_tonvela_bar.png")))
        && background().save(dir.filePath(QStringLiteral("screen1.jpeg")), "JPEG", 88)
        && bottomStrip().save(dir.filePath(QStringLiteral("bottom.jpeg")), "JPEG", 88)
        && cardShadow().save(dir.filePath(QStringLiteral("card_shadow.png")));
    return ok ? 0 : 1;
}
