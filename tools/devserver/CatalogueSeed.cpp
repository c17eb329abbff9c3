/*
 * Fills a fresh server with demonstration content: audio files, pictures, videos and the rows that
 * refer to them. `ensure` compares a stored version with the built-in one and calls `generate`
 * when they differ. `generate` empties the media folder, makes the files partly in parallel, waits
 * for them, and then replaces the catalogue rows in one transaction. Files and rows are tied
 * together by `audioPath`, `hasVariant` and the home key formula, so planning and row writing must
 * use them alike. The version is stored last, so an interrupted run is repeated at the next start.
 */
#include "CatalogueSeed.h"

#include "ArtRenderer.h"
#include "AudioRenderer.h"
#include "ChordSheet.h"
#include "PasswordHasher.h"
#include "Store.h"
#include "VideoMaker.h"

#include <QDir>
#include <QFuture>
#include <QSet>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentMap>
#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// Ids must run from 1 in list order, because `generate` finds a track's category at index
// `category - 1`. Subcategory ids start with the digit of their category, as 21 and 22 do for
// category 2.
struct Category
{
    int id;
    QString name;
    QList<std::pair<int, QString>> subcategories;
};

struct Track
{
    QString title;
    int category;
    int sub; // 0: none
};

const QList<Category> categories = {
    {1, u"Gospel"_s, {{11, u"Louvor"_s}, {12, u"Adoração"_s}, {13, u"Congregacional"_s}}},
    {2, u"Sertanejo"_s, {{21, u"Raiz"_s}, {22, u"Universitário"_s}}},
    {3, u"MPB"_s, {}},
    {4, u"Pop"_s, {{41, u"Nacional"_s}, {42, u"Internacional"_s}}},
    {5, u"Forró"_s, {}},
    {6, u"Vídeos"_s, {{61, u"Aulas"_s}, {62, u"Apresentações"_s}}},
};

// Ids 1..36 in this order; a higher id is a newer item.
const QList<Track> tracks = {
    {u"Luz do Amanhecer"_s, 1, 11},      {u"Estrada de Chão"_s, 2, 21},     {u"Tarde em Copacabana"_s, 3, 0},
    {u"Luzes da Cidade"_s, 4, 41},       {u"Xote da Saudade"_s, 5, 0},      {u"Graça Sem Fim"_s, 1, 12},
    {u"Saudade da Fazenda"_s, 2, 21},    {u"Maré Mansa"_s, 3, 0},           {u"Dançar Até o Fim"_s, 4, 42},
    {u"Caminho de Paz"_s, 1, 13},        {u"Viola Enluarada"_s, 2, 22},     {u"Forró do Sereno"_s, 5, 0},
    {u"Ação de Graças"_s, 1, 11},        {u"Samba da Esquina"_s, 3, 0},     {u"Meu Lugar"_s, 4, 41},
    {u"Coração Caipira"_s, 2, 22},       {u"Rocha Eterna"_s, 1, 12},        {u"Sinal Verde"_s, 4, 42},
    {u"Janela Azul"_s, 3, 0},            {u"Fonte de Vida"_s, 1, 13},       {u"Poeira e Sol"_s, 2, 21},
    {u"Baião de Três"_s, 5, 0},          {u"Verão Sem Pressa"_s, 4, 41},    {u"Céu Aberto"_s, 1, 11},
    {u"Rio Que Passa"_s, 2, 22},         {u"Brisa de Abril"_s, 3, 0},       {u"Canção do Perdão"_s, 1, 12},
    {u"Eco"_s, 4, 42},                   {u"Cavalo Baio"_s, 2, 21},         {u"Mãos Estendidas"_s, 1, 13},
    {u"Sanfona Feliz"_s, 5, 0},          {u"Nosso Refrão"_s, 4, 41},        {u"Café com Poesia"_s, 3, 0},
    {u"Noite de São João"_s, 2, 22},     {u"Alegria no Coração"_s, 1, 11},  {u"Outra Vez"_s, 4, 42},
};

