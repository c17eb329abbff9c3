#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVariantList>

// The argument of most pushed routes: the one thing the new screen is about, and a list
// that goes with it (for the video player, the queue the item was chosen from).
struct ScreenArguements
{
    Q_GADGET
    Q_PROPERTY(QVariant item MEMBER item)
    Q_PROPERTY(QVariantList items MEMBER items)

public:
    QVariant item;      // a Media, Playlists, Categories or Downloads record, or none
    QVariantList items; // empty when not used
};

Q_DECLARE_METATYPE(ScreenArguements)
