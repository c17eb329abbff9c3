#pragma once

#include "Progression.h"

#include <QList>
#include <QString>
#include <QStringList>

class Store;

// The demo catalogue, generated once into the data folder and then served as it is:
// six categories (four with sub-categories), 36 backing tracks and a few videos, with their
// sound, chord and lyric texts, cover pictures and category thumbnails. Everything is made
// here; the same data folder always holds the same catalogue.
class CatalogueSeed
{
public:
    // Bump when the generated catalogue changes: a data folder seeded by another version is
    // generated again.
    static constexpr const char *version = "2";
    static constexpr int audioCount = 36;
    static constexpr const char *demoEmail = "demo@tonvela.example";
    static constexpr const char *demoPassword = "tonvela123";

    CatalogueSeed(Store &store, QString mediaDir);

    // Generates the catalogue unless the store already holds this version of it.
    // Returns false when there was nothing to do. Notes on skipped parts go to `notes`.
    bool ensure(QStringList &notes);

    static QList<Progression> progressions();

private:
    void generate(QStringList &notes);

    Store &m_store;
    QString m_mediaDir;
};
