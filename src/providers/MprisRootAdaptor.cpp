/*
 * Turns the bus's Raise and Quit calls into signals of the service, stopping the audio before
 * quitting is asked for.
 */
#include "MprisRootAdaptor.h"

#include "AudioPlayerModel.h"
#include "MprisService.h"

MprisRootAdaptor::MprisRootAdaptor(MprisService *service, AudioPlayerModel &player)
    : QDBusAbstractAdaptor(service)
    , m_service(service)
    , m_player(player)
{
}

void MprisRootAdaptor::Raise()
{
    emit m_service->raiseRequested();
}

void MprisRootAdaptor::Quit()
{
    m_player.stop();
    emit m_service->quitRequested();
}
