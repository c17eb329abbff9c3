#include "DownloadWorker.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <filesystem>
#include <optional>

namespace {

// Both the reply's read buffer and the buffer it is read into: a bounded amount in memory
// per transfer, and large reads.
constexpr qint64 bufferSize = 256 * 1024;

struct ContentRange
{
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1; // -1: "*"
};

// "bytes FIRST-LAST/TOTAL", "bytes FIRST-LAST/*" or "bytes */TOTAL" (first and last -1).
std::optional<ContentRange> parseContentRange(const QByteArray &value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*bytes\\s+(?:(\\d{1,18})-(\\d{1,18})|\\*)/(\\d{1,18}|\\*)\\s*$"));
    const auto match = pattern.match(QString::fromLatin1(value));
    if (!match.hasMatch())
        return std::nullopt;
    ContentRange range;
    if (match.hasCaptured(1)) {
        range.first = match.captured(1).toLongLong();
        range.last = match.captured(2).toLongLong();
        if (range.last < range.first)
            return std::nullopt;
    }
    if (match.captured(3) != QLatin1String("*"))
        range.total = match.captured(3).toLongLong();
    return range;
}

} // namespace

DownloadWorker::DownloadWorker(const DownloadLimits &limits)
    : m_limits(limits)
    , m_stallTimer(this)
    , m_buffer(std::make_unique_for_overwrite<char[]>(bufferSize))
{
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(m_limits.stallTimeout);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no data arrived for %1 s").arg(double(m_limits.stallTimeout.count()) / 1000.0));
    });
}

DownloadWorker::~DownloadWorker()
{
    dropReply();
}

void DownloadWorker::setUp()
{
    m_network = new QNetworkAccessManager(this);
}

