/*
 * Holds the entries of a thread and reports each change to the view as narrowly as it can. Edits
 * address an entry by id: rowOf() finds its row, and only that row, with the roles affected, is
 * announced. Ownership is not stored in the rows but worked out from m_ownerEmail when asked for,
 * so a new address needs a signal though no entry changed.
 */
#include "ThreadEntriesModel.h"

using namespace Qt::Literals::StringLiterals;

const QString ThreadEntriesModel::unreadableText = u"Este texto não pode ser exibido."_s;

ThreadEntriesModel::ThreadEntriesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int ThreadEntriesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ThreadEntriesModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ThreadEntry &entry = m_entries.at(index.row());
    switch (role) {
    case EntryIdRole:
        return entry.id;
    case DateRole:
        return entry.date;
    case RepliesRole:
        return entry.replies;
    case EmailRole:
        return entry.email;
    case NameRole:
        return entry.name;
    case InitialRole:
        return entry.initial();
    case ContentRole:
        return entry.content;
    case ShownTextRole:
        // The fallback looks like any other text to a view; ReadableRole is what tells them apart.
        return entry.text.value_or(unreadableText);
    case ReadableRole:
        return entry.text.has_value();
    case IsOwnerRole:
        return isOwner(entry.email);
    default:
        return {};
    }
}

QHash<int, QByteArray> ThreadEntriesModel::roleNames() const
{
    return {{EntryIdRole, "entryId"},     {DateRole, "date"},         {RepliesRole, "replies"},
            {EmailRole, "email"},         {NameRole, "name"},         {InitialRole, "initial"},
            {ContentRole, "content"},     {ShownTextRole, "shownText"}, {ReadableRole, "readable"},
            {IsOwnerRole, "isOwner"}};
}

int ThreadEntriesModel::rowOf(qint64 id) const
{
    // A linear search; if an id occurs twice, the upper row wins.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).id == id)
            return row;
    }
    return -1;
}

void ThreadEntriesModel::setEntries(const QList<ThreadEntry> &entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
    // Sent on every replacement, even one of equal length.
    emit countChanged();
}

void ThreadEntriesModel::prependEntries(const QList<ThreadEntry> &entries)
{
    if (entries.isEmpty())
        return;
    // Three older entries take rows 0 to 2 and the former first row becomes row 3. An empty page
    // would announce 0 to -1, hence the return above.
    beginInsertRows({}, 0, int(entries.size()) - 1);
    m_entries = entries + m_entries;
    endInsertRows();
    emit countChanged();
}

void ThreadEntriesModel::appendEntry(const ThreadEntry &entry)
{
    const int row = int(m_entries.size());
    // Taken before the append, the old size is the new entry's row.
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
    emit countChanged();
}

bool ThreadEntriesModel::removeEntry(qint64 id)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
    emit countChanged();
    return true;
}

bool ThreadEntriesModel::setContent(qint64 id, const QString &encoded)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    m_entries[row].setContent(encoded);
    // New content can change the raw text, the decoded text and whether it is readable, so all
    // three roles are named.
    changedAt(row, {ContentRole, ShownTextRole, ReadableRole});
    return true;
}

bool ThreadEntriesModel::setReplies(qint64 id, qint64 replies)
{
    const int row = rowOf(id);
    if (row < 0)
        return false;
    m_entries[row].replies = replies;
    changedAt(row, {RepliesRole});
    return true;
}

void ThreadEntriesModel::setOwnerEmail(const QString &email)
{
    // QString's == treats null and empty as equal; the second test tells them apart, so
    // m_ownerEmail follows that change too.
    if (email == m_ownerEmail && email.isNull() == m_ownerEmail.isNull())
        return;
    m_ownerEmail = email;
    // Any row may gain or lose its owner mark, so the whole range is announced. An empty model has
    // no valid index to give.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {IsOwnerRole});
}

void ThreadEntriesModel::changedAt(int row, const QList<int> &roles)
{
    emit dataChanged(index(row), index(row), roles);
}
