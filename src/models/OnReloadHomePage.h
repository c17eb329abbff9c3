#pragma once

#include <QMetaType>

// The dashboard must reload from the service, bypassing its cache.
struct OnReloadHomePage
{
    Q_GADGET
};

Q_DECLARE_METATYPE(OnReloadHomePage)
