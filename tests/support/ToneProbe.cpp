/*
 * Turns each sample pulled from an appsink into one record of arrival time and measured pitch,
 * which a test then queries by time window. The signal handler measures first and takes the mutex
 * just to append the record. The queries hold the same mutex while they scan the list in the order
 * of appending. Records are not removed, so a window can be asked about again later.
 */
#include "ToneProbe.h"

#include <QMutexLocker>
#include <algorithm>
#include <chrono>
#include <gst/gst.h>

ToneProbe::ToneProbe(bool sync)
{
    gst_init(nullptr, nullptr); // once per process; later calls return at once
    m_sink = GST_ELEMENT(gst_object_ref_sink(gst_element_factory_make("appsink", nullptr)));
    GstCaps *caps = gst_caps_from_string("audio/x-raw,format=F32LE,channels=1,layout=interleaved");
    g_object_set(m_sink, "caps", caps, "sync", gboolean(sync), "emit-signals", TRUE, nullptr);
    gst_caps_unref(caps);
    g_signal_connect(m_sink, "new-sample", G_CALLBACK(&ToneProbe::onSample), this);
}

ToneProbe::~ToneProbe()
{
    // Disconnected before the reference is dropped: another owner may keep the element alive, and
    // its signal would then call into a destroyed probe.
    g_signal_handlers_disconnect_by_data(m_sink, this);
    gst_object_unref(m_sink);
}

qint64 ToneProbe::nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int ToneProbe::onSample(GstElement *sink, ToneProbe *probe)
{
    GstSample *sample = nullptr;
    g_signal_emit_by_name(sink, "pull-sample", &sample);
    if (!sample)
        return GST_FLOW_OK;
    // Read before the pitch is measured, so that the measuring does not delay the recorded time.
    const qint64 arrived = nowNs();
    int rate = 0;
    gst_structure_get_int(gst_caps_get_structure(gst_sample_get_caps(sample), 0), "rate", &rate);
    GstMapInfo map;
    double frequency = 0;
    if (rate > 0 && gst_buffer_map(gst_sample_get_buffer(sample), &map, GST_MAP_READ)) {
        const auto *samples = reinterpret_cast<const float *>(map.data);
        const qsizetype count = qsizetype(map.size / sizeof(float));
        // Rising zero crossings, placed between samples by linear interpolation.
        double first = -1, last = -1;
        int crossings = 0;
        for (qsizetype i = 1; i < count; ++i) {
            if (samples[i - 1] < 0 && samples[i] >= 0) {
                // Samples -0.25 at index 9 and 0.75 at index 10 give 9 + 0.25 = 9.25. The divisor
                // cannot be zero, as the two differ in sign.
                const double at = double(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
                if (first < 0)
                    first = at;
                last = at;
                ++crossings;
            }
        }
        // Three crossings enclose two periods: at 44100 Hz, with 200 samples from first to last, 2
        // * 44100 / 200 = 441 Hz. With fewer crossings the frequency stays 0.
        if (crossings >= 3)
            frequency = (crossings - 1) * rate / (last - first);
        gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
    }
    gst_sample_unref(sample);
    QMutexLocker lock(&probe->m_mutex);
    probe->m_heard.append({arrived, frequency});
    return GST_FLOW_OK;
}

std::optional<double> ToneProbe::frequencyBetween(qint64 fromNs, qint64 toNs) const
{
    QList<double> values;
    QMutexLocker lock(&m_mutex);
    for (const Heard &heard : m_heard)
        if (heard.atNs >= fromNs && heard.atNs < toNs && heard.frequency > 0)
            values.append(heard.frequency);
    if (values.isEmpty())
        return std::nullopt;
    // Only the middle element needs its sorted place. For an even count it is the upper of the two
    // middle values: index 2 of four.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values.at(values.size() / 2);
}

std::optional<qint64> ToneProbe::firstAt(double frequency, double tolerance, qint64 fromNs) const
{
    QMutexLocker lock(&m_mutex);
    for (const Heard &heard : m_heard)
        if (heard.atNs >= fromNs && std::abs(heard.frequency - frequency) <= tolerance * frequency)
            return heard.atNs;
    return std::nullopt;
}

qint64 ToneProbe::longestWaitNs(qint64 fromNs, qint64 toNs) const
{
    QMutexLocker lock(&m_mutex);
    qint64 longest = 0;
    // Both buffers must lie inside the window, so silence reaching past either end is not counted,
    // and fewer than two buffers give 0.
    for (qsizetype i = 1; i < m_heard.size(); ++i)
        if (m_heard[i - 1].atNs >= fromNs && m_heard[i].atNs < toNs)
            longest = std::max(longest, m_heard[i].atNs - m_heard[i - 1].atNs);
    return longest;
}
