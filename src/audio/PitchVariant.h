#pragma once

#include "models/Media.h"

#include <array>

// One transposition of an item: its label and the Media fields holding its stream,
// lyrics and chords.
struct PitchVariant
{
    const char *label;
    QString Media::*stream;
    QString Media::*lyrics;
    QString Media::*chord;

    // The eight variants in chip-row order, from four semitones down to three up.
    static const std::array<PitchVariant, 8> &all()
    {
        static const std::array<PitchVariant, 8> variants = {{
            {"-4", &Media::stream_url_minus_four, &Media::lyrics_minus_four, &Media::chord_minus_four},
            {"-3", &Media::stream_url_minus_three, &Media::lyrics_minus_three, &Media::chord_minus_three},
            {"-2", &Media::stream_url_minus_two, &Media::lyrics_minus_two, &Media::chord_minus_two},
            {"-1", &Media::stream_url_minus_one, &Media::lyrics_minus_one, &Media::chord_minus_one},
            {"0", &Media::streamUrl, &Media::lyrics, &Media::chord},
            {"+1", &Media::stream_url_plus_one, &Media::lyrics_plus_one, &Media::chord_plus_one},
            {"+2", &Media::stream_url_plus_two, &Media::lyrics_plus_two, &Media::chord_plus_two},
            {"+3", &Media::stream_url_plus_three, &Media::lyrics_plus_three, &Media::chord_plus_three},
        }};
        return variants;
    }
};
