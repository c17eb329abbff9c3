#pragma once

#include <QMetaType>

// An item was removed from a playlist; a playlist screen reloads its items.
struct OnPlaylistMediaDeleted
{
    Q_GADGET
};

Q_DECLARE_METATYPE(OnPlaylistMediaDeleted)
