/*
 * Feeds timed chord and lyric texts, from nothing at all to 100,000 lines, to the parser and to
 * the list model that shows its result. The parser tests compare whole lists, so the order of
 * lines counts as much as their times and text. The model tests go through setTexts() and then
 * read rows, roles and signals. A small text is built within that call, but a large one goes to a
 * worker thread, so its lines only arrive once the event loop runs. Each model test makes its own
 * model.
 */
#include "audio/LyricLinesModel.h"
#include "audio/LyricParser.h"
#include "support/Slowdown.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <algorithm>
#include <ctime>
#include <limits>

using namespace Qt::Literals::StringLiterals;

using Timed = LyricParser::TimedText;
using TimedList = QList<LyricParser::TimedText>;

namespace {

// A null lyric means the chord line has no partner; an empty one means it has a partner without
// words. Callers pass QString() or u""_s accordingly.
LyricLine line(const QString &chord, const QString &lyric, qint64 start, qint64 end)
{
    return LyricLine{chord, lyric, start, end};
}

// `count` lines 10 ms apart, "[mm:ss.fff]<text> <n>"; every other one when `step` is 2.
QString timedLines(int count, const QString &text, int step = 1)
{
    QString out;
    for (int i = 0; i < count; i += step) {
        // For i = 54321 this is 543210 ms, written as [09:03.210]: 9 minutes, 543 % 60 = 3
        // seconds, 210 ms.
        const qint64 ms = i * 10LL;
        out += u"[%1:%2.%3]%4 %5\n"_s.arg(ms / 60000, 2, 10, QChar(u'0'))
                   .arg(ms / 1000 % 60, 2, 10, QChar(u'0'))
                   .arg(ms % 1000, 3, 10, QChar(u'0'))
                   .arg(text)
                   .arg(i);
    }
    return out;
}

constexpr int largeCount = 100000;

// The processor time the calling thread has used, in milliseconds.
qint64 threadCpuMs()
{
    timespec now{};
    // Counts the calling thread alone, so it measures build() only as long as that works on the
    // thread that called it.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

// QCOMPARE calls this when a comparison fails and frees the result with delete[], so the buffer
// has to come from QTest::toString() or new[].
char *toString(const LyricParser::TimedText &line)
{
    return QTest::toString(u"%1-%2 \"%3\""_s.arg(line.start).arg(line.end).arg(line.text));
}

char *toString(const LyricLine &line)
{
    return QTest::toString(u"%1-%2 \"%3\" / %4"_s.arg(line.start).arg(line.end).arg(line.chord,
        line.hasLyric() ? u"\""_s + line.lyric + u"\""_s : u"no lyric"_s));
}

class TestLyricParser : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TimedList>("lines");

        // A line ends where the next begins; the last has no next and gets 5000 ms, here 9500 +
        // 5000 = 14500.
        QTest::newRow("two lines, last ends 5 s later")
            << u"[00:05.00]C\n[00:09.50]G"_s << TimedList{{u"C"_s, 5000, 9500}, {u"G"_s, 9500, 14500}};
        QTest::newRow("three fraction digits") << u"[01:02.123]Am"_s << TimedList{{u"Am"_s, 62123, 67123}};
        QTest::newRow("two fraction digits are hundredths") << u"[01:02.12]Am"_s << TimedList{{u"Am"_s, 62120, 67120}};
        QTest::newRow("one fraction digit is no tag") << u"[00:01.5]C\n[00:02.00]D"_s << TimedList{{u"D"_s, 2000, 7000}};
        QTest::newRow("four fraction digits are no tag") << u"[00:01.5000]C"_s << TimedList{};
        QTest::newRow("double slash is empty") << u"[00:01.00]//\n[00:02.00] // "_s
                                               << TimedList{{u""_s, 1000, 2000}, {u" // "_s, 2000, 7000}};
        // Only the first tag is cut out. The space before it and the one after it both stay, which
        // makes the two between Em and D.
        QTest::newRow("tag anywhere, spaces kept, later tags stay")
            << u"  Em [00:03.00] D [00:04.00]"_s << TimedList{{u"  Em  D [00:04.00]"_s, 3000, 8000}};
        QTest::newRow("untagged lines ignored") << u"title\n\n[00:01.00]C\nno tag [0:01.00]\n[00:03.00]F"_s
                                                << TimedList{{u"C"_s, 1000, 3000}, {u"F"_s, 3000, 8000}};
        // The end is the next start in the order of the text, so B runs from 9000 back to 2000 and
        // contains no time at all.
        QTest::newRow("order kept, not sorted") << u"[00:09.00]B\n[00:02.00]A"_s
                                                << TimedList{{u"B"_s, 9000, 2000}, {u"A"_s, 2000, 7000}};
        QTest::newRow("other separator read all the same") << u"[00:05:45]C"_s << TimedList{{u"C"_s, 5450, 10450}};
        // The note sign takes two UTF-16 units in a QString, so a match for one unit would miss
        // the tag.
        QTest::newRow("a separator outside the basic plane is one character")
            << u"[00:05\U0001F3B5450]C"_s << TimedList{{u"C"_s, 5450, 10450}};
        QTest::newRow("brackets before the tag stay in the text")
            << u"[C] [0:01.00] [00:01.00]D"_s << TimedList{{u"[C] [0:01.00] D"_s, 1000, 6000}};
        QTest::newRow("carriage returns dropped") << u"[00:01.00]C\r\n[00:02.00]//\r\n"_s
                                                  << TimedList{{u"C"_s, 1000, 2000}, {u""_s, 2000, 7000}};
        QTest::newRow("no text") << QString() << TimedList{};
        // The second number in the brackets does not set the end: Bye starts at 3500 with 1000
        // given, yet ends at 8500, the usual 5 s later. Word times in parentheses are taken out.
        QTest::newRow("word-timed lines")
            << u"[1000,2500]Hello(1000,400) world(1400,600)\n[3500,1000]Bye(3500,1000)"_s
            << TimedList{{u"Hello world"_s, 1000, 3500}, {u"Bye"_s, 3500, 8500}};
        // Only what stands between the quotes of LyricContent is read. Were the line after it
        // counted, the empty line would end at 9000 and not at 1000 + 5000.
        QTest::newRow("word-timed inside LyricContent")
            << u"<?xml?>\n<Lyric_1 LyricType=\"1\" LyricContent=\"[ti:x]\n[200,800]La(200,800)\n"
               "[1000,500]//\n\"/>\n[9000,100]outside"_s
            << TimedList{{u"La"_s, 200, 1000}, {u""_s, 1000, 6000}};
        // 9223372036854775807 is the largest qint64. Adding 5000 to it would overflow, so the end
        // stops at that number and the last line has no length.
        QTest::newRow("word-timed start near the largest number")
            << u"[9223372036854775000,1]La\n[9223372036854775807,1]Lá"_s
            << TimedList{{u"La"_s, 9223372036854775000, 9223372036854775807},
                         {u"Lá"_s, 9223372036854775807, 9223372036854775807}};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(TimedList, lines);
        QCOMPARE(LyricParser::parse(text), lines);
    }

