// Chord symbols moved by semitones and spelt by the key they land in, and the key of a sheet.

#include "audio/ChordTransposer.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Qt Test pairs slots by name: one ending in _data fills a table, and its partner then runs once
// for each row, fetching the columns by name. The calls under test take all they need as
// arguments, so no row has to set anything up for another.
class TestChordTransposer : public QObject
{
    Q_OBJECT

private slots:
    void movesChordsAndSpellsThemByTheKey_data();
    void movesChordsAndSpellsThemByTheKey();
    void leavesWhatIsNotAChord_data();
    void leavesWhatIsNotAChord();
    void findsTheKeyOfASheet_data();
    void findsTheKeyOfASheet();
    void namesKeysByTheirConvention_data();
    void namesKeysByTheirConvention();
};

void TestChordTransposer::movesChordsAndSpellsThemByTheKey_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("semitones");
    // Picks the spelling when the moved root falls on a black key: G up 3 is A# when false and Bb
    // when true. A root that lands on a natural note reads the same either way.
    QTest::addColumn<bool>("flats");
    QTest::addColumn<QString>("expected");

    QTest::newRow("major up") << u"C"_s << 2 << false << u"D"_s;
    QTest::newRow("major down, wrapping") << u"C"_s << -1 << false << u"B"_s;
    QTest::newRow("sharp root up") << u"F#"_s << 1 << false << u"G"_s;
    QTest::newRow("flat root up") << u"Bb"_s << 2 << false << u"C"_s;
    QTest::newRow("flat root down into a flat key") << u"Bb"_s << -5 << true << u"F"_s;
    QTest::newRow("sharps in a sharp key") << u"G"_s << 3 << false << u"A#"_s;
    QTest::newRow("flats in a flat key") << u"G"_s << 3 << true << u"Bb"_s;
    QTest::newRow("minor") << u"Am"_s << 3 << false << u"Cm"_s;
    QTest::newRow("seventh") << u"E7"_s << -2 << false << u"D7"_s;
    QTest::newRow("major seventh") << u"Cmaj7"_s << 5 << true << u"Fmaj7"_s;
    QTest::newRow("Brazilian major seventh") << u"C7M"_s << 1 << true << u"Db7M"_s;
    QTest::newRow("suspended") << u"Dsus4"_s << 2 << false << u"Esus4"_s;
    QTest::newRow("diminished") << u"Bdim"_s << 1 << false << u"Cdim"_s;
    QTest::newRow("diminished sign") << u"C#º"_s << -1 << false << u"Cº"_s;
    QTest::newRow("added ninth") << u"Gadd9"_s << -2 << true << u"Fadd9"_s;
    // The b in (b5) belongs to the chord's quality and must not move; the root goes from 11 to 13,
    // which wraps to 1, C#.
    QTest::newRow("half-diminished in parentheses") << u"Bm7(b5)"_s << 2 << false << u"C#m7(b5)"_s;
    QTest::newRow("slash chord") << u"F#m7/C#"_s << 2 << false << u"G#m7/D#"_s;
    QTest::newRow("slash chord into flats") << u"F#m7/C#"_s << -1 << true << u"Fm7/C"_s;
    QTest::newRow("slash chord down") << u"C/E"_s << -2 << true << u"Bb/D"_s;
    QTest::newRow("Unicode accidentals") << u"E♭7"_s << 2 << false << u"F7"_s;
    // The flats flag is set, yet A# is not respelt as Bb: a shift by whole octaves has to hand the
    // line back as written.
    QTest::newRow("an octave is no change") << u"A#m  G"_s << 12 << true << u"A#m  G"_s;
    QTest::newRow("a line keeps its spacing") << u"C   G/B  Am7   //"_s << 2 << false << u"D   A/C#  Bm7   //"_s;
    QTest::newRow("words among chords") << u"Intro: C G (2x)"_s << 7 << false << u"Intro: G D (2x)"_s;
}

void TestChordTransposer::movesChordsAndSpellsThemByTheKey()
{
    QFETCH(QString, line);
    QFETCH(int, semitones);
    QFETCH(bool, flats);
    QFETCH(QString, expected);
    QCOMPARE(ChordTransposer::transposeLine(line, semitones, flats), expected);
}

