#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QFileDialog;

// The system's way of picking a file to write or to read: Qt's file dialog, opened without
// blocking (the answer comes with chosen()). `answer`, when set, is taken instead of asking
// (for tests and scripts; it also serves where no dialog can be shown).
class FileChooser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl answer MEMBER m_answer)

public:
    explicit FileChooser(QObject *parent = nullptr);
    ~FileChooser() override;

    // A new file, offered as `suggestedName` in the documents folder.
    Q_INVOKABLE void chooseToSave(const QString &title, const QString &suggestedName, const QString &nameFilter);
    // An existing file.
    Q_INVOKABLE void chooseToOpen(const QString &title, const QString &nameFilter);

signals:
    void chosen(const QUrl &file);

private:
    void ask(bool save, const QString &title, const QString &suggestedName, const QString &nameFilter);

    QUrl m_answer;
    QPointer<QFileDialog> m_dialog;
};
