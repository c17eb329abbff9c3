#pragma once

#include "PagedMediaModel.h"

// The trending media of the catalogue, page by page ("getTrendingMedia").
class MediaScreensModel : public PagedMediaModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    // For QML: the program's content service and signed-in user.
    explicit MediaScreensModel(QObject *parent = nullptr);
    MediaScreensModel(ContentService &service, std::optional<Userdata> user, QObject *parent = nullptr);

protected:
    QString endpoint() const override;
};
