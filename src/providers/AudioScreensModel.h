#pragma once

#include "PagedMediaModel.h"

// The audio playbacks of the catalogue, page by page ("fetch_media" with "media_type"
// "audio").
class AudioScreensModel : public PagedMediaModel
{
    Q_OBJECT
    QML_ELEMENT

public:
    // For QML: the program's content service and signed-in user.
    explicit AudioScreensModel(QObject *parent = nullptr);
    AudioScreensModel(ContentService &service, std::optional<Userdata> user, QObject *parent = nullptr);

protected:
    QString endpoint() const override;
    QJsonObject request(int page) const override;
};
