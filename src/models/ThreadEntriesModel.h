#pragma once

#include "ThreadEntry.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// The rows of an open comment or reply thread, oldest first. Older pages are inserted at
// the top and new entries at the bottom, so the view keeps its delegates and position.
// Rows know whether the signed-in user wrote them (`isOwner`).
class ThreadEntriesModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the comment and reply models")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        EntryIdRole = Qt::UserRole + 1,
        DateRole,
        RepliesRole,
        EmailRole,
        NameRole,
        InitialRole,
        ContentRole,
        ShownTextRole,
        ReadableRole,
        IsOwnerRole,
    };
    Q_ENUM(Role)

    // What a row shows in place of a text that cannot be decoded.
    static const QString unreadableText;

    explicit ThreadEntriesModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_entries.size()); }
    const QList<ThreadEntry> &entries() const { return m_entries; }
    // The row of the entry `id`, or -1.
    int rowOf(qint64 id) const;

    void setEntries(const QList<ThreadEntry> &entries);
    void prependEntries(const QList<ThreadEntry> &entries);
    void appendEntry(const ThreadEntry &entry);
    // Each false when there is no entry `id`.
    bool removeEntry(qint64 id);
    bool setContent(qint64 id, const QString &encoded);
    bool setReplies(qint64 id, qint64 replies);

    // The e-mail address of the signed-in user (null: nobody), which decides `isOwner`.
    void setOwnerEmail(const QString &email);
    bool isOwner(const QString &email) const { return !m_ownerEmail.isEmpty() && email == m_ownerEmail; }

signals:
    void countChanged();

private:
    void changedAt(int row, const QList<int> &roles);

    QList<ThreadEntry> m_entries;
    QString m_ownerEmail;
};
