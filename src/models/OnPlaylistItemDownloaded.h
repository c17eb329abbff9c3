#pragma once

#include <QMetaType>

// A download started from a playlist's screen has finished: that playlist's items changed.
struct OnPlaylistItemDownloaded
{
    Q_GADGET
    Q_PROPERTY(qint64 playlistId MEMBER playlistId)

public:
    qint64 playlistId = 0;
};

Q_DECLARE_METATYPE(OnPlaylistItemDownloaded)
