#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppThemeData;
class QQmlEngine;
class QJSEngine;

// Shorthands for the active theme's text styles, each a font and a colour:
// title (titleLarge), subhead (titleMedium), medium (titleMedium at 18),
// headline (headlineSmall), display1 (headlineMedium), body1 (bodyMedium), caption (bodySmall).
class TextStyles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QFont title READ title NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ white CONSTANT)
    Q_PROPERTY(QFont subhead READ subhead NOTIFY changed)
    Q_PROPERTY(QColor subheadColor READ onSurface NOTIFY changed)
    Q_PROPERTY(QFont medium READ medium NOTIFY changed)
    Q_PROPERTY(QColor mediumColor READ onSurface NOTIFY changed)
    Q_PROPERTY(QFont headline READ headline CONSTANT)
    Q_PROPERTY(QColor headlineColor READ onSurface NOTIFY changed)
    Q_PROPERTY(QFont display1 READ display1 CONSTANT)
    Q_PROPERTY(QColor display1Color READ display1Color NOTIFY changed)
    Q_PROPERTY(QFont body1 READ body1 NOTIFY changed)
    Q_PROPERTY(QColor body1Color READ onSurface NOTIFY changed)
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QColor captionColor READ secondary NOTIFY changed)
    Q_PROPERTY(QFont titleSmall READ titleSmall CONSTANT)
    Q_PROPERTY(QColor titleSmallColor READ titleSmallColor NOTIFY changed)

public:
    explicit TextStyles(AppThemeData &theme, QObject *parent = nullptr);
    static TextStyles *create(QQmlEngine *, QJSEngine *);

    QFont title() const;
    QFont subhead() const;
    QFont medium() const;
    static QFont headline();
    static QFont display1();
    QFont body1() const;
    static QFont caption();
    static QFont titleSmall();

    static QColor white() { return Qt::white; }
    QColor onSurface() const;
    QColor secondary() const;
    QColor display1Color() const;
    QColor titleSmallColor() const;

signals:
    void changed();

private:
    // In the dark theme most roles are set in Work Sans; the light theme keeps the default.
    QFont themed(int pixelSize, QFont::Weight weight = QFont::Normal) const;

    AppThemeData &m_theme;
};
