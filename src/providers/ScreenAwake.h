#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// Keeps the screen from blanking or locking while `active` is true, as a video player must:
// it asks the desktop's screen saver (org.freedesktop.ScreenSaver on the session bus) to hold
// off, and lets it go when `active` turns false or the item goes away. The desktop also lets
// go by itself when the program leaves the bus, so a crash cannot keep the screen on. Without
// a bus or a screen saver service nothing happens, and the log says so once.
class ScreenAwake : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)

public:
    static inline const QString serviceName = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/ScreenSaver");

    explicit ScreenAwake(QObject *parent = nullptr);
    ~ScreenAwake() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    // The screen saver has granted the hold and it is still on.
    bool held() const { return m_cookie != 0; }

signals:
    void activeChanged();
    void heldChanged();

private:
    void inhibit();
    void release();
    void sendUnInhibit();

    QDBusConnection m_bus;
    bool m_active = false;
    bool m_asking = false;
    uint m_cookie = 0;
};
