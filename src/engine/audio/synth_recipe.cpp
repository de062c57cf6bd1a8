#include <cmath>
#include <initializer_list>
#include <map>

#include "engine/audio/synth_recipe.h"

namespace engine::synth {

namespace {

using nlohmann::json;

std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

float MidiToFreq(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// Collects the first fault only: one precise line is worth more to whoever wrote the recipe than a
// cascade of follow-on complaints.
class Parser {
public:
    explicit Parser(std::string_view source) : m_source(source) {}

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

    void Fail(const std::string& path, const std::string& what) {
        if (m_error.empty()) m_error = m_source + ": " + (path.empty() ? "" : path + ": ") + what;
    }

    bool Object(const json& j, const std::string& path) {
        if (j.is_object()) return true;
        Fail(path, "expected an object");
        return false;
    }

    // A misspelt key would otherwise be silently ignored and leave a default in place.
    void AllowOnly(const json& obj, const std::string& path, std::initializer_list<std::string_view> keys) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            bool known = false;
            for (std::string_view k : keys) known = known || it.key() == k;
            if (!known) Fail(Join(path, it.key()), "unknown field");
        }
    }

    float Number(const json& obj, const std::string& path, const char* key, float def, float lo, float hi) {
        auto it = obj.find(key);
        if (it == obj.end()) return def;
        if (!it->is_number()) {
            Fail(Join(path, key), "expected a number");
            return def;
        }
        const double v = it->get<double>();
        if (!(v >= lo && v <= hi)) {
            Fail(Join(path, key), "must be between " + Fmt(lo) + " and " + Fmt(hi) + ", is " + Fmt(v));
            return def;
        }
        return static_cast<float>(v);
    }

    float Required(const json& obj, const std::string& path, const char* key, float lo, float hi) {
        if (!obj.contains(key)) Fail(Join(path, key), "missing");
        return Number(obj, path, key, lo, lo, hi);
    }

    // A pitch is a note name ("F#4"), a MIDI number, or "r"/"-" for a rest (returned as 0).
    float Pitch(const json& j, const std::string& path) {
        if (j.is_number()) {
            const double m = j.get<double>();
            if (m >= 0 && m <= 127) return MidiToFreq(static_cast<float>(m));
            Fail(path, "MIDI note must be between 0 and 127");
            return 0;
        }
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (s == "r" || s == "-") return 0;
            const int midi = ParseNoteName(s);
            if (midi >= 0) return MidiToFreq(static_cast<float>(midi));
            Fail(path, "unknown note \"" + s + "\"");
            return 0;
        }
        Fail(path, "expected a note name or MIDI number");
        return 0;
    }

    static std::string Fmt(double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        return buf;
    }

private:
    std::string m_source;
    std::string m_error;
};

Wave ParseWave(Parser& p, const json& obj, const std::string& path) {
    static const std::map<std::string, Wave, std::less<>> kWaves = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::White},   {"white", Wave::White},
        {"pink", Wave::Pink}, {"brown", Wave::Brown}};
    auto it = obj.find("wave");
    if (it == obj.end()) return Wave::Sine;
    if (!it->is_string()) {
        p.Fail(Join(path, "wave"), "expected a string");
        return Wave::Sine;
    }
    auto w = kWaves.find(it->get<std::string>());
    if (w == kWaves.end()) {
        p.Fail(Join(path, "wave"), "unknown wave \"" + it->get<std::string>() + "\"");
        return Wave::Sine;
    }
    return w->second;
}

void ParseEnvelope(Parser& p, const json& obj, const std::string& path, Envelope& env) {
    auto it = obj.find("env");
    if (it == obj.end()) return;
    const std::string at = Join(path, "env");
    if (!p.Object(*it, at)) return;
    p.AllowOnly(*it, at, {"a", "d", "s", "r"});
    env.attack = p.Number(*it, at, "a", env.attack, 0, 10);
    env.decay = p.Number(*it, at, "d", env.decay, 0, 30);
    env.sustain = p.Number(*it, at, "s", env.sustain, 0, 1);
    env.release = p.Number(*it, at, "r", env.release, 0, 10);
}

void ParseFilter(Parser& p, const json& obj, const std::string& path, Filter& f) {
    auto it = obj.find("filter");
    if (it == obj.end()) return;
    const std::string at = Join(path, "filter");
    if (!p.Object(*it, at)) return;
    p.AllowOnly(*it, at, {"type", "cutoff", "cutoff_end", "sweep", "q"});
    const std::string type = it->value("type", std::string("lowpass"));
    if (type == "lowpass")
        f.type = FilterType::LowPass;
    else if (type == "highpass")
        f.type = FilterType::HighPass;
    else if (type == "bandpass")
        f.type = FilterType::BandPass;
    else
        p.Fail(Join(at, "type"), "unknown filter \"" + type + "\"");
    f.cutoff = p.Required(*it, at, "cutoff", 20, 20000);
    f.cutoffEnd = p.Number(*it, at, "cutoff_end", f.cutoff, 20, 20000);
    f.sweep = p.Number(*it, at, "sweep", 0, 0, 30);
    f.q = p.Number(*it, at, "q", f.q, 0.3f, 20);
}

