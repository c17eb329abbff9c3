#include "FontWarmup.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace {

// As the screens ask for it: a family (none: the default one), a pixel size and a weight.
QFont font(const QString &family, int pixelSize, bool bold = false)
{
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void visibleTextFonts(const QQuickItem *item, QList<QFont> &fonts)
{
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        fonts.append(item->property("font").value<QFont>());
    for (const QQuickItem *child : item->childItems())
        visibleTextFonts(child, fonts);
}

const QString iconFamily = u"Material Icons"_s;

} // namespace

FontWarmup::FontWarmup()
    : m_fonts(homeScreenFonts())
{
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // Laying out a line makes the face at its size, as a text item does, and the advance of
        // each of its letters: with hinting, each is a glyph loaded and hinted by FreeType, a
        // good part of laying out the first screen's texts. The icons are words that make one
        // glyph each (ligatures): for them, the face.
        static const QString letters =
            u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789áâãçéêíóôõú!.,-"_s;
        const QFont &font = m_fonts.at(m_next++);
        QFontMetricsF(font).horizontalAdvance(font.family() == iconFamily ? u"Ag"_s : letters);
        if (finished())
            m_timer.stop();
    });
}

void FontWarmup::start()
{
    if (!finished())
        m_timer.start();
}

QList<QFont> FontWarmup::homeScreenFonts()
{
    const QString icons = iconFamily;
    const QString arial = u"arial"_s;
    return {
        font(icons, 24), // the bars' icons
        font({}, 13, true), // card titles
        font({}, 9, true), // card categories
        font(arial, 13, true), // section titles
        font(arial, 12), // section subtitles
        font(arial, 18, true), // "Categorias"
        font({}, 12, true), // category names
        font({}, 10, true), // category counts, the chosen tab's label
        font({}, 10), // the other tabs' labels
        font(icons, 26), // the chosen tab's icon
        font(icons, 20), // the cards' menu buttons, covers loading
        font({}, 18), // the avatar's letter
        font({}, 13), // the user's name
        QFont(), // an empty section's note
    };
}

QList<QFont> FontWarmup::leftOut(const QQuickItem *item)
{
    QSet<QString> made;
    for (const QFont &font : homeScreenFonts())
        made.insert(font.key());
    QList<QFont> shown;
    visibleTextFonts(item, shown);
    QList<QFont> left;
    QSet<QString> listed;
    for (const QFont &font : shown) {
        if (!made.contains(font.key()) && !listed.contains(font.key())) {
            listed.insert(font.key());
            left.append(font);
        }
    }
    return left;
}
