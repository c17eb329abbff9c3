/*
 * Narrows a paged media list to audio by naming the endpoint and adding one filter to the request
 * the base class builds for a page; the base's other fields stay, while a "media_type" already
 * there would be replaced.
 */
#include "AudioScreensModel.h"

#include "app/AppRegistry.h"
#include "providers/AppStateNotifier.h"
#include "service/ContentService.h"

using namespace Qt::Literals::StringLiterals;

AudioScreensModel::AudioScreensModel(QObject *parent)
    : AudioScreensModel(AppRegistry::instance()->contentService(),
                        AppRegistry::instance()->appStateNotifier().userdata(), parent)
{
}

AudioScreensModel::AudioScreensModel(ContentService &service, std::optional<Userdata> user, QObject *parent)
    : PagedMediaModel(service, std::move(user), parent)
{
}

QString AudioScreensModel::endpoint() const
{
    return u"fetch_media"_s;
}

QJsonObject AudioScreensModel::request(int page) const
{
    QJsonObject request = PagedMediaModel::request(page);
    request.insert(u"media_type"_s, u"audio"_s);
    return request;
}