void ParseFm(Parser& p, const json& obj, const std::string& path, Instrument& inst) {
    auto it = obj.find("fm");
    if (it == obj.end()) return;
    const std::string at = Join(path, "fm");
    if (!p.Object(*it, at)) return;
    p.AllowOnly(*it, at, {"ratio", "index", "index_end", "decay"});
    if (inst.wave != Wave::Sine) p.Fail(at, "frequency modulation needs wave \"sine\"");
    inst.fm.ratio = p.Number(*it, at, "ratio", 1, 0.01f, 32);
    inst.fm.index = p.Required(*it, at, "index", 0, 20);
    inst.fm.indexEnd = p.Number(*it, at, "index_end", inst.fm.index, 0, 20);
    inst.fm.decay = p.Number(*it, at, "decay", 0.3f, 0.001f, 30);
}

const std::initializer_list<std::string_view> kInstrumentKeys = {
    "wave",     "gain",  "env",   "filter", "fm",     "drive", "freq",
    "freq_end", "sweep", "glide", "voices", "detune", "pan"};

void ParseInstrument(Parser& p, const json& obj, const std::string& path, Instrument& inst) {
    inst.wave = ParseWave(p, obj, path);
    inst.gain = p.Number(obj, path, "gain", 1, 0, 4);
    ParseEnvelope(p, obj, path, inst.env);
    ParseFilter(p, obj, path, inst.filter);
    ParseFm(p, obj, path, inst);
    inst.drive = p.Number(obj, path, "drive", 0, 0, 50);
    inst.freq = p.Number(obj, path, "freq", 440, 10, 16000);
    if (obj.contains("freq_end"))
        inst.pitchRatio = p.Number(obj, path, "freq_end", 440, 10, 16000) / inst.freq;
    if (obj.contains("sweep"))
        inst.pitchRatio = std::pow(2.0f, p.Number(obj, path, "sweep", 0, -72, 72) / 12);
    inst.glide = p.Number(obj, path, "glide", 0, 0, 30);
    inst.voices = static_cast<int>(p.Number(obj, path, "voices", 1, 1, 8));
    inst.detuneCents = p.Number(obj, path, "detune", 0, 0, 100);
    inst.pan = p.Number(obj, path, "pan", 0, -1, 1);
}

uint32_t NoteSeed(uint32_t base, size_t layer, size_t note) {
    uint32_t h =
        base * 2654435761u + static_cast<uint32_t>(layer) * 40503u + static_cast<uint32_t>(note) * 9973u;
    h ^= h >> 15;
    return h ? h : 1;
}

void ParseEffect(Parser& p, const json& j, Recipe& r) {
    p.AllowOnly(j, "",
                {"kind", "length", "normalize_db", "seed", "lowpass", "highpass", "drive", "echo", "reverb",
                 "layers"});
    r.length = p.Required(j, "", "length", 0.01f, 30);
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) {
        p.Fail("layers", "expected a non-empty array");
        return;
    }
    for (size_t i = 0; i < layers->size() && p.Ok(); ++i) {
        const json& lj = (*layers)[i];
        const std::string at = Index("layers", i);
        if (!p.Object(lj, at)) return;
        std::initializer_list<std::string_view> extra = {"start", "length", "notes", "step"};
        std::vector<std::string_view> keys(kInstrumentKeys);
        keys.insert(keys.end(), extra);
        for (auto it = lj.begin(); it != lj.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                p.Fail(Join(at, it.key()), "unknown field");
        Layer layer;
        ParseInstrument(p, lj, at, layer.inst);
        const float start = p.Number(lj, at, "start", 0, 0, 30);
        const float gate = p.Required(lj, at, "length", 0.001f, 30);
        if (auto notes = lj.find("notes"); notes != lj.end()) {
            // An arpeggio: the same instrument restruck every `step` seconds at each pitch in turn.
            if (!notes->is_array() || notes->empty()) p.Fail(Join(at, "notes"), "expected a non-empty array");
            const float step = p.Required(lj, at, "step", 0.001f, 10);
            for (size_t n = 0; p.Ok() && n < notes->size(); ++n) {
                const float f = p.Pitch((*notes)[n], Index(Join(at, "notes"), n));
                if (f > 0) layer.notes.push_back({start + step * n, gate, f, 1, NoteSeed(r.seed, i, n)});
            }
        } else {
            layer.notes.push_back({start, gate, layer.inst.freq, 1, NoteSeed(r.seed, i, 0)});
        }
        r.layers.push_back(std::move(layer));
    }
}

