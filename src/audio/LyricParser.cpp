#include "audio/LyricParser.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringTokenizer>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// A time tag found in a line: where it is and the time it stands for.
struct TimeTag
{
    qsizetype start = -1;
    qsizetype length = 0;
    qint64 ms = 0;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int digitsValue(QStringView digits)
{
    int value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// The first "[mm:ss.ff]" or "[mm:ss.fff]" of a line; the separator may be any one character
// (a surrogate pair counts as one). Read by hand: a regular expression per line made large
// texts slow.
TimeTag findTimeTag(QStringView line)
{
    for (qsizetype at = line.indexOf(u'['); at >= 0; at = line.indexOf(u'[', at + 1)) {
        const QStringView tag = line.sliced(at);
        if (tag.size() < 9 || !isDigit(tag[1]) || !isDigit(tag[2]) || tag[3] != u':' || !isDigit(tag[4])
            || !isDigit(tag[5]))
            continue;
        const qsizetype fraction = tag[6].isHighSurrogate() && tag[7].isLowSurrogate() ? 8 : 7;
        qsizetype digits = 0;
        if (fraction + 2 < tag.size() && isDigit(tag[fraction]) && isDigit(tag[fraction + 1])) {
            if (tag[fraction + 2] == u']')
                digits = 2;
            else if (fraction + 3 < tag.size() && isDigit(tag[fraction + 2]) && tag[fraction + 3] == u']')
                digits = 3;
        }
        if (digits == 0)
            continue;
        const qint64 ms = digitsValue(tag.sliced(1, 2)) * 60000LL + digitsValue(tag.sliced(4, 2)) * 1000LL
            + digitsValue(tag.sliced(fraction, digits)) * (digits == 2 ? 10 : 1);
        return {at, fraction + digits + 1, ms};
    }
    return {};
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
QString lineText(QStringView line, qsizetype tagStart, qsizetype tagLength)
{
    QString text = line.first(tagStart).toString();
    text += line.sliced(tagStart + tagLength);
    if (text.endsWith(u'\r'))
        text.chop(1);
    if (text == u"//"_s || text.isNull())
        return u""_s;
    return text;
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
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        const TimeTag tag = findTimeTag(line);
        if (tag.start >= 0)
            lines.append({lineText(line, tag.start, tag.length), tag.ms, 0});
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
        QString words = lineText(line, tag.capturedStart(), tag.capturedLength());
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
    // The text of the first lyric line of each span, so that each chord line is one look-up.
    QHash<std::pair<qint64, qint64>, QString> firstLyric;
    firstLyric.reserve(lyrics.size());
    for (const TimedText &lyric : lyrics) {
        const std::pair span(lyric.start, lyric.end);
        if (!firstLyric.contains(span))
            firstLyric.insert(span, lyric.text);
    }

    QList<LyricLine> lines;
    lines.reserve(chords.size());
    for (const TimedText &chord : chords)
        lines.append({chord.text, firstLyric.value({chord.start, chord.end}), chord.start, chord.end});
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
