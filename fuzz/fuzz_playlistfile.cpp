// A playlist file as the import reads it, and the file written again from what was decoded:
// it must read back to the same playlist with the same entries, in order.

#include "FuzzCheck.h"
#include "models/FormatError.h"
#include "models/PlaylistFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    PlaylistFile file;
    try {
        file = PlaylistFile::fromJson(json);
    } catch (const FormatError &) {
        // Input that is not a playlist file ends here; only decoded files are written again.
        return 0;
    }
    // Decoding must give each entry the id of the file's playlist, with a missing id counting as
    // 0.
    for (const Media &entry : file.entries)
        FUZZ_CHECK(entry.playlistId.value_or(0) == file.playlist.id);

    PlaylistFile again;
    try {
        // Here the input is the program's own output, so a refusal aborts instead of returning as
        // it does above.
        again = PlaylistFile::fromJson(file.toJson());
    } catch (const FormatError &error) {
        std::fprintf(stderr, "written again, it does not read: %s\n", error.what());
        std::abort();
    }
    FUZZ_CHECK(again.playlist == file.playlist);
    // Equal sizes must be established first, since the loop indexes both lists with the same
    // position.
    FUZZ_CHECK(again.entries.size() == file.entries.size());
    for (qsizetype i = 0; i < file.entries.size(); ++i) {
        const Media &before = file.entries[i];
        const Media &after = again.entries[i];
        FUZZ_CHECK(after.id == before.id);
        // QString's == treats null and empty as equal, so isNull() is compared too. Chord and
        // lyrics below are compared by text alone.
        FUZZ_CHECK(after.title == before.title && after.title.isNull() == before.title.isNull());
        FUZZ_CHECK(after.mediaType == before.mediaType);
        FUZZ_CHECK(after.streamUrl == before.streamUrl && after.streamUrl.isNull() == before.streamUrl.isNull());
        FUZZ_CHECK(after.stream_url_plus_one == before.stream_url_plus_one);
        FUZZ_CHECK(after.chord == before.chord && after.lyrics == before.lyrics);
        FUZZ_CHECK(after.duration == before.duration && after.canDownload == before.canDownload);
    }
    return 0;
}
