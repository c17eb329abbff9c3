/*
 * Builds each font and colour on request from the theme object and caches nothing. A theme change
 * therefore needs only its signal passed on: bindings to the notifying properties then read the
 * getters again and get the new values.
 */
#include "TextStyles.h"

#include "AppRegistry.h"
#include "AppThemeData.h"

namespace {
QFont font(const QString &family, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont f;
    // With no family given, the font keeps the application's default one; only size and weight are
    // set.
    if (!family.isEmpty())
        f.setFamilies({family});
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}
} // namespace

TextStyles::TextStyles(AppThemeData &theme, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
{
    connect(&m_theme, &AppThemeData::changed, this, &TextStyles::changed);
}

TextStyles *TextStyles::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::textStyles);
}

QFont TextStyles::themed(int pixelSize, QFont::Weight weight) const
{
    return font(m_theme.dark() ? AppThemeData::workSans() : QString(), pixelSize, weight);
}

QFont TextStyles::title() const { return font(AppThemeData::workSans(), 20); }
QFont TextStyles::subhead() const { return themed(16, QFont::Medium); }
QFont TextStyles::medium() const { return themed(18, QFont::Medium); }
QFont TextStyles::headline() { return font({}, 24); }
QFont TextStyles::display1() { return font(AppThemeData::workSans(), 28); }
QFont TextStyles::body1() const { return themed(14); }
QFont TextStyles::caption() { return font({}, 12); }
QFont TextStyles::titleSmall() { return font(AppThemeData::workSans(), 18); }

QColor TextStyles::onSurface() const { return m_theme.foreground(); }
QColor TextStyles::secondary() const { return m_theme.secondaryText(); }
// Black at alpha 138 of 255 is about 54% opaque.
QColor TextStyles::display1Color() const { return m_theme.dark() ? QColor(Qt::white) : QColor(0, 0, 0, 138); }
QColor TextStyles::titleSmallColor() const
{
    // White in both themes; the light one only lowers it to about 70% opacity (179 of 255).
    return m_theme.dark() ? QColor(Qt::white) : QColor(255, 255, 255, 179);
}