const QStringList lyricBank = {
    u"Quando a manhã chegar"_s, u"vou cantar o que sonhei"_s,   u"cada passo é uma canção"_s, u"que o vento vai levar"_s,
    u"abre a janela e vem"_s,   u"sente a luz no teu olhar"_s,  u"tudo pode recomeçar"_s,     u"é só a gente acreditar"_s,
    u"na estrada do luar"_s,    u"levo a voz e o coração"_s,    u"cada nota é um lugar"_s,    u"onde eu posso descansar"_s,
    u"canta comigo agora"_s,    u"deixa a música tocar"_s,      u"o refrão vai nos guiar"_s,  u"até o dia clarear"_s,
};

// Home key (pitch class of the tonic) of each progression; items alternate between it and a
// whole tone above.
const int homeKeys[] = {0, 5, 7, 2, 9, 3};

// The eight transpositions: semitones, stream key, chord key.
struct Variant
{
    // Semitones above or below the item's home key, not above C.
    int offset;
    // `stream` and `chord` are column names of the media table and must match it.
    const char *stream;
    const char *chord;
};
// Sorted by offset, which the numbers in the names do not follow: -4 is "source7" and -3 is
// "source1". The home key uses the names without a number.
const Variant variants[] = {
    {-4, "source7", "chord7"}, {-3, "source1", "chord1"}, {-2, "source2", "chord2"}, {-1, "source3", "chord3"},
    {0, "stream", "chord"},    {1, "source4", "chord4"},  {2, "source5", "chord5"},  {3, "source6", "chord6"},
};

// Items with fewer variants, so that the player's chip rules can be seen: only the original
// key, or the original key and one semitone up.
const QSet<int> onlyStream = {5, 20, 31};
// Changing these sets changes which files are rendered as well as which rows refer to them, as
// both go through `hasVariant`.
const QSet<int> streamAndPlusOne = {10, 27};
// Mixes audio items with the videos 37 and 39, whose ids follow those of the tracks.
const QSet<int> slider = {1, 7, 13, 37, 39};

constexpr qint64 firstDay = 1735689600; // 2025-01-01, the oldest item's publication day

// Transposing down can pass below 0: home key 0 with offset -4 gives 8.
int pitchClass(int value)
{
    return ((value % 12) + 12) % 12;
}

// An id in neither set has the full range of offsets. Offset 0 is present in each case, which the
// download address of an audio item relies on.
bool hasVariant(int id, int offset)
{
    if (onlyStream.contains(id))
        return offset == 0;
    if (streamAndPlusOne.contains(id))
        return offset == 0 || offset == 1;
    return true;
}

// The address under which a rendered file is served: progression 2 in key 7 gives
// "/media/audio/p2_k07.wav". The same text identifies a planned render and, without "/media",
// locates the file on disk.
QString audioPath(int progression, int key)
{
    return u"/media/audio/p%1_k%2.wav"_s.arg(progression).arg(key, 2, 10, QChar(u'0'));
}

void insertRow(Store &store, const QString &table, const QVariantMap &row)
{
    QStringList marks;
    for (qsizetype i = 0; i < row.size(); ++i)
        marks << u"?"_s;
    // `keys` and `values` of a map come in the same order, so each value meets its column. Table
    // and column names are put into the statement as they are, so they must come from code; the
    // values are bound.
    store.exec(u"INSERT OR REPLACE INTO %1 (%2) VALUES (%3)"_s.arg(table, row.keys().join(u", "_s), marks.join(u", "_s)),
               row.values());
}

// Numbers are computed from the id, so each seeding gives the same catalogue. Views lie between 3
// and 999 and likes between 0 and 22; id 1 gets 943 views and 8 likes. The date advances one day
// per id, so newest first means highest id first.
QVariantMap commonFields(int id, int category, int sub, const QString &title, const QString &type)
{
    return {{u"id"_s, id},
            {u"category_id"_s, category},
            {u"sub_id"_s, sub},
            {u"title"_s, title},
            {u"type"_s, type},
            {u"cover_photo"_s, u"/media/covers/%1.png"_s.arg(id)},
            {u"views"_s, (id * 7919) % 997 + 3},
            {u"seed_likes"_s, (id * 31) % 23},
            {u"created"_s, firstDay + qint64(id) * 86400},
            {u"slider"_s, slider.contains(id) ? 1 : 0}};
}

} // namespace

