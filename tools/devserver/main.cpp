// tonvela-devserver: the demo content service for Tonvela.
//
//   tonvela-devserver [--port N] [--host ADDRESS] [--public-url URL] [--data DIR] [--verbose]
//                     [--social-login-jwks FILE --social-login-client-id ID [--social-login-issuer ISS]]
//                     [--trust-social-login]
//
// On first start it generates the demo catalogue into DIR; then it serves it. The first line
// on standard output is "listening on http://HOST:PORT" (with --port 0 the port is chosen
// free); everything else goes to standard error.

#include "AccountsApi.h"
#include "BackupApi.h"
#include "CatalogueApi.h"
#include "CatalogueSeed.h"
#include "CommentsApi.h"
#include "DevServer.h"
#include "MediaCatalogue.h"
#include "Store.h"

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUrl>
#include <csignal>
#include <optional>
#include <cstdio>
#include <thread>

using namespace Qt::Literals::StringLiterals;

// Prepares everything in order, then serves until a signal arrives. The checks below return 2 for
// a wrong option and 1 when a folder, file, catalogue or address cannot be used; a clean stop
// returns 0.
int main(int argc, char *argv[])
{
    // Pictures are drawn with QPainter (fonts need a GUI application), never shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable above has to be set
    // before it.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tonvela-devserver"_s);

    QCommandLineParser options;
    options.setApplicationDescription(u"Demo content service for Tonvela"_s);
    options.addHelpOption();
    options.addOption({u"port"_s, u"Port to listen on; 0 picks a free one (default 8080)."_s, u"N"_s, u"8080"_s});
    options.addOption({u"host"_s, u"Address to listen on (default 127.0.0.1)."_s, u"ADDRESS"_s, u"127.0.0.1"_s});
    options.addOption({u"public-url"_s,
                       u"Address clients reach the service under, that links in answers start with "
                       "(default http://HOST:PORT of the address listened on)."_s,
                       u"URL"_s});
    options.addOption({u"data"_s, u"Folder of the catalogue and the service's state."_s, u"DIR"_s,
                       QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/tonvela-devserver"_s});
    options.addOption({u"verbose"_s, u"Log every request on standard error."_s});
    options.addOption({u"social-login-jwks"_s,
                       u"The identity provider's public keys (a JWKS file): social sign-ins are accepted with an "
                       "id_token signed by one of them."_s,
                       u"FILE"_s});
    options.addOption({u"social-login-client-id"_s, u"The client id id_tokens must be issued for."_s, u"ID"_s});
    options.addOption({u"social-login-issuer"_s, u"The issuer id_tokens must name (default https://accounts.google.com)."_s,
                       u"ISS"_s, u"https://accounts.google.com"_s});
    options.addOption({u"trust-social-login"_s,
                       u"For demos only: accept social sign-ins without an id_token, on the e-mail they name."_s});
    // Ends the program itself after --help or on an unknown option.
    options.process(app);

    bool portOk = false;
    const int port = options.value(u"port"_s).toInt(&portOk);
    // toInt() gives 0 for text that is no number, and 0 is a valid choice here, so only portOk
    // tells "--port abc" from "--port 0".
    if (!portOk || port < 0 || port > 65535) {
        std::fprintf(stderr, "--port must be a number from 0 to 65535\n");
        return 2;
    }
    const QUrl publicUrl(options.value(u"public-url"_s));
    // Checked only when given, since the option has no default and its empty value would fail.
    // "localhost:8080" is refused: QUrl reads "localhost" as the scheme.
    if (options.isSet(u"public-url"_s)
        && (!publicUrl.isValid() || (publicUrl.scheme() != "http"_L1 && publicUrl.scheme() != "https"_L1)
            || publicUrl.host().isEmpty())) {
        std::fprintf(stderr, "--public-url must be an http:// or https:// address\n");
        return 2;
    }
    const QString dataDir = QDir(options.value(u"data"_s)).absolutePath();
    if (!QDir().mkpath(dataDir)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(dataDir));
        return 1;
    }

    // SIGINT and SIGTERM are taken by a thread of their own, which stops the server cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so the signals are blocked before
    // the server and its threads exist. sigwait() below needs them blocked too. A signal that
    // comes while the catalogue is being generated stays pending until then.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Store holds a mutex and cannot be copied, so the seed and the APIs all share this object.
    // Being declared before them, it is destroyed after them.
    Store store(dataDir + u"/devserver.db"_s);
    const QString mediaDir = dataDir + u"/media"_s;
    try {
        QElapsedTimer timer;
        timer.start();
        QStringList notes;
        CatalogueSeed seed(store, mediaDir);
        // ensure() returns true when it has generated the catalogue; the notes are printed in
        // either case.
        if (seed.ensure(notes))
            std::fprintf(stderr, "generated the demo catalogue in %s (%lld ms)\n", qPrintable(dataDir), timer.elapsed());
        for (const QString &note : notes)
            std::fprintf(stderr, "note: %s\n", qPrintable(note));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "cannot prepare the catalogue: %s\n", error.what());
        return 1;
    }

    // Stays empty without --social-login-jwks; the code further down takes that as "no id_token
    // can be checked".
    std::optional<IdTokenVerifier> verifier;
    if (options.isSet(u"social-login-jwks"_s)) {
        QFile jwks(options.value(u"social-login-jwks"_s));
        if (options.value(u"social-login-client-id"_s).isEmpty()) {
            std::fprintf(stderr, "--social-login-jwks needs --social-login-client-id\n");
            return 2;
        }
        // The size is limited before readAll() loads the file into memory; exactly 1 MiB (1048576
        // bytes) still passes.
        if (!jwks.open(QIODevice::ReadOnly) || jwks.size() > 1024 * 1024) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(jwks.fileName()));
            return 1;
        }
        // A key file that the verifier rejects with an exception ends the start here, with the
        // file's name in the message, rather than running on without the check.
        try {
            verifier.emplace(jwks.readAll(), options.value(u"social-login-client-id"_s),
                             options.value(u"social-login-issuer"_s));
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(jwks.fileName()), error.what());
            return 1;
        }
    }

    MediaCatalogue media(store);
    DevServer server(mediaDir, options.isSet(u"verbose"_s));
    CatalogueApi catalogue(store, media);
    CommentsApi comments(store);
    AccountsApi accounts(store);
    if (verifier)
        accounts.setIdTokenVerifier(std::move(*verifier));
    accounts.trustSocialSignIn(options.isSet(u"trust-social-login"_s));
    // Moving the verifier's content out above does not empty the optional, so this test still
    // tells whether one was configured.
    if (!verifier && !options.isSet(u"trust-social-login"_s))
        std::fprintf(stderr, "note: social sign-in is off (no --social-login-jwks, no --trust-social-login)\n");
    BackupApi backups(store, media);
    // Each API registers itself with the server before listen() starts answering requests.
    catalogue.install(server);
    comments.install(server);
    accounts.install(server);
    backups.install(server);

    if (options.isSet(u"public-url"_s))
        server.setPublicUrl(publicUrl.toString(QUrl::RemoveQuery | QUrl::RemoveFragment));
    const QString host = options.value(u"host"_s);
    // Returns the port really in use, or a negative number on failure. With --port 0 it differs
    // from the requested port, which is why the line below prints this value.
    const int bound = server.bind(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", qPrintable(host), port);
        return 1;
    }
    std::printf("listening on http://%s:%d\n", qPrintable(host), bound);
    // Standard output is buffered when it goes to a pipe; without the flush, a program waiting for
    // this line would not see it while the server runs.
    std::fflush(stdout);

    // The thread uses the server and the signal set by reference; both live in main's frame, which
    // listen() keeps alive while serving.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    });
    // Detached because sigwait() may never return: if listen() fails without a signal, joining
    // would hang, and destroying a joinable thread would terminate the program.
    stopper.detach();
    return server.listen() ? 0 : 1;
}
