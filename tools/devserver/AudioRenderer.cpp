/*
 * Builds a song in memory as float samples and stores it as a WAV file. `render` passes the
 * progression and key to `synthesise`, which sizes the buffer from the progression's duration and
 * mixes clicks, pads, bass and a closing chord into it. The instrument helpers supply envelopes to
 * `addTone`, which adds to what the buffer already holds, so notes may overlap. Loudness is scaled
 * once the last note is in, and `writeWav` then converts the result to integers.
 */
#include "AudioRenderer.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr int tableBits = 12;
constexpr int tableSize = 1 << tableBits;

const std::array<float, tableSize> &sineTable()
{
    // A function-local static is initialised once even when several threads arrive together, as
    // they can when `CatalogueSeed::generate` renders songs in parallel.
    static const std::array<float, tableSize> table = [] {
        std::array<float, tableSize> t {};
        for (int i = 0; i < tableSize; ++i)
            t[i] = float(std::sin(2.0 * std::numbers::pi * i / tableSize));
        return t;
    }();
    return table;
}

double frequency(int midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// In C++ the remainder of a negative number is negative, hence the added 12: -4 gives 8.
int pitchClass(int value)
{
    return ((value % 12) + 12) % 12;
}

QList<int> intervals(const QString &quality)
{
    if (quality == QLatin1String("m"))
        return {0, 3, 7};
    if (quality == QLatin1String("7"))
        return {0, 4, 7, 10};
    if (quality == QLatin1String("maj7"))
        return {0, 4, 7, 11};
    if (quality == QLatin1String("m7"))
        return {0, 3, 7, 10};
    return {0, 4, 7};
}

// A tone with a few harmonics; `gain(i)` gives the envelope at sample i of the note.
template<class Envelope>
void addTone(std::vector<float> &out, qint64 start, qint64 length, double hz, std::initializer_list<float> harmonics,
             Envelope gain)
{
    const auto &table = sineTable();
    // One cycle spans the full 32-bit range, so the phase wraps by itself. At 440 Hz the step is
    // about 85.7 million per sample.
    const auto step = quint32(hz / AudioRenderer::sampleRate * 4294967296.0);
    quint32 phase = 0;
    const qint64 end = std::min<qint64>(start + length, qint64(out.size()));
    for (qint64 i = start; i < end; ++i) {
        float sample = 0;
        quint32 h = 1;
        for (float weight : harmonics) {
            // The product wraps modulo 2^32, which keeps harmonic h aligned with the base tone.
            // The shift by 20 leaves the top 12 bits, an index from 0 to 4095.
            sample += weight * table[(phase * h) >> (32 - tableBits)];
            ++h;
        }
        out[size_t(i)] += sample * gain(i - start);
        phase += step;
    }
}

// Organ-like pad: quick attack, held, short release at the end of the chord.
void addPad(std::vector<float> &out, qint64 start, qint64 length, int rootPitchClass, const QString &quality,
            bool fadeOut)
{
    // Keeps roots between 53 and 64, so that successive chords lie close together: pitch class 0
    // gives 60, while 5 stays at 53.
    int root = 48 + rootPitchClass;
    if (root < 53)
        root += 12;
    const qint64 attack = AudioRenderer::sampleRate / 25;
    const qint64 release = AudioRenderer::sampleRate / 16;
    for (int interval : intervals(quality)) {
        addTone(out, start, length, frequency(root + interval), {1.0f, 0.35f, 0.15f}, [=](qint64 i) {
            float level = 0.11f;
            if (i < attack)
                level *= float(i) / attack;
            if (fadeOut)
                level *= 1.0f - float(i) / length;
            else if (i > length - release)
                level *= float(length - i) / release;
            return level;
        });
    }
}

// Plucked bass note with an exponential decay.
void addBass(std::vector<float> &out, qint64 start, qint64 length, int midiNote, double decaySeconds)
{
    const float factor = float(std::exp(-1.0 / (decaySeconds * AudioRenderer::sampleRate)));
    float level = 0.4f;
    const qint64 attack = AudioRenderer::sampleRate / 200;
    // `level` shrinks on each call, so this envelope relies on `addTone` calling it once per
    // sample, in order.
    addTone(out, start, length, frequency(midiNote), {1.0f, 0.5f, 0.2f}, [&, length](qint64 i) mutable {
        level *= factor;
        float shaped = i < attack ? level * float(i) / attack : level;
        if (i > length - attack)
            shaped *= float(length - i) / attack;
        return shaped;
    });
}

void addClick(std::vector<float> &out, qint64 start, bool accent)
{
    // The click falls to 1/e of its level every 12 ms, so little is left when the tone stops after
    // 50 ms.
    const float factor = float(std::exp(-1.0 / (0.012 * AudioRenderer::sampleRate)));
    float level = 0.3f;
    addTone(out, start, AudioRenderer::sampleRate / 20, accent ? 2000.0 : 1500.0, {1.0f}, [&](qint64) mutable {
        level *= factor;
        return level;
    });
}

} // namespace

