/*
 * Turns the body of a "discover" reply into typed lists, key by key. Exceptions from the
 * ContentService helpers pass straight through, so a caller gets all the lists or none.
 */
#include "DashboardSections.h"

#include "service/ContentService.h"

using namespace Qt::Literals::StringLiterals;

DashboardSections DashboardSections::decode(const QByteArray &body)
{
    const QJsonObject reply = ContentService::parseObject(body);
    DashboardSections sections;
    sections.categories = ContentService::decodeList(reply, u"categories"_s, &Categories::listFromJson);
    // DashboardModel shows the categories and the two audio lists, yet a bad list among the others
    // still rejects the whole reply.
    sections.livestreams = ContentService::decodeList(reply, u"livestreams"_s, &LiveStreams::listFromJson);
    sections.sliderMedia = ContentService::decodeList(reply, u"slider_media"_s, &Media::listFromJson);
    sections.latestVideos = ContentService::decodeList(reply, u"latest_videos"_s, &Media::listFromJson);
    sections.latestAudios = ContentService::decodeList(reply, u"latest_audios"_s, &Media::listFromJson);
    sections.trendingVideos = ContentService::decodeList(reply, u"trending_videos"_s, &Media::listFromJson);
    sections.trendingAudios = ContentService::decodeList(reply, u"trending_audios"_s, &Media::listFromJson);
    return sections;
}