void TestChordTransposer::leavesWhatIsNotAChord_data()
{
    QTest::addColumn<QString>("text");
    // Near misses: Do, Amor, Cx and C/ begin with a letter from A to G but go on with something
    // that makes no chord, and a small c is not a root.
    for (const QString &text : {u"//"_s, u"Do"_s, u"Amor"_s, u"H7"_s, u"C/"_s, u"Cx"_s, u"c"_s, u"N.C."_s, u"(fim)"_s, u""_s})
        QTest::newRow(qPrintable(text.isEmpty() ? u"empty"_s : text)) << text;
}

void TestChordTransposer::leavesWhatIsNotAChord()
{
    QFETCH(QString, text);
    // The two calls answer differently to the same text: transposeChord() returns an empty result,
    // while transposeLine() gives the text back. The shift is 3 so that an unchanged text cannot
    // come from a shift of zero.
    QVERIFY(!ChordTransposer::transposeChord(text, 3, false));
    QCOMPARE(ChordTransposer::transposeLine(text, 3, false), text);
}

void TestChordTransposer::findsTheKeyOfASheet_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("key"); // empty: none

    QTest::newRow("first chord, the tonic") << QStringList{u"//"_s, u"G"_s, u"Em"_s, u"C"_s, u"D"_s, u"G"_s} << u"G"_s;
    QTest::newRow("minor first chord") << QStringList{u"Am"_s, u"F"_s, u"C"_s, u"G"_s, u"Am"_s} << u"Am"_s;
    // Roots are counted over all lines, and a line may hold several chords: G comes four times, C
    // twice, D and Em once, so the D7 at the start does not decide.
    QTest::newRow("a pickup chord gives way to the most frequent root")
        << QStringList{u"D7"_s, u"G"_s, u"C"_s, u"G"_s, u"Em"_s, u"G"_s, u"C G"_s} << u"G"_s;
    QTest::newRow("flat key") << QStringList{u"Bb"_s, u"Eb"_s, u"F7"_s, u"Bb"_s} << u"Bb"_s;
    QTest::newRow("slash chord's root") << QStringList{u"F/A"_s, u"Bb"_s, u"C"_s, u"F"_s} << u"F"_s;
    QTest::newRow("no chords") << QStringList{u"//"_s, u"(contagem)"_s} << QString();
    QTest::newRow("empty") << QStringList{} << QString();
}

void TestChordTransposer::findsTheKeyOfASheet()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, key);
    const auto found = ChordTransposer::keyOf(lines);
    QCOMPARE(found ? ChordTransposer::name(*found) : QString(), key);
}

void TestChordTransposer::namesKeysByTheirConvention_data()
{
    QTest::addColumn<int>("tonic");
    QTest::addColumn<bool>("minor");
    QTest::addColumn<int>("semitones");
    QTest::addColumn<QString>("name");

    QTest::newRow("C up two") << 0 << false << 2 << u"D"_s;
    QTest::newRow("C up five: F") << 0 << false << 5 << u"F"_s;
    // 7 + 3 is 10. A key has its own usual spelling, so no flats flag is passed here, unlike for
    // chords.
    QTest::newRow("G up three: Bb, not A#") << 7 << false << 3 << u"Bb"_s;
    QTest::newRow("D down one: Db") << 2 << false << -1 << u"Db"_s;
    QTest::newRow("E up two: F#") << 4 << false << 2 << u"F#"_s;
    QTest::newRow("Am up five: Dm") << 9 << true << 5 << u"Dm"_s;
    // 4 - 1 is 3. The relative major of a minor key lies three semitones up, here 6, F#, and its
    // sharps decide for D#m over Ebm.
    QTest::newRow("Em down one: D#m (relative F#)") << 4 << true << -1 << u"D#m"_s;
    QTest::newRow("Am down two: Gm (relative Bb)") << 9 << true << -2 << u"Gm"_s;
    QTest::newRow("wraps downwards") << 0 << false << -6 << u"F#"_s;
}

void TestChordTransposer::namesKeysByTheirConvention()
{
    QFETCH(int, tonic);
    QFETCH(bool, minor);
    QFETCH(int, semitones);
    QFETCH(QString, name);
    QCOMPARE(ChordTransposer::name(ChordTransposer::shifted({tonic, minor}, semitones)), name);
}

QTEST_GUILESS_MAIN(TestChordTransposer)
#include "tst_chordtransposer.moc"
