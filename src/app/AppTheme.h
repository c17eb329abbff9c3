#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The two themes, in the order of the stored "theme_preference" index.
namespace AppTheme {
Q_NAMESPACE
QML_ELEMENT

enum Theme { White = 0, Dark = 1 };
Q_ENUM_NS(Theme)

} // namespace AppTheme
