/*
 * Sends both public calls through ask(), which either reports the preset answer or opens a dialog
 * without waiting for it. One dialog is tracked at a time in m_dialog, a QPointer that becomes
 * null when the dialog deletes itself on closing.
 */
#include "FileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QStandardPaths>

FileChooser::FileChooser(QObject *parent)
    : QObject(parent)
{
}

FileChooser::~FileChooser()
{
    // The dialog has no parent to delete it; once it has deleted itself, this does nothing.
    delete m_dialog;
}

void FileChooser::chooseToSave(const QString &title, const QString &suggestedName, const QString &nameFilter)
{
    ask(true, title, suggestedName, nameFilter);
}

void FileChooser::chooseToOpen(const QString &title, const QString &nameFilter)
{
    ask(false, title, {}, nameFilter);
}

void FileChooser::ask(bool save, const QString &title, const QString &suggestedName, const QString &nameFilter)
{
    if (!m_answer.isEmpty()) {
        // Queued so that chosen() comes after the call returns, as with a real dialog; the copy
        // keeps out a later change of m_answer.
        QMetaObject::invokeMethod(this, [this, answer = m_answer] { emit chosen(answer); }, Qt::QueuedConnection);
        return;
    }
    // QFileDialog is a widget and needs a QApplication; a plain QGuiApplication fails this cast,
    // and chosen() is then not emitted.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        qWarning("no file dialog in this process");
        return;
    }
    if (m_dialog)
        m_dialog->close();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    auto *dialog = new QFileDialog(nullptr, title, documents, nameFilter);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        // A name typed without a suffix, such as "list", becomes "list.json".
        dialog->setDefaultSuffix(QStringLiteral("json"));
        dialog->selectFile(QDir(documents).filePath(suggestedName));
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    // (urlSelected comes from the platform's own dialogs only)
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString &path) { emit chosen(QUrl::fromLocalFile(path)); });
    dialog->open();
}
