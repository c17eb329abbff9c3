/*
 * Publishes the theme to QML through properties that share one changed() signal: a single switch
 * makes bindings on the notifying ones read their getters again. Values that are the same in both
 * themes are CONSTANT and come from static getters, as they need no state.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class AppStateNotifier;
class QQmlEngine;
class QJSEngine;

// The colours of the active theme (light or dark), following AppStateNotifier.
class AppThemeData : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark NOTIFY changed)
    Q_PROPERTY(QColor primary READ primary CONSTANT)
    Q_PROPERTY(QColor pageBackground READ pageBackground NOTIFY changed)
    Q_PROPERTY(QColor foreground READ foreground NOTIFY changed)
    Q_PROPERTY(QColor appBarBackground READ primary CONSTANT)
    Q_PROPERTY(QColor appBarForeground READ white CONSTANT)
    Q_PROPERTY(QColor dialogTitle READ dialogTitle NOTIFY changed)
    Q_PROPERTY(QColor card READ card NOTIFY changed)
    Q_PROPERTY(QColor icon READ foreground NOTIFY changed)
    Q_PROPERTY(QColor bottomBar READ bottomBar NOTIFY changed)
    Q_PROPERTY(QColor divider READ divider NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QString workSans READ workSans CONSTANT)
public:
    // The required `state` leaves no default constructor, so QML has to obtain the object through
    // create().
    explicit AppThemeData(AppStateNotifier &state, QObject *parent = nullptr);
    static AppThemeData *create(QQmlEngine *, QJSEngine *);

    bool dark() const;
    static QColor primary();
    static QColor white() { return Qt::white; }
    QColor pageBackground() const;
    QColor foreground() const;
    QColor dialogTitle() const;
    QColor card() const;
    QColor bottomBar() const;
    QColor divider() const;
    QColor secondaryText() const;
    static QString workSans();

signals:
    void changed();

private:
    // Held by reference, not owned: the notifier must outlive this object, since the getters read
    // it on demand.
    AppStateNotifier &m_state;
};