    void build_data()
    {
        QTest::addColumn<QString>("chords");
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<QList<LyricLine>>("lines");

        const QString chords = u"[00:05.00]C\n[00:09.50]G"_s;
        QTest::newRow("same tags pair line for line")
            << chords << u"[00:05.00]one\n[00:09.50]two"_s
            << QList<LyricLine>{line(u"C"_s, u"one"_s, 5000, 9500), line(u"G"_s, u"two"_s, 9500, 14500)};
        // Start and end both have to agree: the first lyric begins at 5000 like C, but ends at
        // 7000 and not 9500.
        QTest::newRow("a lyric with another end is no partner")
            << chords << u"[00:05.00]one\n[00:07.00]two"_s
            << QList<LyricLine>{line(u"C"_s, QString(), 5000, 9500), line(u"G"_s, QString(), 9500, 14500)};
        // The lyric spans are a 1000-2000, x 2000-1000, b 1000-2000 and y 2000-7000. C takes a,
        // the earlier of two equal spans; D passes over x, whose end differs, and takes y.
        QTest::newRow("first partner wins")
            << u"[00:01.00]C\n[00:02.00]D"_s << u"[00:01.00]a\n[00:02.00]x\n[00:01.00]b\n[00:02.00]y"_s
            << QList<LyricLine>{line(u"C"_s, u"a"_s, 1000, 2000), line(u"D"_s, u"y"_s, 2000, 7000)};
        QTest::newRow("lyric of an empty chord line")
            << u"[00:00.00]//\n[00:03.00]Am"_s << u"[00:00.00](intro)\n[00:03.00]//"_s
            << QList<LyricLine>{line(u""_s, u"(intro)"_s, 0, 3000), line(u"Am"_s, u""_s, 3000, 8000)};
        QTest::newRow("no chords, no lines") << QString() << u"[00:05.00]one"_s << QList<LyricLine>{};
        QTest::newRow("no lyrics") << chords << QString()
                                   << QList<LyricLine>{line(u"C"_s, QString(), 5000, 9500), line(u"G"_s, QString(), 9500, 14500)};
    }

