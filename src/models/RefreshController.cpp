/*
 * Runs two independent states, header and footer, and signals only real changes. A finished
 * refresh shows its outcome until a single-shot timer returns the header to idle.
 */
#include "RefreshController.h"

RefreshController::RefreshController(QObject *parent)
    : QObject(parent)
{
    m_outcomeTimer.setSingleShot(true);
    m_outcomeTimer.setInterval(outcomeShownMs);
    connect(&m_outcomeTimer, &QTimer::timeout, this, [this] { setHeader(HeaderIdle); });
}

void RefreshController::setPulledFarEnough(bool far)
{
    // An idle or failed footer follows the pull; a load under way and the end stay shown.
    if (far && (m_footer == FooterIdle || m_footer == LoadFailed))
        setFooter(CanLoading);
    else if (!far && m_footer == CanLoading)
        setFooter(FooterIdle);
}

void RefreshController::setHeader(HeaderState state)
{
    // Without this, a refresh begun while an outcome is still shown would be set to idle by the
    // old timeout.
    if (state != RefreshCompleted && state != RefreshFailed)
        m_outcomeTimer.stop();
    if (m_header == state)
        return;
    m_header = state;
    emit headerStateChanged();
}

void RefreshController::setFooter(FooterState state)
{
    if (m_footer == state)
        return;
    m_footer = state;
    emit footerStateChanged();
}

void RefreshController::showOutcome(HeaderState state)
{
    setHeader(state);
    // Restarts a running timer, so a repeated outcome gets its full time.
    m_outcomeTimer.start();
}