CatalogueSeed::CatalogueSeed(Store &store, QString mediaDir)
    : m_store(store)
    , m_mediaDir(std::move(mediaDir))
{
}

QList<Progression> CatalogueSeed::progressions()
{
    // Each chord is a distance in semitones from the tonic and a quality. With key 0, `{9, "m"}`
    // is a minor chord on pitch class 9; a chord without a quality is major.
    QList<Progression> list = {
        {u"balada"_s, 100, 4, 2, {{0, {}}, {7, {}}, {9, u"m"_s}, {5, {}}, {0, {}}, {7, {}}, {5, {}}, {0, {}}}, {}},
        {u"valsa"_s, 80, 3, 2,
         {{0, u"maj7"_s}, {9, u"m7"_s}, {2, u"m7"_s}, {7, u"7"_s}, {4, u"m7"_s}, {9, u"m7"_s}, {2, u"m7"_s}, {7, u"7"_s}}, {}},
        {u"pop"_s, 120, 4, 2, {{9, u"m"_s}, {5, {}}, {0, {}}, {7, {}}, {9, u"m"_s}, {5, {}}, {0, {}}, {7, {}}}, {}},
        {u"toada"_s, 100, 4, 2, {{0, {}}, {5, {}}, {7, u"7"_s}, {0, {}}, {0, {}}, {5, {}}, {7, u"7"_s}, {0, {}}}, {}},
        {u"baião"_s, 120, 4, 2, {{0, {}}, {10, {}}, {5, {}}, {0, {}}, {0, {}}, {10, {}}, {7, u"7"_s}, {0, {}}}, {}},
        {u"bossa"_s, 75, 3, 2,
         {{0, u"maj7"_s}, {2, u"m7"_s}, {4, u"m7"_s}, {5, u"maj7"_s}, {2, u"m7"_s}, {7, u"7"_s}, {0, u"maj7"_s}, {7, u"7"_s}}, {}},
    };
    for (qsizetype p = 0; p < list.size(); ++p) {
        for (int line = 0; line < 8; ++line)
            list[p].lyricLines << lyricBank.at((p * 4 + line) % lyricBank.size());
    }
    return list;
}

bool CatalogueSeed::ensure(QStringList &notes)
{
    // The schema comes first, because the version is read from the database on the next line.
    m_store.createSchema();
    // Content of the current version is left alone, including what users have changed since. A new
    // version string makes the next start rebuild it. The result tells the caller whether anything
    // was generated.
    if (m_store.meta(u"seed_version"_s) == QLatin1String(version))
        return false;
    generate(notes);
    return true;
}

