#pragma once

#include <QList>
#include <QMutex>
#include <optional>

typedef struct _GstElement GstElement;

// An appsink that measures the pitch of the tone played into it, buffer by buffer, from
// the spacing of its rising zero crossings. For an engine built with this output.
class ToneProbe
{
public:
    struct Heard
    {
        qint64 atNs;      // steady-clock time the buffer arrived
        double frequency; // Hz; 0 for a buffer too short to tell
    };

    // `sync`: pace the buffers by the pipeline clock, as a sound card would.
    explicit ToneProbe(bool sync = true);
    ~ToneProbe();

    // The element to give the engine; the engine takes its own reference.
    GstElement *element() const { return m_sink; }

    // The median frequency of the buffers that arrived between the two steady-clock times.
    std::optional<double> frequencyBetween(qint64 fromNs, qint64 toNs) const;
    // The arrival time of the first buffer after `fromNs` whose frequency lies within
    // `tolerance` (a fraction) of `frequency`.
    std::optional<qint64> firstAt(double frequency, double tolerance, qint64 fromNs) const;

    // The longest wait between two buffers arriving within the two times: a gap in the sound
    // shows as one much longer than a buffer lasts.
    qint64 longestWaitNs(qint64 fromNs, qint64 toNs) const;

    static qint64 nowNs();

private:
    static int onSample(GstElement *sink, ToneProbe *probe);

    GstElement *m_sink = nullptr;
    mutable QMutex m_mutex;
    QList<Heard> m_heard;
};
