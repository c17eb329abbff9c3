// Comment threads: a reply body read as a page of comments and as a page of replies (a page
// needs a boolean "has_more"; one bad entry fails it whole), and its "comment" object read as
// the new comment or reply a post answers with, each down to the row the screen shows (the
// decoded text and the avatar's letter). Refusals are FormatError or ServiceError; anything
// else escaping, a crash or a sanitizer report is a finding.

#include "FuzzCheck.h"
#include "models/Comments.h"
#include "models/FormatError.h"
#include "models/Replies.h"
#include "models/ThreadPage.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

template<class Record>
void readPage(const QByteArray &body, const QJsonObject &object)
{
    try {
        const ThreadPage page = ThreadPage::decode<Record>(body);
        FUZZ_CHECK(object.value("has_more"_L1).isBool());
        FUZZ_CHECK(page.entries.size() == object.value("comments"_L1).toArray().size());
        for (const ThreadEntry &entry : page.entries)
            FUZZ_CHECK(!entry.initial().isEmpty());
    } catch (const ServiceError &) {
    }
}

template<class Record>
void readEntry(const QJsonObject &object)
{
    try {
        const ThreadEntry entry(Record::fromJson(object));
        FUZZ_CHECK(!entry.initial().isEmpty());
        FUZZ_CHECK(!entry.text || !entry.content.trimmed().isEmpty() || entry.text->isEmpty());
    } catch (const FormatError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonObject> parsed = fuzzReplyObject(data, size);
    if (!parsed)
        return 0;
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    readPage<Comments>(body, *parsed);
    readPage<Replies>(body, *parsed);
    const QJsonObject made = parsed->value("comment"_L1).toObject();
    readEntry<Comments>(made);
    readEntry<Replies>(made);
    return 0;
}