// Swing delays every off-beat eighth: 0.5 is straight, about 0.66 a triplet feel.
double Swung(double beat, double swing) {
    const double whole = std::floor(beat);
    return std::abs(beat - whole - 0.5) < 1e-6 ? whole + swing : beat;
}

void ParseTrack(Parser& p, const json& tj, const std::string& at,
                const std::map<std::string, Instrument>& insts, size_t trackIndex, double beatsTotal,
                double secPerBeat, double swing, Recipe& r) {
    p.AllowOnly(
        tj, at,
        {"instrument", "events", "pattern", "step", "note", "gate", "gain", "start", "repeat", "transpose"});
    Layer layer;
    auto ij = tj.find("instrument");
    if (ij == tj.end()) return p.Fail(Join(at, "instrument"), "missing");
    if (ij->is_string()) {
        auto found = insts.find(ij->get<std::string>());
        if (found == insts.end())
            return p.Fail(Join(at, "instrument"), "unknown instrument \"" + ij->get<std::string>() + "\"");
        layer.inst = found->second;
    } else if (ij->is_object()) {
        ParseInstrument(p, *ij, Join(at, "instrument"), layer.inst);
    } else {
        return p.Fail(Join(at, "instrument"), "expected a name or an object");
    }
    layer.inst.gain *= p.Number(tj, at, "gain", 1, 0, 4);
    const float gateFraction = p.Number(tj, at, "gate", 0.9f, 0.01f, 4);
    const double startBeat = p.Number(tj, at, "start", 0, 0, 1024);
    const int repeat = static_cast<int>(p.Number(tj, at, "repeat", 1, 1, 256));
    const float transpose = std::pow(2.0f, p.Number(tj, at, "transpose", 0, -48, 48) / 12);

    // Both spellings reduce to (beat, length in beats, pitches, velocity).
    struct Hit {
        double beat, beats;
        std::vector<float> freqs;
        float velocity;
    };
    std::vector<Hit> hits;
    double beat = startBeat;
    if (auto pattern = tj.find("pattern"); pattern != tj.end()) {
        if (!pattern->is_string()) return p.Fail(Join(at, "pattern"), "expected a string");
        const double step = p.Required(tj, at, "step", 0.0625f, 16);
        const float freq = tj.contains("note") ? p.Pitch(tj["note"], Join(at, "note")) : layer.inst.freq;
        for (int rep = 0; rep < repeat; ++rep)
            for (char c : pattern->get<std::string>()) {
                if (c == '|' || c == ' ') continue;
                const float vel = c == 'X' ? 1.0f : c == 'x' ? 0.7f : c == 'o' ? 0.4f : 0.0f;
                if (vel == 0 && c != '.' && c != '-')
                    return p.Fail(Join(at, "pattern"),
                                  std::string("unknown step '") + c + "' (use X x o . -)");
                if (vel > 0) hits.push_back({beat, step, {freq}, vel});
                beat += step;
            }
    } else if (auto events = tj.find("events"); events != tj.end() && events->is_array()) {
        for (int rep = 0; rep < repeat && p.Ok(); ++rep)
            for (size_t e = 0; e < events->size() && p.Ok(); ++e) {
                const json& ev = (*events)[e];
                const std::string eat = Index(Join(at, "events"), e);
                if (!ev.is_array() || ev.size() < 2 || ev.size() > 3 || !ev[1].is_number())
                    return p.Fail(eat, "expected [pitch or chord, beats, velocity?]");
                const double beats = ev[1].get<double>();
                if (beats <= 0) return p.Fail(eat, "length in beats must be positive");
                Hit hit{beat, beats, {}, ev.size() == 3 && ev[2].is_number() ? ev[2].get<float>() : 1.0f};
                if (ev[0].is_array()) {
                    for (size_t k = 0; k < ev[0].size(); ++k)
                        hit.freqs.push_back(p.Pitch(ev[0][k], Index(eat, 0)));
                } else {
                    hit.freqs.push_back(p.Pitch(ev[0], eat));
                }
                std::erase(hit.freqs, 0.0f);
                if (!hit.freqs.empty()) hits.push_back(std::move(hit));
                beat += beats;
            }
    } else {
        return p.Fail(at, "needs \"events\" (an array) or \"pattern\"");
    }
    if (beat > beatsTotal + 1e-6)
        return p.Fail(
            at, "runs " + Parser::Fmt(beat) + " beats, longer than the loop's " + Parser::Fmt(beatsTotal));
    for (const Hit& h : hits)
        for (float f : h.freqs)
            layer.notes.push_back({Swung(h.beat, swing) * secPerBeat, h.beats * gateFraction * secPerBeat,
                                   f * transpose, h.velocity,
                                   NoteSeed(r.seed, trackIndex, layer.notes.size())});
    r.layers.push_back(std::move(layer));
}

