/*
 * Parses "#ef4437" as hexadecimal 0xef4437, then adds 0xFF000000 for full opacity.
 */
#include "MyColors.h"

QColor MyColors::hexToColor(const QString &text)
{
    bool ok = false;
    const uint rgb = text.size() == 7 && text.startsWith(QLatin1Char('#')) ? text.mid(1).toUInt(&ok, 16) : 0;
    return ok ? QColor::fromRgba(0xFF000000u + rgb) : QColor();
}
