/*
 * Turns a parsed recipe into normalized float samples. Render allocates a zeroed buffer per
 * channel, and RenderNote adds each note into it through oscillator, filter, drive and envelope.
 * Master then runs the recipe's drive, echo, reverb and two filters over one whole channel at a
 * time. Only after that does music fold its tail onto the loop start, because echo and reverb ring
 * on into that tail; effects fade out at their end instead. One scale, taken from the peak of all
 * channels, finishes the sound.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/audio/synth_recipe.h"

namespace engine::synth {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps, which the
// one-pole designs handle poorly at resonance.
class Svf {
public:
    // Changes only the coefficients and leaves m_ic1 and m_ic2 alone, so the cutoff can move in
    // mid-note without resetting the signal. q divides and must not be zero.
    void Set(float cutoff, float q) {
        // The tangent below shoots up near half the sample rate, so the cutoff stops at 0.45 *
        // 44100 = 19845 Hz; a recipe's default of 20000 is already clamped.
        const float fc = std::clamp(cutoff, 10.0f, 0.45f * kRate);
        m_g = std::tan(kPi * fc / kRate);
        m_k = 1.0f / q;
        m_a1 = 1.0f / (1.0f + m_g * (m_g + m_k));
        m_a2 = m_g * m_a1;
        m_a3 = m_g * m_a2;
    }
    float Process(float v0, FilterType type) {
        const float v3 = v0 - m_ic2;
        const float v1 = m_a1 * m_ic1 + m_a2 * v3;
        const float v2 = m_ic2 + m_a2 * m_ic1 + m_a3 * v3;
        // Each integrator's new state is twice its output less its old state, so v1 and v2 must
        // both be computed before either state changes.
        m_ic1 = 2 * v1 - m_ic1;
        m_ic2 = 2 * v2 - m_ic2;
        switch (type) {
            case FilterType::LowPass:
                return v2;
            case FilterType::HighPass:
                return v0 - m_k * v1 - v2;
            case FilterType::BandPass:
                return v1;
            case FilterType::None:
                break;
        }
        return v0;
    }

private:
    float m_g = 0, m_k = 1, m_a1 = 0, m_a2 = 0, m_a3 = 0, m_ic1 = 0, m_ic2 = 0;
};

// Smooths a waveform's jump over one sample on either side of the phase wrap; t is the phase in
// 0..1, dt its advance per sample. After the wrap the result climbs from -1 to 0, before it from 0
// to 1. With dt = 0.01 and t = 0.005, t becomes 0.5 and the result is -0.25.
float Blep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

class Noise {
public:
    // Xorshift never leaves a state of zero, so a zero seed is replaced by 1.
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 1) {}
    float White() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) * (2.0f / 4294967296.0f) - 1.0f;
    }
    float Pink() {
        const float w = White();
        m_b0 = 0.99765f * m_b0 + w * 0.0990460f;
        m_b1 = 0.96300f * m_b1 + w * 0.2965164f;
        m_b2 = 0.57000f * m_b2 + w * 1.0526913f;
        return (m_b0 + m_b1 + m_b2 + w * 0.1848f) * 0.22f;
    }
    // Dividing by 1.02 leaks the running sum back towards zero, which holds m_b0 within -1..1.
    // Pink uses the same m_b0, so one Noise should serve one colour only.
    float Brown() {
        m_b0 = (m_b0 + 0.02f * White()) / 1.02f;
        return m_b0 * 3.5f;
    }

private:
    uint32_t m_state;
    float m_b0 = 0, m_b1 = 0, m_b2 = 0;
};

// Linear attack, squared decay to the sustain level, squared release. The attack and release
// arguments are the raised minimums from RenderNote; e.attack and e.release are not read here.
float EnvelopeAt(const Envelope& e, double t, double gate, float attack, float release) {
    auto held = [&](double x) -> float {
        if (x < attack) return static_cast<float>(x / attack);
        x -= attack;
        // With a decay of zero this test fails, as x is at least 0 here, so the division is not
        // reached.
        if (x < e.decay) {
            const float k = 1.0f - static_cast<float>(x / e.decay);
            return e.sustain + (1 - e.sustain) * k * k;
        }
        return e.sustain;
    };
    if (t < gate) return held(t);
    // The release starts from the level reached at the gate, so a note let go early does not jump:
    // attack 0.1 and gate 0.05 start it at 0.5, and halfway through it is 0.5 * 0.25 = 0.125.
    const float k = 1.0f - static_cast<float>((t - gate) / release);
    return k <= 0 ? 0 : held(gate) * k * k;
}

// Exponential glide from 1 to `ratio` over `time` seconds, then held, read every `step` seconds.
// One multiplication a step instead of a power: the power was most of a gliding note's cost. The
// running product is kept in double so it does not drift over a long glide.
class Glide {
public:
    Glide(float ratio, double time, double step)
        : m_end(ratio),
          m_steps(time / step),
          m_factor(ratio == 1.0f ? 1.0 : std::pow(double{ratio}, step / time)) {}
    // Once the time is up the exact end ratio is returned, which drops the rounding left in the
    // product.
    float Value() const { return m_n >= m_steps ? m_end : static_cast<float>(m_value); }
    void Advance() {
        ++m_n;
        m_value *= m_factor;
    }

private:
    float m_end;
    double m_steps;
    double m_factor;
    double m_value = 1;
    double m_n = 0;
};

struct Buffer {
    std::vector<float> left, right;
    bool stereo = false;
};

void RenderNote(const Instrument& in, const Note& note, Buffer& out) {
    // Attacks and releases shorter than a couple of milliseconds click; nobody wants that on purpose.
    const float attack = std::max(in.env.attack, 0.0015f);
    const float release = std::max(in.env.release, 0.003f);
    const long first = std::lround(note.start * kRate);
    // The envelope reaches zero at gate + release, so the note ends there: 0.5 s and 0.05 s make
    // 24255 samples.
    const long count = std::lround((note.gate + release) * kRate);
    const long size = static_cast<long>(out.left.size());
    // A note without a gate would make Glide divide by zero, hence the floor of one millisecond.
    const double glideTime = in.glide > 0 ? in.glide : std::max(note.gate, 0.001);
    const double sweepTime = in.filter.sweep > 0 ? in.filter.sweep : std::max(note.gate, 0.001);
    // Equal-power panning: the squares of both gains add up to 1, and the centre gives 0.707 a
    // side.
    const float panL = std::sqrt(0.5f * (1 - in.pan)), panR = std::sqrt(0.5f * (1 + in.pan));
    // Voices out of step add up in power rather than amplitude, so the gain falls with the square
    // root: four voices play at half gain each.
    const float gain = in.gain * note.velocity / std::sqrt(static_cast<float>(in.voices));
    const float driveNorm = in.drive > 0 ? 1.0f / std::tanh(in.drive) : 1.0f;
    for (int v = 0; v < in.voices; ++v) {
        // Spaces the voices evenly over -1..1: three voices get -1, 0 and 1, so with detuneCents
        // at 10 the outer two sit 10 cents flat and sharp. In stereo the same value leans each
        // voice to one side.
        const float spread = in.voices > 1 ? (v / (in.voices - 1.0f) - 0.5f) * 2.0f : 0.0f;
        const float detune = std::pow(2.0f, spread * in.detuneCents / 1200.0f);
        // Unison voices start at different phases so they do not sum into one loud attack.
        float phase = in.voices > 1 ? v / static_cast<float>(in.voices) : 0.0f, modPhase = 0;
        Noise noise(note.seed + 7919u * static_cast<uint32_t>(v));
        Svf filter;
        Glide pitch(in.pitchRatio, glideTime, 1.0 / kRate);
        // The step of 16 samples must match the i & 15 test below, which advances this glide.
        Glide sweep(in.filter.cutoffEnd / in.filter.cutoff, sweepTime, 16.0 / kRate);
        const float vl = out.stereo ? panL * (1 - 0.3f * spread) : 1, vr = panR * (1 + 0.3f * spread);
        for (long i = 0; i < count; ++i) {
            const long at = first + i;
            if (at >= size) break;
            const double t = static_cast<double>(i) / kRate;
            const float freq = note.freq * detune * pitch.Value();
            pitch.Advance();
            // Staying below half a cycle per sample keeps Blep's two windows from overlapping.
            const float dt = std::min(freq / kRate, 0.49f);
            float s = 0;
            switch (in.wave) {
                case Wave::Sine: {
                    float pm = 0;
                    // A second sine shifts the phase by an index in radians that moves linearly to
                    // indexEnd: from 4 to 0 over 0.3 s, it is 2 at 0.15 s.
                    if (in.fm.index > 0) {
                        const float k = static_cast<float>(std::min(1.0, t / in.fm.decay));
                        pm =
                            (in.fm.index + (in.fm.indexEnd - in.fm.index) * k) * std::sin(2 * kPi * modPhase);
                        modPhase += dt * in.fm.ratio;
                        modPhase -= std::floor(modPhase);
                    }
                    s = std::sin(2 * kPi * phase + pm);
                    break;
                }
                case Wave::Square:
                    // The wave jumps up at the wrap and down at half a cycle, so the second
                    // correction is read half a cycle on and subtracted.
                    s = (phase < 0.5f ? 1.0f : -1.0f) + Blep(phase, dt) -
                        Blep(std::fmod(phase + 0.5f, 1.0f), dt);
                    s *= 0.7f;
                    break;
                case Wave::Triangle:
                    // Only the slope breaks here, not the value, so no Blep is applied.
                    s = 4.0f * std::abs(phase - 0.5f) - 1.0f;
                    break;
                case Wave::Saw:
                    s = (2.0f * phase - 1.0f - Blep(phase, dt)) * 0.7f;
                    break;
                case Wave::White:
                    s = noise.White();
                    break;
                case Wave::Pink:
                    s = noise.Pink();
                    break;
                case Wave::Brown:
                    s = noise.Brown();
                    break;
            }
            phase += dt;
            phase -= std::floor(phase);
            if (in.filter.type != FilterType::None) {
                // Updating every 16 samples spares a tangent per sample, and i = 0 passes the
                // test, so the coefficients are set before the first Process.
                if ((i & 15) == 0) {
                    filter.Set(in.filter.cutoff * sweep.Value(), in.filter.q);
                    sweep.Advance();
                }
                s = filter.Process(s, in.filter.type);
            }
            // Drive comes before the envelope, so the amount of distortion does not fade with the
            // note.
            if (in.drive > 0) s = std::tanh(in.drive * s) * driveNorm;
            s *= gain * EnvelopeAt(in.env, t, note.gate, attack, release);
            out.left[at] += s * vl;
            if (out.stereo) out.right[at] += s * vr;
        }
    }
}

// The low-pass sits inside the feedback path, so each repeat is duller than the one before.
// Feedback has to stay below 1 for the repeats to die away.
void Echo(std::vector<float>& x, const synth::Echo& e, float delayScale) {
    std::vector<float> line(static_cast<size_t>(e.delay * delayScale * kRate) + 1, 0.0f);
    const float coef = 1 - std::exp(-2 * kPi * e.lowpass / kRate);
    float lp = 0;
    size_t idx = 0;
    for (float& s : x) {
        // The cell is read before it is overwritten, so it holds what went in line.size() samples
        // ago.
        lp += (line[idx] - lp) * coef;
        line[idx] = s + e.feedback * lp;
        s += e.mix * lp;
        idx = (idx + 1) % line.size();
    }
}

// A small Schroeder room: parallel damped combs into two allpasses. The right channel uses slightly
// longer lines so the tail spreads across the stereo field.
void Reverb(std::vector<float>& x, const synth::Reverb& r, int spreadSamples) {
    // Lengths in samples, 1116 being about 25 ms; they differ so that the repeats do not pile up
    // on the same moments.
    static constexpr int kCombs[] = {1116, 1188, 1277, 1356};
    static constexpr int kAllpasses[] = {556, 441};
    std::vector<std::vector<float>> combs, alls;
    for (int n : kCombs) combs.emplace_back(n + spreadSamples, 0.0f);
    for (int n : kAllpasses) alls.emplace_back(n + spreadSamples / 2, 0.0f);
    float damp[4] = {};
    size_t ci[4] = {}, ai[2] = {};
    for (float& s : x) {
        float wet = 0;
        for (int c = 0; c < 4; ++c) {
            float& cell = combs[c][ci[c]];
            damp[c] = cell * (1 - r.damp) + damp[c] * r.damp;
            wet += cell;
            // size is the comb's feedback, so nearer 1 means a longer tail, while a higher damp
            // darkens it. The factor 0.25 shares the input among four combs.
            cell = s * 0.25f + damp[c] * r.size;
            ci[c] = (ci[c] + 1) % combs[c].size();
        }
        for (int a = 0; a < 2; ++a) {
            float& cell = alls[a][ai[a]];
            const float out = cell - wet;
            cell = wet + cell * 0.5f;
            wet = out;
            ai[a] = (ai[a] + 1) % alls[a].size();
        }
        s += r.mix * wet;
    }
}

void Master(std::vector<float>& x, const Recipe& r, int channel) {
    if (r.drive > 0) {
        const float norm = 1.0f / std::tanh(r.drive);
        for (float& s : x) s = std::tanh(r.drive * s) * norm;
    }
    if (r.echo.delay > 0) Echo(x, r.echo, channel == 0 ? 1.0f : 1.07f);
    if (r.reverb.mix > 0) Reverb(x, r.reverb, channel * 23);
    Svf hp, lp;
    // A q of 0.707 gives both filters a flat pass band without a resonant peak. They run last so
    // that they also limit what drive, echo and reverb add.
    hp.Set(r.highpass, 0.707f);
    lp.Set(r.lowpass, 0.707f);
    for (float& s : x) s = lp.Process(hp.Process(s, FilterType::HighPass), FilterType::LowPass);
}

}  // namespace

std::vector<float> Render(const Recipe& r, const std::atomic<bool>* cancel) {
    const size_t length = static_cast<size_t>(std::lround(r.length * kRate));
    // Music renders past the loop point so every tail can be folded back over the start.
    const size_t tail = r.music ? static_cast<size_t>(4 * kRate) : 0;
    Buffer buf;
    buf.stereo = r.stereo;
    buf.left.assign(length + tail, 0.0f);
    if (r.stereo) buf.right.assign(length + tail, 0.0f);
    for (const Layer& layer : r.layers)
        for (const Note& note : layer.notes) {
            // A stop returns an empty vector. Relaxed order is enough because the flag guards no
            // other data.
            if (cancel && cancel->load(std::memory_order_relaxed)) return {};
            RenderNote(layer.inst, note, buf);
        }
    const int channels = r.stereo ? 2 : 1;
    std::vector<float>* chans[2] = {&buf.left, &buf.right};
    for (int c = 0; c < channels; ++c) {
        // The master stages go over the whole loop; closing the game need not wait for them.
        if (cancel && cancel->load(std::memory_order_relaxed)) return {};
        std::vector<float>& x = *chans[c];
        Master(x, r, c);
        if (r.music) {
            // The modulo lets a tail longer than the loop go round more than once: a one-second
            // loop takes the four-second tail in four passes. Music therefore needs a length above
            // zero.
            for (size_t i = length; i < x.size(); ++i) x[i % length] += x[i];
        } else {
            // Effects are cut at their stated length; a short fade keeps the cut silent.
            const size_t fade = std::min<size_t>(length, kRate / 100);
            // Counts back from the last sample, which is multiplied by 0; the fade covers 441
            // samples, or the whole effect when it is shorter.
            for (size_t i = 0; i < fade; ++i) x[length - 1 - i] *= static_cast<float>(i) / fade;
        }
        x.resize(length);
    }
    float peak = 0;
    for (int c = 0; c < channels; ++c)
        for (float s : *chans[c]) peak = std::max(peak, std::abs(s));
    // One scale for both channels keeps the stereo balance; -3 dB puts the peak at about 0.708. A
    // silent buffer gets 0 instead of a division by almost nothing.
    const float scale = peak > 1e-9f ? std::pow(10.0f, r.normalizeDb / 20) / peak : 0.0f;
    std::vector<float> out(length * channels);
    for (size_t i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c) out[i * channels + c] = (*chans[c])[i] * scale;
    return out;
}

}  // namespace engine::synth