void ParseMusic(Parser& p, const json& j, Recipe& r) {
    p.AllowOnly(j, "",
                {"kind", "tempo", "bars", "beats_per_bar", "swing", "normalize_db", "seed", "lowpass",
                 "highpass", "drive", "echo", "reverb", "instruments", "tracks"});
    const float tempo = p.Required(j, "", "tempo", 30, 300);
    const float bars = p.Required(j, "", "bars", 1, 256);
    const float perBar = p.Number(j, "", "beats_per_bar", 4, 1, 16);
    const float swing = p.Number(j, "", "swing", 0.5f, 0.5f, 0.75f);
    const double secPerBeat = 60.0 / tempo;
    r.length = bars * perBar * secPerBeat;
    std::map<std::string, Instrument> insts;
    if (auto ij = j.find("instruments"); ij != j.end()) {
        if (!p.Object(*ij, "instruments")) return;
        for (auto it = ij->begin(); it != ij->end() && p.Ok(); ++it) {
            const std::string at = Join("instruments", it.key());
            if (!p.Object(*it, at)) return;
            p.AllowOnly(*it, at, kInstrumentKeys);
            ParseInstrument(p, *it, at, insts[it.key()]);
        }
    }
    auto tracks = j.find("tracks");
    if (tracks == j.end() || !tracks->is_array() || tracks->empty())
        return p.Fail("tracks", "expected a non-empty array");
    for (size_t t = 0; t < tracks->size() && p.Ok(); ++t) {
        const std::string at = Index("tracks", t);
        if (!p.Object((*tracks)[t], at)) return;
        ParseTrack(p, (*tracks)[t], at, insts, t, bars * perBar, secPerBeat, swing, r);
    }
}

void ParseMaster(Parser& p, const json& j, Recipe& r) {
    r.seed = static_cast<uint32_t>(p.Number(j, "", "seed", 1, 0, 1e9f));
    r.normalizeDb = p.Number(j, "", "normalize_db", r.music ? -6.0f : -3.0f, -40, 0);
    r.lowpass = p.Number(j, "", "lowpass", r.lowpass, 200, 20000);
    r.highpass = p.Number(j, "", "highpass", r.highpass, 10, 2000);
    r.drive = p.Number(j, "", "drive", 0, 0, 50);
    if (auto e = j.find("echo"); e != j.end() && p.Object(*e, "echo")) {
        p.AllowOnly(*e, "echo", {"delay", "feedback", "mix", "lowpass"});
        r.echo.delay = p.Required(*e, "echo", "delay", 0.01f, 2);
        r.echo.feedback = p.Number(*e, "echo", "feedback", r.echo.feedback, 0, 0.95f);
        r.echo.mix = p.Number(*e, "echo", "mix", r.echo.mix, 0, 1);
        r.echo.lowpass = p.Number(*e, "echo", "lowpass", r.echo.lowpass, 100, 20000);
    }
    if (auto v = j.find("reverb"); v != j.end() && p.Object(*v, "reverb")) {
        p.AllowOnly(*v, "reverb", {"mix", "size", "damp"});
        r.reverb.mix = p.Required(*v, "reverb", "mix", 0, 1);
        r.reverb.size = p.Number(*v, "reverb", "size", r.reverb.size, 0, 0.95f);
        r.reverb.damp = p.Number(*v, "reverb", "damp", r.reverb.damp, 0, 1);
    }
}

}  // namespace

int ParseNoteName(std::string_view s) {
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
    int semi = kSemis[s[0] - 'A'];
    size_t i = 1;
    for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) semi += s[i] == '#' ? 1 : -1;
    if (i >= s.size()) return -1;
    bool negative = s[i] == '-';
    if (negative) ++i;
    if (i >= s.size() || i + 1 < s.size() || s[i] < '0' || s[i] > '9') return -1;
    const int octave = (negative ? -1 : 1) * (s[i] - '0');
    const int midi = 12 * (octave + 1) + semi;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

bool ParseRecipe(const json& j, std::string_view source, Recipe& out, std::string& error) {
    Parser p(source);
    out = Recipe{};
    if (p.Object(j, "")) {
        const std::string kind =
            j.contains("kind") && j["kind"].is_string() ? j["kind"].get<std::string>() : "";
        if (kind == "music") {
            out.music = true;
            out.stereo = true;
        } else if (kind != "effect") {
            p.Fail("kind", "expected \"effect\" or \"music\"");
        }
        if (p.Ok()) ParseMaster(p, j, out);
        if (p.Ok()) out.music ? ParseMusic(p, j, out) : ParseEffect(p, j, out);
    }
    error = p.Error();
    return p.Ok();
}

}  // namespace engine::synth
