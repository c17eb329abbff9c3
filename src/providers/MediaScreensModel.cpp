/*
 * Names the endpoint for PagedMediaModel, which does the fetching; the one-argument constructor
 * takes the content service and the signed-in user from the registry at construction, so the
 * registry must exist by then.
 */
#include "MediaScreensModel.h"

#include "app/AppRegistry.h"
#include "providers/AppStateNotifier.h"
#include "service/ContentService.h"

using namespace Qt::Literals::StringLiterals;

MediaScreensModel::MediaScreensModel(QObject *parent)
    : MediaScreensModel(AppRegistry::instance()->contentService(),
                        AppRegistry::instance()->appStateNotifier().userdata(), parent)
{
}

MediaScreensModel::MediaScreensModel(ContentService &service, std::optional<Userdata> user, QObject *parent)
    : PagedMediaModel(service, std::move(user), parent)
{
}

QString MediaScreensModel::endpoint() const
{
    return u"getTrendingMedia"_s;
}
