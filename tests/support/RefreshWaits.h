#pragma once

#include "models/RefreshController.h"

#include <QTest>

// Waits for what a paged list's refresh controller shows after an answer.
namespace RefreshWaits {

// Until the answer for page 0 has been handled.
inline bool refreshed(const RefreshController &controller)
{
    return QTest::qWaitFor([&] { return controller.headerState() != RefreshController::Refreshing; }, 5000);
}

// Until the answer for a later page has been handled.
inline bool loadedMore(const RefreshController &controller)
{
    return QTest::qWaitFor([&] { return controller.footerState() != RefreshController::Loading; }, 5000);
}

} // namespace RefreshWaits
