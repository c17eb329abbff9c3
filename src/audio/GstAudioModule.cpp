// The audio library's entry points. The program loads this library once its window is up (see
// LazyAudioEngine), so that starting does not wait for GStreamer and the libraries it brings.

#include "audio/GstAudioEngine.h"

extern "C" {

Q_DECL_EXPORT void tonvela_audio_initialize()
{
    GstAudioEngine::initialize();
}

Q_DECL_EXPORT AudioEngine *tonvela_audio_new_engine()
{
    return new GstAudioEngine;
}

} // extern "C"
