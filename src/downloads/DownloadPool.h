#pragma once

#include "DownloadRequest.h"

#include <QFuture>
#include <QObject>
#include <memory>

// Downloads files on worker threads of their own: at most `workerCount` transfers at once,
// the others wait first in, first out. Each transfer streams into PATH.part through a fixed
// buffer and is renamed to PATH when complete; a resumed transfer asks for the rest with a
// Range header and appends only when the server answers 206 with a Content-Range that starts
// at the bytes already held, otherwise it starts the file over.
class DownloadPool : public QObject
{
    Q_OBJECT

public:
    static constexpr int workerCount = 5;

    explicit DownloadPool(QObject *parent = nullptr);
    ~DownloadPool() override; // stops every transfer (their parts stay) and the workers

    // Starts the workers; the future completes once all of them are ready.
    QFuture<void> start();

    // A new request for `url` into the file `path`, first in state Queued. The pool keeps it
    // until it has ended; the caller holds it as long as it wants to follow it.
    std::shared_ptr<DownloadRequest> download(const QUrl &url, const QString &path);
};