    void build()
    {
        QFETCH(QString, chords);
        QFETCH(QString, lyrics);
        QFETCH(QList<LyricLine>, lines);
        const QList<LyricLine> built = LyricParser::build(chords, lyrics);
        QCOMPARE(built, lines);
        // A null and an empty QString compare equal, so a missing lyric and a blank one are told
        // apart here.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(built[i].hasLyric(), lines[i].hasLyric());
    }

    // 100,000 chord lines against 100,000 lyric lines, with and without partners: each chord
    // line finds its partner by its span, not by a walk through the lyrics (which took seconds).
    void buildLargeTexts_data()
    {
        QTest::addColumn<int>("lyricStep"); // every lyric line, or every other
        QTest::addColumn<bool>("partners");
        QTest::newRow("every chord line has its lyric") << 1 << true;
        // Lyric lines twice as long as the chord lines: no chord line has a partner, the
        // worst case for a walk through the lyrics.
        QTest::newRow("no chord line has a lyric") << 2 << false;
    }
    void buildLargeTexts()
    {
        QFETCH(int, lyricStep);
        QFETCH(bool, partners);
        const QString chords = timedLines(largeCount, u"C"_s);
        const QString lyrics = timedLines(largeCount, u"la"_s, lyricStep);

        // The processor time this thread spends, the best of a few runs: other programs on a
        // busy machine neither add to it nor, much, vary it.
        qint64 bestMs = std::numeric_limits<qint64>::max();
        QList<LyricLine> built;
        for (int run = 0; run < 3; ++run) {
            // Emptied before the clock is read, so freeing the previous run's lines is not part of
            // the time.
            built.clear();
            const qint64 started = threadCpuMs();
            built = LyricParser::build(chords, lyrics);
            bestMs = std::min(bestMs, threadCpuMs() - started);
        }
        QCOMPARE(built.size(), largeCount);
        QCOMPARE(built[54321], line(u"C 54321"_s, partners ? u"la 54321"_s : QString(), 543210, 543220));
        QCOMPARE(built.last(), line(u"C 99999"_s, partners ? u"la 99999"_s : QString(), 999990, 1004990));
        QCOMPARE(std::count_if(built.cbegin(), built.cend(), [](const LyricLine &l) { return l.hasLyric(); }),
                 partners ? largeCount : 0);
        QVERIFY2(bestMs < 200 * slowdown, qPrintable(u"built in %1 ms"_s.arg(bestMs)));
    }

    void currentIndex_data()
    {
        QTest::addColumn<QString>("chords");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("index");

        const QString chords = u"[00:05.00]C\n[00:09.50]G"_s; // 5000-9500, 9500-14500
        // The first row is returned even before its time has come; -1 means only that there are no
        // lines.
        QTest::newRow("before the first line") << chords << 0LL << 0;
        QTest::newRow("at a start") << chords << 5000LL << 0;
        QTest::newRow("end is exclusive") << chords << 9500LL << 1;
        QTest::newRow("inside the last") << chords << 14499LL << 1;
        QTest::newRow("past the last end") << chords << 14500LL << 1;
        // Out of order: 9000-2000 holds nothing, 2000-7000.
        const QString unsorted = u"[00:09.00]B\n[00:02.00]A"_s;
        QTest::newRow("unsorted, inside the second") << unsorted << 3000LL << 1;
        // 1000 lies in neither span and before 7000, where the last line ends, so the first row is
        // returned; from 7000 on it is the last.
        QTest::newRow("unsorted, in no line, before the last end") << unsorted << 1000LL << 0;
        QTest::newRow("unsorted, past the last end") << unsorted << 7000LL << 1;
        QTest::newRow("no lines") << QString() << 1000LL << -1;
    }

    void currentIndex()
    {
        QFETCH(QString, chords);
        QFETCH(qint64, position);
        QFETCH(int, index);
        LyricLinesModel model;
        model.setTexts(chords, QString());
        QCOMPARE(model.currentIndex(position), index);
    }

