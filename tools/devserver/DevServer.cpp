#include "DevServer.h"

#include "ApiRequest.h"
#include "HttpError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cstdio>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr size_t maxBodyBytes = 16 * 1024 * 1024;

void sendJson(httplib::Response &response, int status, const QJsonObject &body)
{
    response.status = status;
    response.set_content(QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json; charset=utf-8");
}

void sendError(httplib::Response &response, int status, const QString &message)
{
    sendJson(response, status, QJsonObject{{u"status"_s, u"error"_s}, {u"message"_s, message}});
}

const char *contentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "wav"_L1)
        return "audio/wav";
    if (suffix == "png"_L1)
        return "image/png";
    if (suffix == "mp4"_L1)
        return "video/mp4";
    if (suffix == "m3u8"_L1)
        return "application/vnd.apple.mpegurl";
    if (suffix == "ts"_L1)
        return "video/mp2t";
    return "application/octet-stream";
}

} // namespace

DevServer::DevServer(QString mediaDir, bool verbose)
    : m_mediaDir(QDir(mediaDir).canonicalPath())
{
    m_http.set_payload_max_length(maxBodyBytes);
    m_http.Get("/media/(.+)", [this](const httplib::Request &request, httplib::Response &response) {
        serveMedia(request, response);
    });
    m_http.Get("/", [](const httplib::Request &, httplib::Response &response) {
        sendJson(response, 200, QJsonObject{{u"service"_s, u"tonvela-devserver"_s}, {u"endpoints"_s, u"/tonvela/"_s}});
    });
    m_http.set_error_handler([](const httplib::Request &request, httplib::Response &response) {
        if (!response.body.empty() || response.has_header("Content-Range"))
            return;
        sendError(response, response.status,
                  response.status == 404 ? u"no such resource: "_s + QString::fromStdString(request.path)
                                         : u"request refused (HTTP %1)"_s.arg(response.status));
    });
    m_http.set_logger([verbose](const httplib::Request &request, const httplib::Response &response) {
        if (verbose || response.status >= 400)
            std::fprintf(stderr, "%s %s -> %d\n", request.method.c_str(), request.path.c_str(), response.status);
    });
}

template<class Call>
void DevServer::answer(httplib::Response &response, Call call) const
{
    try {
        sendJson(response, 200, call());
    } catch (const HttpError &error) {
        sendError(response, error.status(), error.message());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "internal error: %s\n", error.what());
        sendError(response, 500, u"internal error"_s);
    }
}

void DevServer::wrongMethod(const std::string &path, const char *allowed)
{
    const auto refuse = [allowed](const httplib::Request &, httplib::Response &response) {
        response.set_header("Allow", allowed);
        sendError(response, 405, u"use %1"_s.arg(QLatin1String(allowed)));
    };
    if (QLatin1String(allowed) == "POST"_L1)
        m_http.Get(path, refuse);
    else
        m_http.Post(path, refuse);
}

void DevServer::post(const QString &endpoint, Handler handler)
{
    wrongMethod(("/tonvela/" + endpoint).toStdString(), "POST");
    m_http.Post(("/tonvela/" + endpoint).toStdString(),
                [this, handler](const httplib::Request &request, httplib::Response &response) {
                    // The program declares no content type (Qt then says form-urlencoded):
                    // the body is read as JSON whatever the header says.
                    answer(response, [&] { return handler(ApiRequest(ApiRequest::envelope(request.body), origin(request))); });
                });
}

void DevServer::get(const QString &endpoint, GetHandler handler)
{
    wrongMethod(("/tonvela/" + endpoint).toStdString(), "GET");
    m_http.Get(("/tonvela/" + endpoint).toStdString(),
               [this, handler](const httplib::Request &request, httplib::Response &response) {
                   answer(response, [&] { return handler(origin(request)); });
               });
}

QString DevServer::origin(const httplib::Request &request) const
{
    // Media URLs use the address the client reached us under (127.0.0.1 or localhost).
    static const QRegularExpression hostPattern(u"^[A-Za-z0-9.\\-]+(:[0-9]+)?$"_s);
    const QString host = QString::fromStdString(request.get_header_value("Host"));
    if (hostPattern.match(host).hasMatch())
        return u"http://"_s + host;
    return u"http://%1:%2"_s.arg(m_host).arg(m_port);
}

void DevServer::serveMedia(const httplib::Request &request, httplib::Response &response) const
{
    const QString relative = QString::fromStdString(request.matches[1]);
    const QString path = QDir::cleanPath(m_mediaDir + u'/' + relative);
    const QFileInfo info(path);
    if (relative.contains(".."_L1) || !path.startsWith(m_mediaDir + u'/') || !info.isFile()) {
        sendError(response, 404, u"no such file"_s);
        return;
    }
    const auto size = size_t(info.size());
    for (const auto &[first, last] : request.ranges) {
        const bool satisfiable = first >= 0 ? size_t(first) < size && (last < 0 || last >= first) : last > 0;
        if (!satisfiable) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
    }
    // httplib cuts the requested range out of the provided content and answers 206 with
    // Content-Range; each chunk is read from the file as it is sent.
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        sendError(response, 500, u"cannot read file"_s);
        return;
    }
    response.set_content_provider(size, contentType(path),
                                  [file](size_t offset, size_t length, httplib::DataSink &sink) {
                                      constexpr size_t chunk = 256 * 1024;
                                      if (!file->seek(qint64(offset)))
                                          return false;
                                      const QByteArray bytes = file->read(qint64(std::min(length, chunk)));
                                      if (bytes.isEmpty())
                                          return false;
                                      return sink.write(bytes.constData(), size_t(bytes.size()));
                                  });
}

int DevServer::bind(const QString &host, int port)
{
    m_host = host;
    if (port == 0)
        m_port = m_http.bind_to_any_port(host.toStdString());
    else
        m_port = m_http.bind_to_port(host.toStdString(), port) ? port : -1;
    return m_port;
}

bool DevServer::listen()
{
    return m_http.listen_after_bind();
}

void DevServer::stop()
{
    m_http.stop();
}
