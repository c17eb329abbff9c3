/*
 * Moves chord names by semitones and guesses the key of a chord sheet. One pattern decides what
 * counts as a chord; its root becomes a number from 0 (C) to 11 (B), is shifted there, and is
 * turned back into a name. Words that do not match are copied unchanged when a line is transposed
 * and skipped when the key is sought. The caller picks sharp or flat spelling, for which
 * usesFlats() gives the answer for a key.
 */
#include "audio/ChordTransposer.h"

#include "audio/LyricParser.h"

#include <QRegularExpression>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

// Indexed by semitones above C, so the order of both tables must match pitchClass().
constexpr std::array<const char16_t *, 12> sharpNames = {u"C", u"C#", u"D", u"D#", u"E", u"F",
                                                         u"F#", u"G", u"G#", u"A", u"A#", u"B"};
constexpr std::array<const char16_t *, 12> flatNames = {u"C", u"Db", u"D", u"Eb", u"E", u"F",
                                                        u"Gb", u"G", u"Ab", u"A", u"Bb", u"B"};

int pitchClass(int value)
{
    // The remainder of a negative number is negative in C++: -1 gives -1, then 11, which is B.
    return ((value % 12) + 12) % 12;
}

const QRegularExpression &chordPattern()
{
    // Groups: root letter, its accidental, quality, then letter and accidental of the bass after a
    // slash. The anchors make the whole word match, so "Bridge" is not read as a B chord.
    static const QRegularExpression pattern(
        uR"(^([A-G])([#b♯♭]?)((?:maj|min|dim|aug|sus|add|[mMº°ø+\-0-9()#b♯♭,])*)(?:/([A-G])([#b♯♭]?))?$)"_s);
    return pattern;
}

int noteOf(QStringView letter, QStringView accidental)
{
    // For example, "Bb" looks up 11 and becomes 10, while "Cb" goes from 0 to -1 and wraps to 11.
    static constexpr std::array<int, 7> naturals = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    int pitch = naturals.at(letter.at(0).unicode() - u'A');
    if (accidental == u"#" || accidental == u"♯")
        ++pitch;
    else if (accidental == u"b" || accidental == u"♭")
        --pitch;
    return pitchClass(pitch);
}

QString noteName(int pitch, bool flats)
{
    return QString::fromUtf16((flats ? flatNames : sharpNames).at(pitchClass(pitch)));
}

bool isMinorQuality(QStringView quality)
{
    // Case matters: "m7" is minor, while "M7" and "maj7" are not.
    return quality.startsWith(u"min") || (quality.startsWith(u'm') && !quality.startsWith(u"maj"));
}

} // namespace

std::optional<QString> ChordTransposer::transposeChord(QStringView chord, int semitones, bool flats)
{
    const QRegularExpressionMatch match = chordPattern().match(chord);
    if (!match.hasMatch())
        return std::nullopt;
    // Root and bass move alike and the quality is copied: "F#m7/C#" up 2 with sharps gives
    // "G#m7/D#".
    QString out = noteName(noteOf(match.capturedView(1), match.capturedView(2)) + semitones, flats);
    out += match.capturedView(3);
    if (match.hasCaptured(4))
        out += u'/' + noteName(noteOf(match.capturedView(4), match.capturedView(5)) + semitones, flats);
    return out;
}

QString ChordTransposer::transposeLine(const QString &line, int semitones, bool flats)
{
    if (semitones % 12 == 0)
        return line;
    QString out;
    out.reserve(line.size() + 8);
    qsizetype i = 0;
    while (i < line.size()) {
        qsizetype end = i;
        const bool space = line.at(i).isSpace();
        // Takes a run of only spaces or only other characters, so the spacing survives exactly as
        // written.
        while (end < line.size() && line.at(end).isSpace() == space)
            ++end;
        const QStringView word = QStringView(line).sliced(i, end - i);
        const std::optional<QString> moved = space ? std::nullopt : transposeChord(word, semitones, flats);
        if (moved)
            out += *moved;
        else
            out += word;
        i = end;
    }
    return out;
}

std::optional<ChordTransposer::Key> ChordTransposer::keyOf(const QList<QString> &chordLines)
{
    std::array<int, 12> counts{};
    QList<Key> chords;
    for (const QString &line : chordLines) {
        for (const QStringView word : QStringView(line).split(u' ', Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch match = chordPattern().match(word.trimmed());
            if (!match.hasMatch())
                continue;
            const Key chord{noteOf(match.capturedView(1), match.capturedView(2)), isMinorQuality(match.capturedView(3))};
            ++counts.at(chord.tonic);
            chords.append(chord);
        }
    }
    if (chords.isEmpty())
        return std::nullopt;
    const int most = *std::max_element(counts.begin(), counts.end());
    // The opening chord is preferred unless its root is clearly outnumbered: in C G G its count of
    // 1 is half of 2 and C stays, but with a third G the key becomes G.
    if (2 * counts.at(chords.first().tonic) >= most)
        return chords.first();
    // On a tie the earliest chord with a most frequent root wins, and it also settles major or
    // minor.
    for (const Key &chord : std::as_const(chords))
        if (counts.at(chord.tonic) == most)
            return chord;
    return chords.first();
}

std::optional<ChordTransposer::Key> ChordTransposer::keyOfSheet(const QString &taggedChords)
{
    QList<QString> lines;
    for (const LyricParser::TimedText &line : LyricParser::parse(taggedChords))
        lines.append(line.text);
    return keyOf(lines);
}

ChordTransposer::Key ChordTransposer::shifted(Key key, int semitones)
{
    return {pitchClass(key.tonic + semitones), key.minor};
}

bool ChordTransposer::usesFlats(Key key)
{
    // A minor key is spelt as its relative major.
    const int major = pitchClass(key.tonic + (key.minor ? 3 : 0));
    // These are F, Bb, Eb, Ab and Db. D minor, for instance, is 2 + 3 = 5, so it is spelt with
    // flats.
    return major == 5 || major == 10 || major == 3 || major == 8 || major == 1;
}

QString ChordTransposer::name(Key key)
{
    return noteName(key.tonic, usesFlats(key)) + (key.minor ? u"m"_s : QString());
}