std::vector<float> AudioRenderer::synthesise(const Progression &progression, int key)
{
    const auto samplesAt = [](qint64 ms) { return ms * sampleRate / 1000; };
    std::vector<float> out(size_t(samplesAt(progression.durationMs())), 0.0f);
    const qint64 beat = samplesAt(progression.beatMs());

    for (int i = 0; i < Progression::introBeats; ++i)
        addClick(out, i * beat, i == 0);

    for (int c = 0; c < progression.playedChords(); ++c) {
        // The index wraps round when more chords are played than the progression lists.
        const ChordStep &step = progression.chords.at(c % progression.chords.size());
        const int root = pitchClass(key + step.degree);
        const qint64 start = samplesAt(progression.chordStartMs(c));
        addPad(out, start, beat * progression.beatsPerChord, root, step.quality, false);
        for (int b = 0; b < progression.beatsPerChord; ++b) {
            // Odd beats take the fifth, 7 semitones up: root 0 gives 36, 43, 36, 43 over four
            // beats.
            const int note = 36 + root + (b % 2 == 1 ? 7 : 0);
            addBass(out, start + b * beat, beat, note, 0.25);
        }
    }

    const int tonic = pitchClass(key);
    const qint64 ending = samplesAt(progression.endingStartMs());
    const qint64 endingLength = beat * Progression::endingBeats;
    addPad(out, ending, endingLength, tonic, QString(), true);
    addBass(out, ending, endingLength, 36 + tonic, 0.8);

    // The floor of 0.001 prevents a division by zero when the mix is silent.
    const float peak = std::max(0.001f, std::abs(*std::max_element(out.begin(), out.end(), [](float a, float b) {
        return std::abs(a) < std::abs(b);
    })));
    for (float &sample : out)
        sample *= 0.85f / peak;
    return out;
}

bool AudioRenderer::writeWav(const std::vector<float> &samples, const QString &path)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    // The bytes start uninitialised, so the writes below must fill exactly 44 header bytes and two
    // per sample.
    QByteArray bytes(44 + qsizetype(dataBytes), Qt::Uninitialized);
    char *out = bytes.data();
    const auto put32 = [&](quint32 v) {
        qToLittleEndian(v, out);
        out += 4;
    };
    const auto put16 = [&](quint16 v) {
        qToLittleEndian(v, out);
        out += 2;
    };
    const auto tag = [&](const char *fourCC) {
        std::memcpy(out, fourCC, 4);
        out += 4;
    };
    tag("RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(sampleRate);
    put32(sampleRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (float sample : samples)
        put16(quint16(qint16(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));

    // The target is replaced on commit, which also reports an earlier failed write, so a failure
    // leaves a previous file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

bool AudioRenderer::render(const Progression &progression, int key, const QString &path)
{
    return writeWav(synthesise(progression, key), path);
}
