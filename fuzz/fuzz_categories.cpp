// The categories list (the "categories" of its reply) and a category's sub-categories (the
// "subcategories" of a category's media reply), as the categories screens read them.

#include "FuzzCheck.h"
#include "models/Categories.h"
#include "models/FormatError.h"
#include "service/ContentService.h"
#include "service/ServiceError.h"

using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonObject> parsed = fuzzReplyObject(data, size);
    if (!parsed)
        return 0;
    const QJsonObject &object = *parsed;
    try {
        const QList<Categories> list = ContentService::decodeList(object, u"categories"_s, &Categories::listFromJson);
        FUZZ_CHECK(list.size() == object.value("categories"_L1).toArray().size());
        FUZZ_CHECK(Categories::toVariantList(list).size() == list.size());
    } catch (const ServiceError &) {
    }
    try {
        const QList<Categories> list =
            ContentService::decodeList(object, u"subcategories"_s, &Categories::subcategoryListFromJson);
        FUZZ_CHECK(list.size() == object.value("subcategories"_L1).toArray().size());
    } catch (const ServiceError &) {
    }
    try {
        (void)Categories::fromJson(object);
    } catch (const FormatError &) {
    }
    return 0;
}