void DownloadWorker::begin(quint64 transfer, const QUrl &url, const QString &path)
{
    m_transfer = transfer;
    m_url = url;
    m_path = path;
    m_restarted = false;
    m_percent = -1;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return fail(QStringLiteral("only http and https addresses can be downloaded, not %1").arg(url.toDisplayString()));
    if (!QDir::isAbsolutePath(path))
        return fail(QStringLiteral("the file to download into has no absolute path: %1").arg(path));
    // Unbuffered: every write reaches the file at once, so a full disk shows at that write.
    m_part.setFileName(path + QLatin1String(".part"));
    if (!m_part.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return fail(QStringLiteral("could not write %1: %2").arg(m_part.fileName(), m_part.errorString()));
    m_held = m_part.size();
    if (m_held > m_limits.maxFileBytes && !restartPartHere())
        return;
    sendRequest();
}

void DownloadWorker::stop(quint64 transfer)
{
    if (m_transfer != 0 && transfer == m_transfer)
        end(Outcome::Stopped);
}

void DownloadWorker::sendRequest()
{
    m_accepted = false;
    m_written = m_held;
    m_end = -1;
    m_part.seek(m_held);
    QNetworkRequest request(m_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The bytes as the server stores them: a range counts those, not decompressed ones.
    request.setRawHeader("Accept-Encoding", "identity");
    if (m_held > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(m_held) + '-');
    m_reply = m_network->get(request);
    m_reply->setReadBufferSize(bufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadWorker::readBody);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadWorker::onFinished);
    m_stallTimer.start();
}

// Decides from the status and headers where the body goes; false when this reply's body is
// not to be read (the transfer ended, or a new request replaced it).
bool DownloadWorker::acceptReply()
{
    m_accepted = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto range = parseContentRange(m_reply->rawHeader("Content-Range"));
    if (status == 200) {
        // A whole file: the range was not asked for or was ignored.
        if (m_held > 0 && !restartPartHere())
            return false;
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        m_end = length.isValid() ? length.toLongLong() : -1;
    } else if (status == 206) {
        if (!range || range->first < 0) {
            fail(QStringLiteral("the server answered 206 without a usable Content-Range"));
            return false;
        }
        if (range->first != m_held)
            return restartFromZero(); // a part that was not asked for: start the file over
        m_end = range->last + 1;
    } else if (status == 416 && m_held > 0 && range && range->first < 0 && range->total == m_held) {
        // Nothing after the bytes held: the part is the whole file.
        complete();
        return false;
    } else if (status == 416 && m_held > 0) {
        return restartFromZero();
    } else {
        fail(status > 0 ? QStringLiteral("the server answered HTTP %1").arg(status)
                        : QStringLiteral("no answer: %1").arg(m_reply->errorString()));
        return false;
    }
    if (m_end > m_limits.maxFileBytes) {
        fail(QStringLiteral("the file has %1 bytes, more than the %2 allowed").arg(m_end).arg(m_limits.maxFileBytes));
        return false;
    }
    reportProgress();
    return true;
}

// The body of this reply starts at byte 0: the part is emptied to receive it.
bool DownloadWorker::restartPartHere()
{
    if (!m_part.resize(0) || !m_part.seek(0)) {
        fail(QStringLiteral("could not write %1: %2").arg(m_part.fileName(), m_part.errorString()));
        return false;
    }
    m_held = 0;
    m_written = 0;
    return true;
}

// Empties the part and asks again for the whole file; always false (this reply is dropped).
bool DownloadWorker::restartFromZero()
{
    if (m_restarted) {
        fail(QStringLiteral("the server answered with bytes that were not asked for"));
        return false;
    }
    m_restarted = true;
    dropReply();
    if (restartPartHere())
        sendRequest();
    return false;
}

void DownloadWorker::readBody()
{
    if (!m_accepted && !acceptReply())
        return;
    m_stallTimer.start();
    for (;;) {
        const qint64 count = m_reply->read(m_buffer.get(), bufferSize);
        if (count <= 0)
            break;
        if (m_end >= 0 && m_written + count > m_end)
            return fail(QStringLiteral("the server sent more than the %1 bytes it announced").arg(m_end));
        if (m_written + count > m_limits.maxFileBytes)
            return fail(QStringLiteral("the file is larger than the %1 bytes allowed").arg(m_limits.maxFileBytes));
        if (m_part.write(m_buffer.get(), count) != count)
            return fail(QStringLiteral("could not write %1: %2").arg(m_part.fileName(), m_part.errorString()));
        m_written += count;
    }
    reportProgress();
}

void DownloadWorker::onFinished()
{
    m_stallTimer.stop();
    if (!m_accepted && m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !acceptReply())
        return;
    if (m_reply->error() != QNetworkReply::NoError)
        return fail(QStringLiteral("the transfer broke off after %1 bytes: %2").arg(m_written).arg(m_reply->errorString()));
    readBody();
    if (!m_reply)
        return; // it failed
    if (m_end >= 0 && m_written < m_end)
        return fail(QStringLiteral("the transfer broke off after %1 of %2 bytes").arg(m_written).arg(m_end));
    complete();
}

void DownloadWorker::complete()
{
    dropReply();
    m_part.close();
    std::error_code error;
    // Replaces a file already at m_path.
    std::filesystem::rename(QFile::encodeName(m_part.fileName()).toStdString(),
                            QFile::encodeName(m_path).toStdString(), error);
    if (error)
        return fail(QStringLiteral("could not move %1 to %2: %3")
                        .arg(m_part.fileName(), m_path, QString::fromStdString(error.message())));
    end(Outcome::Finished);
}

void DownloadWorker::reportProgress()
{
    if (m_end <= 0)
        return;
    const int percent = int(m_written * 100 / m_end);
    if (percent == m_percent)
        return;
    m_percent = percent;
    emit progressed(m_transfer, m_written, m_end);
}

void DownloadWorker::fail(const QString &message)
{
    end(Outcome::Failed, message);
}

void DownloadWorker::end(Outcome outcome, const QString &message)
{
    m_stallTimer.stop();
    dropReply();
    m_part.close();
    const quint64 transfer = m_transfer;
    m_transfer = 0;
    emit ended(transfer, outcome, message);
}

void DownloadWorker::dropReply()
{
    if (!m_reply)
        return;
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->abort();
    m_reply->deleteLater();
    m_reply = nullptr;
}
