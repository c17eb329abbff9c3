#include "DevServer.h"

#include "ApiRequest.h"
#include "HttpError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The token of an "Authorization: Bearer TOKEN" header, empty without one.
QString bearerToken(const httplib::Request &request)
{
    const QString value = QString::fromStdString(request.get_header_value("Authorization")).trimmed();
    if (!value.startsWith("Bearer "_L1, Qt::CaseInsensitive))
        return {};
    return value.mid(7).trimmed();
}

constexpr size_t maxBodyBytes = 16 * 1024 * 1024;
constexpr const char *mediaPrefix = "/media/";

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
    m_http.Get(std::string(mediaPrefix) + "(.+)", [this](const httplib::Request &request, httplib::Response &response) {
        serveMedia(request, response);
    });
    m_http.Get("/", [](const httplib::Request &, httplib::Response &response) {
        sendJson(response, 200, QJsonObject{{u"service"_s, u"tonvela-devserver"_s}, {u"endpoints"_s, u"/tonvela/"_s}});
    });
    m_http.set_error_handler([this](const httplib::Request &request, httplib::Response &response) {
        if (!response.body.empty() || response.has_header("Content-Range"))
            return;
        // httplib refuses a Range header it cannot parse before any handler runs; a file is
        // then served whole instead (dropping what part of the header did parse).
        if (response.status == 416 && (request.method == "GET" || request.method == "HEAD")
            && request.path.starts_with(mediaPrefix)) {
            const_cast<httplib::Request &>(request).ranges.clear();
            serveMedia(request, response);
            return;
        }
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
        const auto [status, body] = call();
        sendJson(response, status, body);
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
    postWithStatus(endpoint, [handler](const ApiRequest &request) { return std::pair(200, handler(request)); });
}

void DevServer::postWithStatus(const QString &endpoint, StatusHandler handler)
{
    wrongMethod(("/tonvela/" + endpoint).toStdString(), "POST");
    // The program declares no content type (Qt then says form-urlencoded): the body is read as
    // raw bytes and parsed as JSON whatever the header says. A handler with a content reader
    // keeps httplib from parsing form bodies itself, which would refuse any above 8 KB; the
    // service's own limit (set_payload_max_length) still applies.
    m_http.Post(("/tonvela/" + endpoint).toStdString(),
                [this, handler](const httplib::Request &request, httplib::Response &response,
                                const httplib::ContentReader &content) {
                    std::string body;
                    if (request.is_multipart_form_data()) {
                        // httplib would split a multipart body into parts; hide the label so the
                        // bytes arrive as sent (the request is httplib's own object).
                        const_cast<httplib::Request &>(request).headers.erase("Content-Type");
                    }
                    const bool read = content([&body](const char *data, size_t length) {
                        body.append(data, length);
                        return true;
                    });
                    if (!read)
                        return; // httplib answers (413 above the limit, 400 for a broken body)
                    answer(response, [&] {
                        return handler(ApiRequest(ApiRequest::envelope(body), origin(), bearerToken(request)));
                    });
                });
}

void DevServer::get(const QString &endpoint, GetHandler handler)
{
    wrongMethod(("/tonvela/" + endpoint).toStdString(), "GET");
    m_http.Get(("/tonvela/" + endpoint).toStdString(),
               [this, handler](const httplib::Request &, httplib::Response &response) {
                   answer(response, [&] { return std::pair(200, handler(origin())); });
               });
}

void DevServer::setPublicUrl(const QString &url)
{
    m_publicUrl = url;
    while (m_publicUrl.endsWith(u'/'))
        m_publicUrl.chop(1);
}

QString DevServer::origin() const
{
    // Links in answers never come from the request (its Host header is the client's to say):
    // they use the public address when one is given, else the address the service listens on.
    if (!m_publicUrl.isEmpty())
        return m_publicUrl;
    QString host = m_host;
    if (host == "0.0.0.0"_L1 || host == "::"_L1)
        host = u"127.0.0.1"_s;
    else if (host.contains(u':'))
        host = u'[' + host + u']';
    return u"http://%1:%2"_s.arg(host).arg(m_port);
}

void DevServer::serveMedia(const httplib::Request &request, httplib::Response &response) const
{
    const QString relative = QString::fromStdString(request.path).mid(int(std::strlen(mediaPrefix)));
    const QString path = QDir::cleanPath(m_mediaDir + u'/' + relative);
    const QFileInfo info(path);
    if (relative.isEmpty() || relative.contains(".."_L1) || !path.startsWith(m_mediaDir + u'/') || !info.isFile()) {
        sendError(response, 404, u"no such file"_s);
        return;
    }
    const auto size = size_t(info.size());
    // httplib cuts the ranges left in the request out of the content and answers 206 with
    // Content-Range. One range is served, trimmed to the file; several ranges, or none that
    // parses, get the whole file (200), as HTTP allows. The request is httplib's own object,
    // handed over as const.
    auto &ranges = const_cast<httplib::Request &>(request).ranges;
    if (ranges.size() == 1 && ranges.front() != httplib::Range(-1, -1)) {
        auto &[first, last] = ranges.front();
        const bool satisfiable = first >= 0 ? size_t(first) < size : last > 0 && size > 0;
        if (!satisfiable) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        if (first >= 0 && (last < 0 || size_t(last) >= size))
            last = ssize_t(size) - 1;
    } else {
        ranges.clear();
    }
    response.status = ranges.empty() ? 200 : 206;
    // Each chunk is read from the file as it is sent.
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
