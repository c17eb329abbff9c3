#include "audio/LyricParser.h"

#include <QRegularExpression>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// "[mm:ss.ff]" or "[mm:ss.fff]"; the separator may be any one character.
const QRegularExpression &timeTag()
{
    static const QRegularExpression pattern(u"\\[([0-9]{2}):([0-9]{2}).([0-9]{2,3})\\]"_s);
    return pattern;
}

// "[start,duration]" in milliseconds, the line tag of the word-timed form.
const QRegularExpression &spanTag()
{
    static const QRegularExpression pattern(u"\\[([0-9]+),([0-9]+)\\]"_s);
    return pattern;
}

// "(start,duration)" after each word of the word-timed form.
const QRegularExpression &wordTiming()
{
    static const QRegularExpression pattern(u"\\(([0-9]+),([0-9]+)\\)"_s);
    return pattern;
}

// The text left after the tag, with a carriage return of a CR-LF text dropped and "//"
// standing for nothing. Never null: a tagged line always has a text, if an empty one.
QString lineText(QString line, const QRegularExpressionMatch &tag)
{
    line.remove(tag.capturedStart(), tag.capturedLength());
    if (line.endsWith(u'\r'))
        line.chop(1);
    if (line == u"//"_s || line.isNull())
        return u""_s;
    return line;
}

} // namespace

QList<LyricParser::TimedText> LyricParser::parse(const QString &text)
{
    QList<TimedText> lines = isWordTimed(text) ? parseWordTimed(text) : parseTagged(text);
    closeLines(lines);
    return lines;
}

bool LyricParser::isWordTimed(const QString &text)
{
    return text.contains(u"LyricContent="_s) || spanTag().match(text).hasMatch();
}

QList<LyricParser::TimedText> LyricParser::parseTagged(const QString &text)
{
    QList<TimedText> lines;
    for (const QString &line : text.split(u'\n')) {
        const QRegularExpressionMatch tag = timeTag().match(line);
        if (!tag.hasMatch())
            continue;
        const QString fraction = tag.captured(3);
        const qint64 fractionMs = fraction.toLongLong() * (fraction.size() == 2 ? 10 : 1);
        const qint64 start = tag.captured(1).toLongLong() * 60000 + tag.captured(2).toLongLong() * 1000 + fractionMs;
        lines.append({lineText(line, tag), start, 0});
    }
    return lines;
}

QList<LyricParser::TimedText> LyricParser::parseWordTimed(const QString &text)
{
    // Inside a "LyricContent=" attribute only its value counts: from the opening quote to the
    // quote that closes the element ('">' or '"/>').
    QString body = text;
    const qsizetype attribute = text.indexOf(u"LyricContent="_s);
    if (attribute >= 0) {
        const qsizetype open = text.indexOf(u'"', attribute);
        if (open < 0)
            return {};
        static const QRegularExpression closing(u"\"\\s*/?>"_s);
        const QRegularExpressionMatch close = closing.match(text, open + 1);
        body = text.mid(open + 1, close.hasMatch() ? close.capturedStart() - open - 1 : -1);
    }

    QList<TimedText> lines;
    for (const QString &line : body.split(u'\n')) {
        const QRegularExpressionMatch tag = spanTag().match(line);
        if (!tag.hasMatch())
            continue;
        QString words = lineText(line, tag);
        words.remove(wordTiming());
        lines.append({words, tag.captured(1).toLongLong(), 0});
    }
    return lines;
}

void LyricParser::closeLines(QList<TimedText> &lines)
{
    // A word-timed start may be any number up to the largest qint64; the last line's end
    // then stops there.
    constexpr qint64 latestEnd = std::numeric_limits<qint64>::max();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qint64 start = lines[i].start;
        lines[i].end = i + 1 < lines.size()          ? lines[i + 1].start
                       : start <= latestEnd - LastLineMs ? start + LastLineMs
                                                         : latestEnd;
    }
}

QList<LyricLine> LyricParser::pair(const QList<TimedText> &chords, const QList<TimedText> &lyrics)
{
    QList<LyricLine> lines;
    lines.reserve(chords.size());
    for (const TimedText &chord : chords) {
        LyricLine line{chord.text, QString(), chord.start, chord.end};
        for (const TimedText &lyric : lyrics) {
            if (lyric.start == chord.start && lyric.end == chord.end) {
                line.lyric = lyric.text;
                break;
            }
        }
        lines.append(line);
    }
    return lines;
}

QList<LyricLine> LyricParser::build(const QString &chords, const QString &lyrics)
{
    const QList<TimedText> main = parse(chords);
    if (main.isEmpty())
        return {};
    return pair(main, parse(lyrics));
}

int LyricParser::currentIndex(const QList<LyricLine> &lines, qint64 positionMs)
{
    if (lines.isEmpty())
        return -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].start <= positionMs && positionMs < lines[i].end)
            return int(i);
    }
    return positionMs >= lines.last().end ? int(lines.size() - 1) : 0;
}