    // A large text is parsed on a worker thread: the call returns with the lines of the texts
    // before gone, and the new lines follow.
    void modelBuildsLargeTextsInBackground()
    {
        LyricLinesModel model;
        model.setTexts(u"[00:01.00]D"_s, QString());
        QCOMPARE(model.count(), 1); // ordinary texts show at once

        const QString chords = timedLines(largeCount, u"C"_s);
        const QString lyrics = timedLines(largeCount, u"la"_s);
        QVERIFY(chords.size() + lyrics.size() > LyricLinesModel::backgroundTextSize);
        model.setTexts(chords, lyrics);
        QCOMPARE(model.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(model.count(), largeCount, 30000);
        QCOMPARE(model.line(54321), line(u"C 54321"_s, u"la 54321"_s, 543210, 543220));
    }

    // Lines that are ready only after another item's were set are dropped.
    void modelDropsStaleBackgroundBuild()
    {
        LyricLinesModel model;
        QSignalSpy changed(&model, &LyricLinesModel::linesChanged);
        model.setTexts(timedLines(largeCount, u"C"_s), timedLines(largeCount, u"la"_s));
        model.setTexts(u"[00:01.00]D"_s, u"[00:01.00]next"_s);
        QCOMPARE(model.count(), 1);

        // The stale build has to finish first; only then do the events below put its result before
        // the model, which must refuse it.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(30000));
        QCoreApplication::processEvents(); // the finished build reports here
        QCoreApplication::processEvents();
        QCOMPARE(model.count(), 1);
        QCOMPARE(model.line(0), line(u"D"_s, u"next"_s, 1000, 6000));
        QCOMPARE(changed.size(), 2);
    }

    // The chords shown follow the transposition, spelt by the key they land in; the lyrics
    // and times stay, and the next item's chords are shown moved as well.
    void modelShowsChordsTransposed()
    {
        LyricLinesModel model;
        model.setTexts(u"[00:01.00]F\n[00:02.00]C/E  Dm7\n[00:03.00]//"_s, u"[00:01.00]la\n[00:02.00]lá\n[00:03.00]//"_s);
        QCOMPARE(ChordTransposer::name(*model.writtenKey()), u"F"_s);
        const auto chords = [&model] {
            QStringList out;
            for (int row = 0; row < model.count(); ++row)
                out.append(model.data(model.index(row), LyricLinesModel::ChordRole).toString());
            return out;
        };

        QSignalSpy changed(&model, &LyricLinesModel::linesChanged);
        // F is 5, and 5 + 5 = 10 is Bb. The key decides on flats for all the chords, and the
        // basses move too: C/E to F/A.
        model.setTransposition(5); // into Bb: flats
        QCOMPARE(chords(), (QStringList{u"Bb"_s, u"F/A  Gm7"_s, u""_s}));
        QCOMPARE(model.line(1).lyric, u"lá"_s);
        QCOMPARE(model.line(1).start, 2000);
        // Counted from the written F and not from the Bb shown before, which would have given A.
        model.setTransposition(-1); // into E: sharps
        QCOMPARE(chords(), (QStringList{u"E"_s, u"B/D#  C#m7"_s, u""_s}));
        QCOMPARE(changed.size(), 2);
        model.setTransposition(-1);
        QCOMPARE(changed.size(), 2); // no change, no reset

        // The shift of -1 outlasts the change of texts, so the new G shows as F# without another
        // call.
        model.setTexts(u"[00:01.00]G"_s, QString());
        QCOMPARE(chords(), QStringList{u"F#"_s});
        model.setTransposition(0);
        QCOMPARE(chords(), QStringList{u"G"_s});
    }

    void modelRows()
    {
        LyricLinesModel model;
        // Checks the model's own consistency each time it signals a change and turns a breach into
        // a test failure. It is made before the first setTexts() so that it sees the reset.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &LyricLinesModel::linesChanged);

        // Gives three kinds of row: nothing at all, a lyric without a chord, and a chord whose
        // lyric is there but blank.
        model.setTexts(u"[00:00.00]//\n[00:02.00]//\n[00:04.00]D"_s, u"[00:02.00]la\n[00:04.00]//"_s);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.count(), 3);

        const QHash<int, QByteArray> roles = model.roleNames();
        const auto value = [&](int row, const char *role) {
            return model.data(model.index(row), roles.key(role));
        };
        QCOMPARE(value(0, "chord").toString(), u""_s);
        QCOMPARE(value(0, "hasLyric").toBool(), false);
        // True only if neither chord nor lyric has text: row 1 has a lyric and row 2 a chord.
        QCOMPARE(value(0, "empty").toBool(), true);
        QCOMPARE(value(1, "lyric").toString(), u"la"_s);
        QCOMPARE(value(1, "empty").toBool(), false);
        QCOMPARE(value(2, "chord").toString(), u"D"_s);
        QCOMPARE(value(2, "hasLyric").toBool(), true);
        QCOMPARE(value(2, "empty").toBool(), false);
        QCOMPARE(value(2, "start").toLongLong(), 4000);
        QCOMPARE(value(2, "end").toLongLong(), 9000);
        QCOMPARE(model.line(1).lyric, u"la"_s);
        QCOMPARE(model.line(3), LyricLine());

        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(changed.size(), 2);
    }
};

// Runs on a QCoreApplication, so no display is needed, but there is an event loop to bring back
// the worker's lines.
QTEST_GUILESS_MAIN(TestLyricParser)
#include "tst_lyricparser.moc"
