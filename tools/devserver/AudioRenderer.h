#pragma once

#include "Progression.h"

#include <QString>
#include <vector>

// Synthesises a backing track: count-in clicks, a soft organ-like pad on the chords and a
// plucked bass on every beat (root, then fifth), written as mono 16-bit WAV.
class AudioRenderer
{
public:
    static constexpr int sampleRate = 22050;

    // Renders the progression in `key` (pitch class of the tonic, 0 = C) into `path`.
    // Returns false when the file cannot be written.
    static bool render(const Progression &progression, int key, const QString &path);

private:
    static std::vector<float> synthesise(const Progression &progression, int key);
    static bool writeWav(const std::vector<float> &samples, const QString &path);
};