void CatalogueSeed::generate(QStringList &notes)
{
    // Deletes the whole folder with its contents, so `mediaDir` must not hold anything but
    // generated files.
    QDir(m_mediaDir).removeRecursively();
    for (const char *folder : {"audio", "covers", "categories", "video"}) {
        if (!QDir().mkpath(m_mediaDir + u'/' + QLatin1String(folder)))
            throw std::runtime_error("cannot create " + m_mediaDir.toStdString());
    }

    // The encoders run as child processes while the sound and pictures are made here.
    VideoMaker videos(m_mediaDir + u"/video"_s);
    videos.start();

    // Each distinct (progression, key) is rendered once; items share the files.
    const QList<Progression> plans = progressions();
    struct Render
    {
        int progression;
        int key;
        // Starts as false and is set by the worker for its own element, so threads do not write to
        // the same flag.
        bool ok = false;
    };
    QList<Render> renders;
    QSet<QString> planned;
    for (int id = 1; id <= audioCount; ++id) {
        const int p = (id - 1) % plans.size();
        // The second term switches between 0 and 2 after each full round of progressions. Ids 1
        // and 7 both use progression 0, with home keys 0 and 2; id 13 is back at 0.
        const int home = pitchClass(homeKeys[p] + ((id - 1) / plans.size()) % 2 * 2);
        for (const Variant &v : variants) {
            const int key = pitchClass(home + v.offset);
            // Two home keys a tone apart have six of their eight transpositions in common, so a
            // progression needs ten files instead of sixteen.
            if (hasVariant(id, v.offset) && !planned.contains(audioPath(p, key))) {
                planned.insert(audioPath(p, key));
                renders.append({p, key});
            }
        }
    }
    // Workers change the elements of `renders` in place and read `plans` by reference, so neither
    // list may be altered or go away before the wait below. `mid(6)` removes "/media", since
    // `m_mediaDir` already stands for that part.
    QFuture<void> rendering = QtConcurrent::map(renders, [this, &plans](Render &r) {
        r.ok = AudioRenderer::render(plans[r.progression], r.key, m_mediaDir + audioPath(r.progression, r.key).mid(6));
    });

    for (const Category &category : categories) {
        if (!ArtRenderer::thumbnail(m_mediaDir + u"/categories/%1.png"_s.arg(category.id), category.name, category.id))
            throw std::runtime_error("cannot write a category picture");
    }
    for (int id = 1; id <= audioCount; ++id) {
        // Ids count from 1 and the list from 0. `audioCount` must not exceed the number of tracks.
        const Track &track = tracks[id - 1];
        if (!ArtRenderer::cover(m_mediaDir + u"/covers/%1.png"_s.arg(id), track.title,
                                categories[track.category - 1].name, id, false))
            throw std::runtime_error("cannot write a cover picture");
    }

    // Ids continue after the audio items. The third value is stored as "video_type" and later
    // decides which stream the item gets.
    const QList<std::tuple<int, QString, QString>> videoItems = {
        {37, u"Aquecimento Vocal em 10 Segundos"_s, u"mp4_video"_s},
        {38, u"Ensaio Aberto (transmissão HLS)"_s, u"m3u8_video"_s},
        {39, u"Clipe Oficial no YouTube"_s, u"youtube_video"_s},
        {40, u"Bastidores do Estúdio (link direto)"_s, u"video_link"_s},
        {41, u"Passeio em 360 Graus"_s, u"vr360_video"_s},
        {42, u"Ensaio Aberto (transmissão DASH)"_s, u"mpd_video"_s},
    };
    for (const auto &[id, title, type] : videoItems)
        ArtRenderer::cover(m_mediaDir + u"/covers/%1.png"_s.arg(id), title, u"Vídeo"_s, id, true);
    // Seeds 51 to 53 differ from the item ids used as seeds above.
    for (int live = 1; live <= 3; ++live)
        ArtRenderer::cover(m_mediaDir + u"/covers/live%1.png"_s.arg(live), u"Ao Vivo"_s, u"Tonvela"_s, 50 + live, true);

    // The `ok` flags may be read once the workers are done; before that they could still change.
    rendering.waitForFinished();
    for (const Render &r : renders) {
        if (!r.ok)
            throw std::runtime_error("cannot write " + audioPath(r.progression, r.key).toStdString());
    }
    // Which videos exist is asked further down, after the encoders have been waited for. The notes
    // are collected here so that the caller learns about them.
    videos.finish(60'000);
    notes << videos.notes();

    // The files are complete before the database is touched, so a failure above leaves the old
    // rows in place. Deletion, new rows and the version belong to one transaction, so readers do
    // not see a half-filled catalogue.
    m_store.transaction([&] {
        // The users table is not in this list, so accounts outlive a new seeding while their
        // comments and likes go.
        for (const char *table : {"categories", "subcategories", "media", "livestreams", "comments", "replies",
                                  "likes", "reports"})
            m_store.exec(u"DELETE FROM "_s + QLatin1String(table));

        for (qsizetype c = 0; c < categories.size(); ++c) {
            const Category &category = categories[c];
            // The position comes from the place in the list, and the category endpoints sort by
            // it.
            insertRow(m_store, u"categories"_s, {{u"id"_s, category.id}, {u"name"_s, category.name},
                                                 {u"thumbnail"_s, u"/media/categories/%1.png"_s.arg(category.id)},
                                                 {u"position"_s, c}});
            for (qsizetype s = 0; s < category.subcategories.size(); ++s) {
                insertRow(m_store, u"subcategories"_s, {{u"id"_s, category.subcategories[s].first},
                                                        {u"category_id"_s, category.id},
                                                        {u"name"_s, category.subcategories[s].second},
                                                        {u"position"_s, s}});
            }
        }

        // Indexed by pitch class, so the order must start at C (Dó) and rise by semitones.
        const QStringList keyNames = {u"Dó"_s, u"Dó#"_s, u"Ré"_s, u"Mib"_s, u"Mi"_s, u"Fá"_s,
                                      u"Fá#"_s, u"Sol"_s, u"Láb"_s, u"Lá"_s, u"Sib"_s, u"Si"_s};
        for (int id = 1; id <= audioCount; ++id) {
            const Track &track = tracks[id - 1];
            const int p = (id - 1) % plans.size();
            const Progression &plan = plans[p];
            // Must stay equal to the formula used when planning the renders; otherwise rows would
            // point to files that were never made.
            const int home = pitchClass(homeKeys[p] + ((id - 1) / plans.size()) % 2 * 2);
            QVariantMap row = commonFields(id, track.category, track.sub, track.title, u"audio"_s);
            row[u"description"_s] = u"Playback de demonstração (%1, %2 bpm). Tom original: %3."_s
                                        .arg(plan.name).arg(plan.bpm).arg(keyNames[home]);
            row[u"video_type"_s] = QString(u""_s);
            row[u"lyricsnochords"_s] = ChordSheet::lyrics(plan);
            for (const Variant &v : variants) {
                // A variant the item lacks still gets both of its columns written, so audio rows
                // fill the same set of columns.
                const bool present = hasVariant(id, v.offset);
                const int key = pitchClass(home + v.offset);
                row[QLatin1String(v.stream)] = present ? audioPath(p, key) : u""_s;
                row[QLatin1String(v.chord)] = present ? ChordSheet::chords(plan, key) : u""_s;
            }
            // Copied after the loop, because the variant with offset 0 is what fills "stream".
            // Downloads therefore give the home key.
            row[u"download_url"_s] = row[u"stream"_s];
            row[u"duration"_s] = plan.durationMs();
            row[u"can_download"_s] = 0;
            insertRow(m_store, u"media"_s, row);
        }

        // A format that could not be made leaves its address empty, which the loops below use to
        // leave out what depends on it.
        const QString mp4 = videos.hasMp4() ? u"/media/video/"_s + VideoMaker::mp4File() : QString();
        const QString hls = videos.hasHls() ? u"/media/video/"_s + VideoMaker::hlsPlaylist() : QString();
        const QString dash = videos.hasDash() ? u"/media/video/"_s + VideoMaker::dashManifest() : QString();
        for (const auto &[id, title, type] : videoItems) {
            // HLS, DASH and YouTube items have their own source; the three remaining types share
            // the MP4 file.
            QString stream = type == "m3u8_video"_L1    ? hls
                : type == "mpd_video"_L1                ? dash
                : type == "youtube_video"_L1            ? u"TonvelaDemo"_s
                                                        : mp4;
            // The 360-degree item is exempt and gets its row even when there is no MP4.
            if (stream.isEmpty() && type != "vr360_video"_L1)
                continue; // its file could not be made (see the notes)
            QVariantMap row = commonFields(id, 6, type == "mp4_video"_L1 ? 61 : 62, title, u"video"_s);
            row[u"description"_s] = u"Vídeo de demonstração gerado pelo serviço."_s;
            row[u"video_type"_s] = type;
            row[u"stream"_s] = stream;
            row[u"download_url"_s] = stream;
            // "stream" was set above and must not be overwritten, so offset 0 is skipped for that
            // column. The chord columns are written for each variant.
            for (const Variant &v : variants) {
                if (v.offset != 0)
                    row[QLatin1String(v.stream)] = u""_s;
                row[QLatin1String(v.chord)] = u""_s;
            }
            row[u"lyricsnochords"_s] = u""_s;
            row[u"duration"_s] = type == "youtube_video"_L1 ? 0 : 10'000;
            row[u"can_download"_s] = type == "mp4_video"_L1 ? 0 : 1;
            insertRow(m_store, u"media"_s, row);
        }

        const QList<QVariantMap> lives = {
            {{u"id"_s, 1}, {u"title"_s, u"Rádio Tonvela ao Vivo"_s}, {u"type"_s, u"m3u8"_s}, {u"source"_s, hls}},
            {{u"id"_s, 2}, {u"title"_s, u"Culto ao Vivo"_s}, {u"type"_s, u"youtube"_s}, {u"source"_s, u"TonvelaLive"_s}},
            {{u"id"_s, 3}, {u"title"_s, u"Estúdio Aberto"_s}, {u"type"_s, u"rtmp"_s},
             {u"source"_s, u"rtmp://127.0.0.1:1935/live/estudio"_s}},
        };
        // Each entry is copied, so that fields can be added while the list stays constant.
        for (QVariantMap live : lives) {
            // The first stream plays the generated HLS video and is left out when that was not
            // made; the other two have fixed sources.
            if (live[u"source"_s].toString().isEmpty())
                continue;
            // Must match the names of the three live pictures drawn earlier.
            live[u"cover_photo"_s] = u"/media/covers/live%1.png"_s.arg(live[u"id"_s].toInt());
            live[u"description"_s] = u"Transmissão de demonstração."_s;
            insertRow(m_store, u"livestreams"_s, live);
        }

        // A team account (no password: nobody signs in with it) that wrote the sample
        // comments, and a demo account anyone can sign in with.
        const QString team = u"equipe@tonvela.example"_s;
        // Since users are kept between seedings, an existing account is left as it is, with
        // whatever name or password it has by then.
        m_store.exec(u"INSERT OR IGNORE INTO users (email, name, password_hash, provider, created) VALUES (?, ?, NULL, 'seed', ?)"_s,
                     {team, u"Equipe Tonvela"_s, firstDay});
        // The password is stored as a hash, so signing in must verify against that and not compare
        // text.
        m_store.exec(u"INSERT OR IGNORE INTO users (email, name, password_hash, provider, created) VALUES (?, ?, ?, 'email', ?)"_s,
                     {QLatin1String(demoEmail), u"Cantor Demo"_s, PasswordHasher::hash(QLatin1String(demoPassword)), firstDay});
        for (int n = 1; n <= 12; ++n) {
            const QString text = u"Comentário de exemplo %1: que playback bonito!"_s.arg(n);
            // The comments belong to the last audio item and follow its publication date at
            // intervals of ten minutes, the twelfth after 7200 seconds. Content is stored as
            // Base64 of the UTF-8 text, so code that inserts or shows comments has to use the same
            // form.
            m_store.insert(u"INSERT INTO comments (media_id, email, name, content, date, edited) VALUES (?, ?, ?, ?, ?, 0)"_s,
                           {audioCount, team, u"Equipe Tonvela"_s, QString::fromLatin1(text.toUtf8().toBase64()),
                            firstDay + audioCount * 86400 + n * 600});
        }
        // At 9000 seconds after the item's date, the reply is later than the last of the comments.
        m_store.insert(u"INSERT INTO replies (comment_id, email, name, content, date, edited) VALUES (1, ?, ?, ?, ?, 0)"_s,
                       {team, u"Equipe Tonvela"_s, QString::fromLatin1(u"Obrigado por cantar com a gente!"_s.toUtf8().toBase64()),
                        firstDay + audioCount * 86400 + 9000});
        // Written last and within the transaction: once the version is there, `ensure` takes the
        // rows for complete and does not generate again.
        m_store.setMeta(u"seed_version"_s, QLatin1String(version));
    });
}
