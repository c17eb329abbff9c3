#pragma once

#include "models/OnPlaylistItemDownloaded.h"
#include "models/OnPlaylistMediaDeleted.h"
#include "models/OnReloadHomePage.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The program-wide event channel. fire() returns at once; each subscriber receives the event
// on a later turn of the event loop, in the order of firing. Only the subscribers present
// when an event is fired receive it: an event fired while nobody listens is lost.
// Subscribe with on(); a subscription ends with its context object.
class EventBus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // (Not default-constructible, so that QML uses the registry's instance through create().)
    explicit EventBus(QObject *parent);
    static EventBus *create(QQmlEngine *, QJSEngine *);

    void fire(const OnReloadHomePage &event) { emit reloadHomePage(event); }
    void fire(const OnPlaylistItemDownloaded &event) { emit playlistItemDownloaded(event); }
    void fire(const OnPlaylistMediaDeleted &event) { emit playlistMediaDeleted(event); }

    // Subscribes `handler` (called with the event) to events of type Event, delivered queued.
    template<class Event, class Handler>
    QMetaObject::Connection on(const QObject *context, Handler handler)
    {
        if constexpr (std::is_same_v<Event, OnReloadHomePage>)
            return connect(this, &EventBus::reloadHomePage, context, std::move(handler), Qt::QueuedConnection);
        else if constexpr (std::is_same_v<Event, OnPlaylistItemDownloaded>)
            return connect(this, &EventBus::playlistItemDownloaded, context, std::move(handler),
                           Qt::QueuedConnection);
        else
            return connect(this, &EventBus::playlistMediaDeleted, context, std::move(handler),
                           Qt::QueuedConnection);
    }

    Q_INVOKABLE void fireReloadHomePage() { fire(OnReloadHomePage{}); }

signals:
    // Connect through on(), or with Qt::QueuedConnection, to keep delivery asynchronous.
    void reloadHomePage(const OnReloadHomePage &event);
    void playlistItemDownloaded(const OnPlaylistItemDownloaded &event);
    void playlistMediaDeleted(const OnPlaylistMediaDeleted &event);
};
