#pragma once

#include "models/Categories.h"
#include "models/LiveStreams.h"
#include "models/Media.h"

#include <QByteArray>
#include <QList>

// The seven lists of a "discover" reply, all required.
struct DashboardSections
{
    QList<Categories> categories;
    QList<LiveStreams> livestreams;
    QList<Media> sliderMedia;
    QList<Media> latestVideos;
    QList<Media> latestAudios;
    QList<Media> trendingVideos;
    QList<Media> trendingAudios;

    // Decodes a reply body; raises ServiceError (Format) when any of the seven lists is
    // missing or holds an item that does not decode.
    static DashboardSections decode(const QByteArray &body);
};
