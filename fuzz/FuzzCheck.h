#pragma once

#include "service/ContentService.h"
#include "service/ServiceError.h"

#include <QByteArray>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <optional>

// A property every decoded result must have; a breach stops the fuzzer like a crash, with
// the input saved.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// The input as a reply body's JSON object, or nothing when the service layer refuses it.
inline std::optional<QJsonObject> fuzzReplyObject(const uint8_t *data, size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        return ContentService::parseObject(body);
    } catch (const ServiceError &) {
        return std::nullopt;
    }
}
