// The dashboard's "discover" reply: all seven lists, as DashboardModel decodes a reply from
// the service or the one kept in the preferences.

#include "providers/DashboardSections.h"
#include "service/ServiceError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)DashboardSections::decode(body);
    } catch (const ServiceError &) {
    }
    return 0;
}
