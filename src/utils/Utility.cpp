/*
 * Codes text to and from Base64, filters media lists, maps a video type to a kind of player and
 * asks the service to drop a backup entry. The filters build new lists, and the QML variant
 * unwraps its values, runs the typed filter and wraps the result again. Only the request to the
 * service is asynchronous: its coroutine goes on after the call has returned.
 */
#include "Utility.h"

#include "models/FormatError.h"
#include "service/ContentService.h"

#include <QLoggingCategory>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcUtility, "tonvela.utility")

QString Utility::getBase64EncodedString(const QString &text)
{
    return QString::fromLatin1(text.trimmed().toUtf8().toBase64());
}

QString Utility::getBase64DecodedString(const QString &text)
{
    // Without the abort flag Qt skips foreign characters and decodes the rest. A character outside
    // Latin-1 becomes '?', which is not in the alphabet either, so it is refused too.
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(),
                                                        QByteArray::Base64Encoding
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        throw FormatError(u"not Base64"_s);
    // Stateless makes a character cut off at the end an error instead of keeping its bytes for a
    // next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString is what runs the decoder, so hasError() means something only after
    // it.
    QString result = utf8(decoded.decoded);
    if (utf8.hasError())
        throw FormatError(u"not UTF-8"_s);
    return result;
}

QList<Media> Utility::extractMediaByType(const QList<Media> &list, const QString &type)
{
    QList<Media> out;
    std::copy_if(list.cbegin(), list.cend(), std::back_inserter(out),
                 [&](const Media &media) { return media.mediaType == type; });
    return out;
}

QList<Media> Utility::removeCurrentMediaFromList(const QList<Media> &list, const Media &media)
{
    QList<Media> out;
    // Goes by id alone, so every entry sharing that id is dropped, duplicates included.
    std::copy_if(list.cbegin(), list.cend(), std::back_inserter(out),
                 [&](const Media &entry) { return entry.id != media.id; });
    return out;
}

QString Utility::videoKind(const QString &videoType)
{
    static const QStringList streams = {u"mp4_video"_s, u"video_link"_s, u"mpd_video"_s, u"m3u8_video"_s};
    if (streams.contains(videoType))
        return u"stream"_s;
    if (videoType == "youtube_video"_L1)
        return u"youtube"_s;
    return u"unsupported"_s;
}

QVariantList Utility::otherItems(const QVariantList &list, const QVariant &media) const
{
    QList<Media> items;
    items.reserve(list.size());
    for (const QVariant &entry : list)
        items.append(entry.value<Media>());
    QVariantList out;
    for (const Media &entry : removeCurrentMediaFromList(items, media.value<Media>()))
        out.append(QVariant::fromValue(entry));
    return out;
}

void Utility::processonserver(ContentService &service, const OrderedJsonObject &data)
{
    // The lambda object is gone after this statement, so it captures nothing; the coroutine keeps
    // its own copy of the data. The service is held by reference and must outlive the request.
    [](ContentService &service, OrderedJsonObject data) -> QCoro::Task<> {
        const QString endpoint = u"deletemediabackup"_s;
        try {
            co_await service.sendOrdered(endpoint, data);
        } catch (const std::exception &error) {
            // Nobody awaits the task, so a failure has to be dealt with here.
            qCWarning(lcUtility) << "forgetting a backup entry failed:" << error.what();
        }
    }(service, data);
}
