/*
 * Checks a video id, appends it to the base address as the last path segment and sets a fixed list
 * of player settings as the query.
 */
#include "YoutubeEmbed.h"

#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::Literals::StringLiterals;

QUrl YoutubeEmbed::embedAddress(const QUrl &base, const QString &videoId)
{
    // An empty id, or one with '/', '?' or '&', ends in the empty URL.
    static const QRegularExpression idPattern(u"^[A-Za-z0-9_-]{1,64}$"_s);
    if (!base.isValid() || !idPattern.match(videoId).hasMatch())
        return {};
    QUrl url = base;
    // "/embed" and "/embed/" both lead to "/embed/" plus the id.
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path + videoId);
    QUrlQuery query;
    query.addQueryItem(u"autoplay"_s, u"1"_s);
    query.addQueryItem(u"mute"_s, u"0"_s);
    query.addQueryItem(u"controls"_s, u"1"_s);
    query.addQueryItem(u"cc_load_policy"_s, u"1"_s);
    query.addQueryItem(u"cc_lang_pref"_s, u"en"_s);
    query.addQueryItem(u"loop"_s, u"0"_s);
    query.addQueryItem(u"start"_s, u"0"_s);
    query.addQueryItem(u"fs"_s, u"1"_s);
    query.addQueryItem(u"playsinline"_s, u"1"_s);
    // Replaces any query the base address brought along.
    url.setQuery(query);
    return url;
}
