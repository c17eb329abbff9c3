/*
 * Gives bus clients fixed answers about the program and passes their two requests on: the property
 * getters return constants, while Raise() and Quit() go to the service and the player.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QStringList>

class AudioPlayerModel;
class MprisService;

// org.mpris.MediaPlayer2: who the player is, and showing or ending the program.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit CONSTANT)
    Q_PROPERTY(bool CanRaise READ canRaise CONSTANT)
    Q_PROPERTY(bool HasTrackList READ hasTrackList CONSTANT)
    Q_PROPERTY(QString Identity READ identity CONSTANT)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry CONSTANT)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes CONSTANT)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes CONSTANT)

public:
    MprisRootAdaptor(MprisService *service, AudioPlayerModel &player);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    // Matches the service, which exports no track list interface.
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Tonvela"); }
    // MPRIS wants the desktop file's name here, without its ".desktop" ending.
    QString desktopEntry() const { return QStringLiteral("org.tonvela.Tonvela"); }
    // Both lists are empty, in step with the player adaptor's OpenUri(), which does nothing.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    // Stops the audio, as the exit question's "Ok" does, and ends the program.
    void Quit();

private:
    MprisService *m_service;
    AudioPlayerModel &m_player;
};
