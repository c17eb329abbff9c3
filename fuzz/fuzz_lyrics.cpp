// The lyric view's lines from an item's chords and lyrics texts. The input is the chords
// text, a NUL byte and the lyrics text (without a NUL byte both are the whole input).

#include "FuzzCheck.h"
#include "audio/LyricParser.h"

#include <algorithm>
#include <cstring>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const char *text = reinterpret_cast<const char *>(data);
    const auto *nul = static_cast<const char *>(std::memchr(text, 0, size));
    const QString chords = QString::fromUtf8(text, nul ? nul - text : qsizetype(size));
    const QString lyrics = nul ? QString::fromUtf8(nul + 1, qsizetype(text + size - nul - 1)) : chords;

    const QList<LyricParser::TimedText> chordLines = LyricParser::parse(chords);
    const QList<LyricLine> lines = LyricParser::build(chords, lyrics);
    // The chord lines make the view's lines, each ending where the next starts and the last
    // five seconds after its start (or at the largest qint64).
    FUZZ_CHECK(lines.size() == chordLines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].start == chordLines[i].start);
        const qint64 room = std::numeric_limits<qint64>::max() - lines[i].start; // starts are never negative
        FUZZ_CHECK(lines[i].start >= 0);
        FUZZ_CHECK(i + 1 == lines.size() ? lines[i].end - lines[i].start == std::min(LyricParser::LastLineMs, room)
                                         : lines[i].end == lines[i + 1].start);
    }
    for (const qint64 position : {std::numeric_limits<qint64>::min(), qint64(-1), qint64(0), qint64(60'000),
                                  std::numeric_limits<qint64>::max()}) {
        const int index = LyricParser::currentIndex(lines, position);
        FUZZ_CHECK(lines.isEmpty() ? index == -1 : index >= 0 && index < lines.size());
    }
    for (const LyricLine &line : lines) {
        const int index = LyricParser::currentIndex(lines, line.start);
        FUZZ_CHECK(index >= 0 && index < lines.size());
    }
    return 0;
}
