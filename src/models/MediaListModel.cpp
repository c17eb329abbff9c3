/*
 * Keeps one flat list of Media and answers a view from it by role. Replacing the list resets the
 * model, while appending and moving announce the exact rows touched; in each case m_items changes
 * only between the matching begin and end calls, as views rely on that order. playAt() reads the
 * same list, narrows it to the tapped item's type and ends in openRoute, after preparing a player
 * if the item is audio.
 */
#include "MediaListModel.h"

#include "app/AppRegistry.h"
#include "providers/AudioPlayerModel.h"
#include "utils/Utility.h"

using namespace Qt::Literals::StringLiterals;

MediaListModel::MediaListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int MediaListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant MediaListModel::data(const QModelIndex &index, int role) const
{
    // Also rejects a row past the end, so the at() below stays within the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Media &media = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return media.title;
    case IdRole:
        return media.id;
    case CategoryRole:
        return media.category;
    case CoverPhotoRole:
        return media.coverPhoto;
    case MediaTypeRole:
        return media.mediaType;
    case DurationRole:
        // An unset duration becomes an invalid variant, which QML sees as undefined rather than 0.
        return media.duration ? QVariant(*media.duration) : QVariant();
    case ViewsCountRole:
        return media.viewsCount ? QVariant(*media.viewsCount) : QVariant();
    case StreamUrlRole:
        return media.streamUrl;
    case LyricsRole:
        return media.lyrics;
    case ChordRole:
        return media.chord;
    case MediaRole:
        return QVariant::fromValue(media);
    }
    return {};
}

QHash<int, QByteArray> MediaListModel::roleNames() const
{
    // These are the names delegates bind to. The id goes out as "mediaId" because `id` has a
    // meaning of its own in QML. The base class's names are not merged in, so "display" is not
    // among them.
    return {
        {IdRole, "mediaId"},
        {TitleRole, "title"},
        {CategoryRole, "category"},
        {CoverPhotoRole, "coverPhoto"},
        {MediaTypeRole, "mediaType"},
        {DurationRole, "duration"},
        {ViewsCountRole, "viewsCount"},
        {StreamUrlRole, "streamUrl"},
        {LyricsRole, "lyrics"},
        {ChordRole, "chord"},
        {MediaRole, "media"},
    };
}

void MediaListModel::setItems(const QList<Media> &items)
{
    const int before = count();
    beginResetModel();
    m_items = items;
    endResetModel();
    // A replacement of equal length still resets the rows, but bindings on count have nothing to
    // update.
    if (count() != before)
        emit countChanged();
}

void MediaListModel::appendItems(const QList<Media> &items)
{
    if (items.isEmpty())
        return;
    // The last row is inclusive: 10 items added to 20 rows are announced as 20 to 29. An empty
    // list would give a last row before the first, hence the return above.
    beginInsertRows({}, count(), count() + int(items.size()) - 1);
    m_items.append(items);
    endInsertRows();
    emit countChanged();
}

bool MediaListModel::moveItem(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return false;
    // Qt refuses a move of a row onto itself, and the item is already where it should be.
    if (from == to)
        return true;
    // Qt counts the destination before the removal: one further on when moving down.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    // QList::move takes the final index instead: moving 0 to 2 turns A B C D into B C A D, while
    // beginMoveRows was told 3.
    m_items.move(from, to);
    endMoveRows();
    return true;
}

QVariant MediaListModel::get(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return QVariant::fromValue(m_items.at(row));
}

void MediaListModel::playAt(int row, bool exactAudioType)
{
    if (row < 0 || row >= count())
        return;
    const Media media = m_items.at(row);
    const QList<Media> queue = Utility::extractMediaByType(m_items, media.mediaType);
    const bool audio = exactAudioType ? media.mediaType == u"audio"_s
                                      : media.mediaType.toLower() == u"audio"_s;
    if (audio) {
        // The tapped item's place among the items of its type.
        int index = 0;
        // Counting rows instead of searching for the record keeps duplicates apart. With the types
        // audio, video, audio, audio, a tap on row 3 gives index 2.
        for (int i = 0; i < row; ++i)
            if (m_items.at(i).mediaType == media.mediaType)
                ++index;
        AudioPlayerModel *player = m_player ? m_player : &AppRegistry::instance()->audioPlayerModel();
        player->preparePlaylist(queue, media, index);
        emit openRoute(u"/playerpage"_s, {});
        return;
    }
    QVariantList list;
    list.reserve(queue.size());
    for (const Media &entry : queue)
        list.append(QVariant::fromValue(entry));
    emit openRoute(u"/videoplayer"_s, QVariantMap{{u"item"_s, QVariant::fromValue(media)}, {u"items"_s, list}});
}
