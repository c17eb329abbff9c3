/*
 * Constructs the bus and gives QML the instance AppRegistry supplies.
 */
#include "EventBus.h"

#include "AppRegistry.h"

EventBus::EventBus(QObject *parent)
    : QObject(parent)
{
}

EventBus *EventBus::create(QQmlEngine *, QJSEngine *)
{
    return AppRegistry::qmlInstance(&AppRegistry::eventBus);
}
