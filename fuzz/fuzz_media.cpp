// Catalogue items: a reply body read as a list under "media" (as every paged list is), and
// its object read as one item in each of the forms the program takes (catalogue, backup
// entry, downloaded item). Refusals are FormatError or ServiceError; anything else escaping,
// a crash or a sanitizer report is a finding.

#include "FuzzCheck.h"
#include "models/FormatError.h"
#include "models/Media.h"
#include "service/ContentService.h"
#include "service/ServiceError.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonObject> parsed = fuzzReplyObject(data, size);
    if (!parsed)
        return 0;
    const QJsonObject &object = *parsed;
    try {
        const QList<Media> items = ContentService::decodeList(object, u"media"_s, &Media::listFromJson);
        FUZZ_CHECK(items.size() == object.value("media"_L1).toArray().size());
        for (const Media &item : items)
            (void)item.toMap3();
    } catch (const ServiceError &) {
    }
    const auto attempt = [&](Media (*decode)(const QJsonObject &)) {
        try {
            const Media item = decode(object);
            (void)item.toMap3();
        } catch (const FormatError &) {
        }
    };
    attempt(&Media::fromJson);
    attempt(&Media::fromBackupJson);
    attempt(&Media::fromDownloadedJson);
    return 0;
}
