#pragma once

#include <QtGlobal>
#include <chrono>

// What a single transfer of the DownloadPool may take: a file larger than `maxFileBytes`
// fails, and so does a transfer that receives nothing for `stallTimeout`.
struct DownloadLimits
{
    qint64 maxFileBytes = qint64(2) * 1024 * 1024 * 1024;
    std::chrono::milliseconds stallTimeout = std::chrono::seconds(60);
};
