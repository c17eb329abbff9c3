#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cmath>

// A 16-bit PCM WAV at 44.1 kHz of a sine at `frequency` Hz, the same in every channel; by
// default a quiet mono 440 Hz tone.
inline QByteArray toneWav(double seconds, int channels = 1, double frequency = 440, qint16 amplitude = 1500)
{
    constexpr quint32 rate = 44100;
    const auto frames = quint32(seconds * rate);
    const auto frameBytes = quint16(2 * channels);
    const quint32 dataBytes = frames * frameBytes;
    QByteArray wav;
    wav.reserve(qsizetype(dataBytes) + 44);
    const auto put32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    const auto put16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    put32(36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(quint16(channels));
    put32(rate);
    put32(rate * frameBytes);
    put16(frameBytes);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    for (quint32 i = 0; i < frames; ++i) {
        const auto sample = quint16(qint16(amplitude * std::sin(2 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            put16(sample);
    }
    return wav;
}
