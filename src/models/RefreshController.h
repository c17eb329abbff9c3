#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// What a pull-to-refresh list shows at its top (the refresh header) and at its end (the
// load-more footer). The list's model drives it; the list only reads it and reports the
// user's pulls through the models' own actions.
class RefreshController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("each paged list model makes its own")
    Q_PROPERTY(HeaderState headerState READ headerState NOTIFY headerStateChanged)
    Q_PROPERTY(FooterState footerState READ footerState NOTIFY footerStateChanged)

public:
    enum HeaderState { HeaderIdle, Refreshing, RefreshCompleted, RefreshFailed };
    Q_ENUM(HeaderState)
    enum FooterState { FooterIdle, CanLoading, Loading, LoadFailed, NoMore };
    Q_ENUM(FooterState)

    // How long the header shows that a refresh completed or failed.
    static constexpr int outcomeShownMs = 600;

    explicit RefreshController(QObject *parent = nullptr);

    HeaderState headerState() const { return m_header; }
    FooterState footerState() const { return m_footer; }

    void requestRefresh() { setHeader(Refreshing); }
    void refreshCompleted() { showOutcome(RefreshCompleted); }
    void refreshFailed() { showOutcome(RefreshFailed); }

    void requestLoading() { setFooter(Loading); }
    void loadComplete() { setFooter(FooterIdle); }
    void loadFailed() { setFooter(LoadFailed); }
    void loadNoData() { setFooter(NoMore); }
    // The footer while the user pulls: far enough to load on release, or not.
    Q_INVOKABLE void setPulledFarEnough(bool far);

signals:
    void headerStateChanged();
    void footerStateChanged();

private:
    void setHeader(HeaderState state);
    void setFooter(FooterState state);
    void showOutcome(HeaderState state);

    HeaderState m_header = HeaderIdle;
    FooterState m_footer = FooterIdle;
    QTimer m_outcomeTimer;
};
