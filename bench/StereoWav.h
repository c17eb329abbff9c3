#pragma once

#include <QByteArray>
#include <QtEndian>
#include <cmath>

// A 16-bit stereo WAV at 44.1 kHz of a sine at `frequency` Hz, the same in both channels.
inline QByteArray stereoWav(int seconds, double frequency)
{
    constexpr quint32 rate = 44100;
    const quint32 frames = quint32(seconds) * rate;
    const quint32 dataBytes = frames * 4;
    QByteArray wav;
    wav.reserve(int(dataBytes + 44));
    const auto put32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    const auto put16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    put32(36 + dataBytes);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(2); // stereo
    put32(rate);
    put32(rate * 4);
    put16(4);
    put16(16);
    wav.append("data");
    put32(dataBytes);
    for (quint32 i = 0; i < frames; ++i) {
        const auto sample = quint16(qint16(2000 * std::sin(2 * M_PI * frequency * i / rate)));
        put16(sample);
        put16(sample);
    }
    return wav;
}
