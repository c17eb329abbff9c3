// The two processes of bench/downloads.sh.
//
//   bench_downloads serve MEGABYTES
//       An HTTP server on 127.0.0.1 (a free port) that serves /file/0 ... /file/9, each
//       MEGABYTES of the same incompressible bytes, with Content-Length and byte ranges, and
//       /small, 64 KB of them. Prints "listening on http://127.0.0.1:PORT" and serves until
//       killed.
//   bench_downloads fetch FOLDER [WARM-UP-URL URL...]
//       Starts a DownloadPool and waits for its workers. Downloads WARM-UP-URL once per worker,
//       all at once, so that each worker has made its first request (the first request of a
//       network access manager costs several milliseconds of setting up, once per run). Then
//       downloads every URL at once into FOLDER (file 0, 1, ...) and prints "downloaded BYTES
//       bytes in SECONDS s", the time from the first of those download() calls to the last
//       Finished. Without URLs it only starts the pool and stops: the same process idle, for
//       its peak memory.

#include "downloads/DownloadPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QTextStream>
#include <httplib.h>
#include <iostream>

using namespace Qt::Literals::StringLiterals;

namespace {

int serve(qint64 megabytes)
{
    const std::string body = [megabytes] {
        std::string bytes(size_t(megabytes) * 1024 * 1024, '\0');
        QRandomGenerator(1).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    const auto serveBytes = [&body](size_t size) {
        return [&body, size](const httplib::Request &, httplib::Response &response) {
            // The library answers a Range itself; the provider is asked for slices of at most 1 MB.
            response.set_content_provider(size, "application/octet-stream",
                                          [&body](size_t offset, size_t length, httplib::DataSink &sink) {
                                              return sink.write(body.data() + offset, std::min<size_t>(length, 1 << 20));
                                          });
        };
    };
    server.Get(R"(/file/\d)", serveBytes(body.size()));
    server.Get("/small", serveBytes(std::min<size_t>(body.size(), 64 * 1024)));
    const int port = server.bind_to_any_port("127.0.0.1");
    std::cout << "listening on http://127.0.0.1:" << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}

// Downloads every URL at once into FOLDER/PREFIX0, PREFIX1, ...; the event loop's exit
// code is 0 once all have finished, 1 on a failure.
std::vector<std::shared_ptr<DownloadRequest>> downloadAll(DownloadPool &pool, const QStringList &urls,
                                                          const QString &folder, const QString &prefix)
{
    std::vector<std::shared_ptr<DownloadRequest>> requests;
    auto finished = std::make_shared<int>(0);
    for (const QString &url : urls) {
        requests.push_back(pool.download(QUrl(url), QDir(folder).absoluteFilePath(prefix + QString::number(requests.size()))));
        DownloadRequest *request = requests.back().get();
        QObject::connect(request, &DownloadRequest::failed, qApp, [](const QString &message) {
            QTextStream(stderr) << "failed: " << message << '\n';
            qApp->exit(1);
        });
        QObject::connect(request, &DownloadRequest::stateChanged, qApp,
                         [finished, count = int(urls.size())](DownloadRequest::State state) {
                             if (state == DownloadRequest::State::Finished && ++*finished == count)
                                 qApp->exit(0);
                         });
    }
    return requests;
}

int fetch(const QString &folder, const QStringList &warmUpAndUrls)
{
    DownloadPool pool;
    QFutureWatcher<void> watcher;
    watcher.setFuture(pool.start());
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, qApp, [] { qApp->exit(0); });
    QCoreApplication::exec();
    if (warmUpAndUrls.isEmpty())
        return 0;

    const auto warmUp = downloadAll(pool, QStringList(DownloadPool::workerCount, warmUpAndUrls[0]), folder, u"warm-up-"_s);
    if (QCoreApplication::exec() != 0)
        return 1;
    QElapsedTimer clock;
    clock.start();
    const auto requests = downloadAll(pool, warmUpAndUrls.mid(1), folder, QString());
    if (QCoreApplication::exec() != 0)
        return 1;
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    qint64 bytes = 0;
    for (const auto &request : requests)
        bytes += QFileInfo(request->path()).size();
    QTextStream(stdout) << "downloaded " << bytes << " bytes in " << seconds << " s\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("serve"))
        return serve(arguments[1].toLongLong());
    if (arguments.size() >= 2 && arguments[0] == QLatin1String("fetch"))
        return fetch(arguments[1], arguments.mid(2));
    QTextStream(stderr) << "usage: bench_downloads serve MEGABYTES | fetch FOLDER [WARM-UP-URL URL...]\n";
    return 2;
}
