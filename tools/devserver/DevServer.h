#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <utility>
#include <httplib.h>

class ApiRequest;

// The HTTP side of the service: every endpoint is /tonvela/NAME, a POST whose body must be
// {"data": {...}} whatever its declared content type (the categories list is a GET). Answers
// are JSON; a refused request is answered {"status": "error", "message": ...} with its HTTP
// status (400 for a malformed body). Files are served under /media/ with Content-Length and
// one byte range (206), so downloads can pause and resume; several ranges, or a Range header
// that does not parse, get the whole file (200). Links in answers start with origin().
class DevServer
{
public:
    using Handler = std::function<QJsonObject(const ApiRequest &)>;
    // A handler that chooses its success status (201 for something created).
    using StatusHandler = std::function<std::pair<int, QJsonObject>(const ApiRequest &)>;
    using GetHandler = std::function<QJsonObject(const QString &origin)>;

    DevServer(QString mediaDir, bool verbose);

    void post(const QString &endpoint, Handler handler);
    void postWithStatus(const QString &endpoint, StatusHandler handler);
    void get(const QString &endpoint, GetHandler handler);

    // Binds to host:port (0 = any free port); returns the port, or -1.
    int bind(const QString &host, int port);
    // The "http://HOST:PORT" that links in answers start with; by default the address bound.
    void setPublicUrl(const QString &url);
    // Serves until stop(); returns false if the server could not run.
    bool listen();
    void stop();

private:
    // Answers 405 to the other method on an endpoint's path.
    void wrongMethod(const std::string &path, const char *allowed);
    void serveMedia(const httplib::Request &request, httplib::Response &response) const;
    // The public address when one is set, else "http://HOST:PORT" of the address bound.
    QString origin() const;
    template<class Call>
    void answer(httplib::Response &response, Call call) const;

    httplib::Server m_http;
    QString m_mediaDir;
    QString m_host;
    int m_port = 0;
    QString m_publicUrl;
};
