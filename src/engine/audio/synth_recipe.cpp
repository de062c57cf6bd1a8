/*
 * Turns a parsed JSON document into a Recipe, a list of layers that each pair one instrument with
 * timed notes. ParseRecipe checks the top-level fields for the kind, reads the settings both kinds
 * share, then hands over to ParseEffect, which works in seconds, or ParseMusic, which works in
 * beats and converts at the end of each track. All of them share one RecipeReader, which keeps the
 * first error; later reads then give fallback values, so loops test Ok() to stop early. The shared
 * settings come first because the seed among them feeds NoteSeed for every note.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "engine/audio/synth_recipe.h"
#include "engine/data/data_file.h"

namespace engine::synth {

namespace {

using nlohmann::json;

// Equal temperament around A4: 69 gives 440 Hz, and each 12 steps double or halve it, so 57 gives
// 220 Hz.
float MidiToFreq(float midi) {
    return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// %g drops trailing zeros, so a limit of 20000 prints as "20000" and 0.5 as "0.5" in messages.
std::string Fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// The shared reader plus what only recipes need: numbers checked against the range an instrument
// can sensibly play, pitches written as note names, and names looked up in small tables.
class RecipeReader : public DataReader {
public:
    using DataReader::DataReader;

    // A number in lo..hi; absent gives `def`.
    float Ranged(const json& obj, const std::string& path, std::string_view key, float def, float lo,
                 float hi) {
        const json* v = Get(obj, path, key, false);
        // The limits apply only to a value the file gives; `def` is returned as it is, without
        // being checked.
        return v ? InRange(*v, Join(path, key), def, lo, hi) : def;
    }

    // A missing key is an error here, yet the caller still gets `lo`, a value inside the range.
    // ParseMusic relies on that: without "tempo" it divides by 30, not by zero.
    float Required(const json& obj, const std::string& path, std::string_view key, float lo, float hi) {
        const json* v = Get(obj, path, key);
        return v ? InRange(*v, Join(path, key), lo, lo, hi) : lo;
    }

    float InRange(const json& v, const std::string& path, float def, double lo, double hi) {
        // A double picks the NumberIn overload that checks only type and finiteness, so the range
        // test below is the one limit on size and words its own message.
        double d = def;
        if (!NumberIn(v, path, d)) return def;
        if (d < lo || d > hi) {
            Fail(path, "must be between " + Fmt(lo) + " and " + Fmt(hi) + ", is " + Fmt(d));
            return def;
        }
        return static_cast<float>(d);
    }

    // A pitch is a note name ("F#4"), a MIDI number, or "r"/"-" for a rest (returned as 0).
    float Pitch(const json& j, const std::string& path) {
        // Zero means both a rest and a failure; callers tell them apart with Ok(). No real pitch
        // collides with it, as MIDI 0 is already about 8.18 Hz.
        if (!Ok()) return 0;
        if (j.is_number()) {
            double m = 0;
            if (!NumberIn(j, path, m)) return 0;
            // Fractions are accepted, so 60.5 lies a quarter tone above middle C.
            if (m >= 0 && m <= 127) return MidiToFreq(static_cast<float>(m));
            Fail(path, "MIDI note must be between 0 and 127");
            return 0;
        }
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (s == "r" || s == "-") return 0;
            // The name "C-1" is MIDI 0, a valid pitch, which is why the test below is >= 0 and not
            // > 0.
            const int midi = ParseNoteName(s);
            if (midi >= 0) return MidiToFreq(static_cast<float>(midi));
            Fail(path, "unknown note \"" + s + "\"");
            return 0;
        }
        Fail(path, "expected a note name or MIDI number");
        return 0;
    }

    // An object whose keys are names the file chooses (instruments), so any key is allowed.
    bool Map(const json& j, const std::string& path) {
        // Fail returns false, so a wrong type records its error and makes the whole expression
        // false in one go.
        return Ok() && (j.is_object() || Fail(path.empty() ? "(top)" : path, "expected an object"));
    }

    // A name looked up in a table; `what` words the complaint ("unknown wave \"sqare\"").
    template <typename T>
    T Named(const json& obj, const std::string& path, std::string_view key, T def,
            const std::map<std::string, T, std::less<>>& table, std::string_view what) {
        const json* v = Get(obj, path, key, false);
        std::string name;
        // An absent key gives `def` silently, while a value that is not text has already left an
        // error in TextIn.
        if (!v || !TextIn(*v, Join(path, key), name)) return def;
        auto it = table.find(name);
        if (it != table.end()) return it->second;
        Fail(Join(path, key), "unknown " + std::string(what) + " \"" + name + "\"");
        return def;
    }
};

// The fields an instrument may have, kept as a bare list so that it can be spliced into a longer
// one: ParseEffect adds the layer's own fields after it. A new instrument field must be added here
// as well as read in ParseInstrument, or Keys refuses it as unknown.
#define SL_INSTRUMENT_KEYS                                                                          \
    "wave", "gain", "env", "filter", "fm", "drive", "freq", "freq_end", "sweep", "glide", "voices", \
        "detune", "pan"

// Each field passes its present value as the fallback, so whatever the file leaves out keeps the
// default from Envelope, and without "env" nothing changes.
void ParseEnvelope(RecipeReader& p, const json& obj, const std::string& path, Envelope& env) {
    const json* e = p.Get(obj, path, "env", false);
    const std::string at = DataReader::Join(path, "env");
    if (!e || !p.Keys(*e, at, {"a", "d", "s", "r"})) return;
    env.attack = p.Ranged(*e, at, "a", env.attack, 0, 10);
    env.decay = p.Ranged(*e, at, "d", env.decay, 0, 30);
    env.sustain = p.Ranged(*e, at, "s", env.sustain, 0, 1);
    env.release = p.Ranged(*e, at, "r", env.release, 0, 10);
}

void ParseFilter(RecipeReader& p, const json& obj, const std::string& path, Filter& f) {
    static const std::map<std::string, FilterType, std::less<>> kTypes = {{"lowpass", FilterType::LowPass},
                                                                          {"highpass", FilterType::HighPass},
                                                                          {"bandpass", FilterType::BandPass}};
    const json* fj = p.Get(obj, path, "filter", false);
    const std::string at = DataReader::Join(path, "filter");
    // Without a "filter" object the type stays None. Once the object is there, the type falls back
    // to low-pass and a cutoff has to be given.
    if (!fj || !p.Keys(*fj, at, {"type", "cutoff", "cutoff_end", "sweep", "q"})) return;
    f.type = p.Named(*fj, at, "type", FilterType::LowPass, kTypes, "filter");
    f.cutoff = p.Required(*fj, at, "cutoff", 20, 20000);
    // Falls back to the cutoff just read, so the order matters: a filter with only "cutoff": 800
    // ends at 800 too and does not move.
    f.cutoffEnd = p.Ranged(*fj, at, "cutoff_end", f.cutoff, 20, 20000);
    f.sweep = p.Ranged(*fj, at, "sweep", 0, 0, 30);
    f.q = p.Ranged(*fj, at, "q", f.q, 0.3f, 20);
}

void ParseFm(RecipeReader& p, const json& obj, const std::string& path, Instrument& inst) {
    const json* fm = p.Get(obj, path, "fm", false);
    const std::string at = DataReader::Join(path, "fm");
    if (!fm || !p.Keys(*fm, at, {"ratio", "index", "index_end", "decay"})) return;
    // Depends on ParseInstrument having read the wave already. There is no return here because
    // after Fail the reads below find nothing and only hand back fallbacks.
    if (inst.wave != Wave::Sine) p.Fail(at, "frequency modulation needs wave \"sine\"");
    inst.fm.ratio = p.Ranged(*fm, at, "ratio", 1, 0.01f, 32);
    inst.fm.index = p.Required(*fm, at, "index", 0, 20);
    // Defaults to the starting index, so modulation holds steady unless the file names another end
    // value.
    inst.fm.indexEnd = p.Ranged(*fm, at, "index_end", inst.fm.index, 0, 20);
    inst.fm.decay = p.Ranged(*fm, at, "decay", 0.3f, 0.001f, 30);
}

// The caller has checked the object's keys: a layer allows more of them than an instrument does.
void ParseInstrument(RecipeReader& p, const json& obj, const std::string& path, Instrument& inst) {
    // "noise" and "white" are two spellings of the same wave.
    static const std::map<std::string, Wave, std::less<>> kWaves = {
        {"sine", Wave::Sine}, {"square", Wave::Square}, {"triangle", Wave::Triangle},
        {"saw", Wave::Saw},   {"noise", Wave::White},   {"white", Wave::White},
        {"pink", Wave::Pink}, {"brown", Wave::Brown}};
    inst.wave = p.Named(obj, path, "wave", Wave::Sine, kWaves, "wave");
    inst.gain = p.Ranged(obj, path, "gain", 1, 0, 4);
    ParseEnvelope(p, obj, path, inst.env);
    ParseFilter(p, obj, path, inst.filter);
    ParseFm(p, obj, path, inst);
    inst.drive = p.Ranged(obj, path, "drive", 0, 0, 50);
    // The lower limit of 10 also keeps the division for "freq_end" below away from zero, since a
    // refused value falls back to 440.
    inst.freq = p.Ranged(obj, path, "freq", 440, 10, 16000);
    // Stored as a ratio to the start frequency, so one instrument glides alike at any pitch: freq
    // 440 with freq_end 880 gives 2.
    if (obj.contains("freq_end"))
        inst.pitchRatio = p.Ranged(obj, path, "freq_end", 440, 10, 16000) / inst.freq;
    // The same ratio given in semitones: -12 gives 0.5, an octave down. Being read second, it
    // replaces the ratio from "freq_end" when a file has both.
    if (obj.contains("sweep"))
        inst.pitchRatio = std::pow(2.0f, p.Ranged(obj, path, "sweep", 0, -72, 72) / 12);
    inst.glide = p.Ranged(obj, path, "glide", 0, 0, 30);
    // The cast cuts off a fraction, so 2.7 gives 2 voices.
    inst.voices = static_cast<int>(p.Ranged(obj, path, "voices", 1, 1, 8));
    inst.detuneCents = p.Ranged(obj, path, "detune", 0, 0, 100);
    inst.pan = p.Ranged(obj, path, "pan", 0, -1, 1);
}

// Gives each note a repeatable seed from the recipe's seed and the note's place, so the same file
// yields the same seeds each time. The unsigned products wrap around by design of the type. Zero
// is replaced by 1: base 0, layer 0, note 0 would otherwise give 0.
uint32_t NoteSeed(uint32_t base, size_t layer, size_t note) {
    uint32_t h =
        base * 2654435761u + static_cast<uint32_t>(layer) * 40503u + static_cast<uint32_t>(note) * 9973u;
    h ^= h >> 15;
    return h ? h : 1;
}

// A list that must hold something: an empty one would make a silent clip, which is never meant.
const json* NonEmptyList(RecipeReader& p, const json& obj, const std::string& path, std::string_view key) {
    // Null covers a missing key, a wrong type and an empty list alike, and in each case an error
    // is on record, so callers need only skip the loop.
    const json* list = p.List(obj, path, key);
    if (list && list->empty()) {
        p.Fail(DataReader::Join(path, key), "expected at least one entry");
        return nullptr;
    }
    return list;
}

// Needs r.seed to be set already. Layers read before a failure stay in `r`, which counts for
// nothing then as ParseRecipe returns false.
void ParseEffect(RecipeReader& p, const json& j, Recipe& r) {
    r.length = p.Required(j, "", "length", 0.01f, 30);
    const json* layers = NonEmptyList(p, j, "", "layers");
    for (size_t i = 0; layers && i < layers->size() && p.Ok(); ++i) {
        const json& lj = (*layers)[i];
        const std::string at = DataReader::Item("layers", i);
        // Must come before ParseInstrument, which reads the fields it knows and does not notice
        // others.
        if (!p.Keys(lj, at, {SL_INSTRUMENT_KEYS, "start", "length", "notes", "step"})) return;
        Layer layer;
        ParseInstrument(p, lj, at, layer.inst);
        const float start = p.Ranged(lj, at, "start", 0, 0, 30);
        // How long each note is held. In an arpeggio it is independent of "step", so a length
        // above the step makes neighbouring notes overlap.
        const float gate = p.Required(lj, at, "length", 0.001f, 30);
        if (lj.contains("notes")) {
            // An arpeggio: the same instrument restruck every `step` seconds at each pitch in turn.
            const json* notes = NonEmptyList(p, lj, at, "notes");
            const float step = p.Required(lj, at, "step", 0.001f, 10);
            for (size_t n = 0; notes && p.Ok() && n < notes->size(); ++n) {
                const float f = p.Pitch((*notes)[n], DataReader::Item(DataReader::Join(at, "notes"), n));
                // A rest adds no note but still uses up its step: with start 0 and step 0.1, C4,
                // r, E4 sound at 0 and 0.2 seconds. The seed uses the place in the list, rests
                // included.
                if (f > 0) layer.notes.push_back({start + step * n, gate, f, 1, NoteSeed(r.seed, i, n)});
            }
        } else {
            // Without "notes" the layer is one note at the instrument's own frequency.
            layer.notes.push_back({start, gate, layer.inst.freq, 1, NoteSeed(r.seed, i, 0)});
        }
        r.layers.push_back(std::move(layer));
    }
}

// Swing delays every off-beat eighth: 0.5 is straight, about 0.66 a triplet feel.
double Swung(double beat, double swing) {
    // With swing 0.66, beat 2.5 moves to 2.66 while 2.25 stays put. The tolerance is needed
    // because beats are sums of many steps and may miss the exact half by a rounding error.
    const double whole = std::floor(beat);
    return std::abs(beat - whole - 0.5) < 1e-6 ? whole + swing : beat;
}

// Both ways of writing a track reduce to (beat, length in beats, pitches, velocity).
struct Hit {
    // Both are counted in beats; seconds appear only when ParseTrack turns hits into notes.
    double beat = 0, beats = 0;
    std::vector<float> freqs;
    float velocity = 0;
};

// `[pitch or chord, beats, velocity?]`; false once the reader has failed.
bool ParseEvent(RecipeReader& p, const json& ev, const std::string& at, double beat, Hit& hit) {
    // The size is checked first, as the lines below index elements 0 and 1 directly.
    if (!ev.is_array() || ev.size() < 2 || ev.size() > 3)
        return p.Fail(at, "expected [pitch or chord, beats, velocity?]");
    hit = {beat, 0, {}, 1.0f};
    hit.beats = p.InRange(ev[1], DataReader::Item(at, 1), 0, 0, 1024);
    // InRange lets 0 through, so it is refused here. The Ok() test keeps this from running on the
    // 0 that InRange returns for a bad value.
    if (p.Ok() && hit.beats <= 0) return p.Fail(DataReader::Item(at, 1), "length in beats must be positive");
    if (ev.size() == 3) hit.velocity = p.InRange(ev[2], DataReader::Item(at, 2), 1, 0, 1);
    if (ev[0].is_array()) {
        for (size_t k = 0; k < ev[0].size(); ++k)
            hit.freqs.push_back(p.Pitch(ev[0][k], DataReader::Item(DataReader::Item(at, 0), k)));
    } else {
        hit.freqs.push_back(p.Pitch(ev[0], at));
    }
    // Rests come back from Pitch as exactly 0, so comparing floats for equality works. An event of
    // rests alone ends up with no pitches, but its length still counts.
    std::erase(hit.freqs, 0.0f);
    return p.Ok();
}

// Reads one track into one layer: first the instrument, then hits in beats from either notation,
// then notes in seconds. Each false return has an error on record, which is why ParseMusic ignores
// the result and tests Ok() instead.
bool ParseTrack(RecipeReader& p, const json& tj, const std::string& at,
                const std::map<std::string, Instrument>& insts, size_t trackIndex, double beatsTotal,
                double secPerBeat, double swing, Recipe& r) {
    if (!p.Keys(tj, at,
                {"instrument", "events", "pattern", "step", "note", "gate", "gain", "start", "repeat",
                 "transpose"}))
        return false;
    Layer layer;
    const std::string instAt = DataReader::Join(at, "instrument");
    const json* ij = p.Get(tj, at, "instrument");
    if (!ij) return false;
    if (ij->is_string()) {
        auto found = insts.find(ij->get_ref<const std::string&>());
        if (found == insts.end())
            return p.Fail(instAt, "unknown instrument \"" + ij->get<std::string>() + "\"");
        // A copy, so the track's gain below changes this layer only and not other tracks that name
        // the same instrument.
        layer.inst = found->second;
    } else if (ij->is_object()) {
        if (!p.Keys(*ij, instAt, {SL_INSTRUMENT_KEYS})) return false;
        ParseInstrument(p, *ij, instAt, layer.inst);
    } else {
        return p.Fail(instAt, "expected a name or an object");
    }
    // Multiplies the instrument's own gain: 0.5 there and 2 on the track give 1.
    layer.inst.gain *= p.Ranged(tj, at, "gain", 1, 0, 4);
    // The part of a note's written length that it is held; above 1 it runs on into whatever
    // follows.
    const float gateFraction = p.Ranged(tj, at, "gate", 0.9f, 0.01f, 4);
    const double startBeat = p.Ranged(tj, at, "start", 0, 0, 1024);
    const int repeat = static_cast<int>(p.Ranged(tj, at, "repeat", 1, 1, 256));
    // Semitones turned into a frequency factor, so 12 gives 2 and -12 gives 0.5.
    const float transpose = std::pow(2.0f, p.Ranged(tj, at, "transpose", 0, -48, 48) / 12);

    std::vector<Hit> hits;
    // Runs on through all repeats without being reset, so each repeat starts where the one before
    // it ended.
    double beat = startBeat;
    if (tj.contains("pattern")) {
        const std::string pattern = p.Text(tj, at, "pattern");
        const double step = p.Required(tj, at, "step", 0.0625f, 16);
        const json* note = p.Get(tj, at, "note", false);
        // One pitch serves the whole pattern, by default the instrument's own frequency.
        const float freq = note ? p.Pitch(*note, DataReader::Join(at, "note")) : layer.inst.freq;
        for (int rep = 0; rep < repeat && p.Ok(); ++rep)
            for (char c : pattern) {
                // Bars and spaces only make the pattern readable and take no time.
                if (c == '|' || c == ' ') continue;
                // A velocity of 0 stands for a rest or an unknown character; the check below tells
                // them apart.
                const float vel = c == 'X' ? 1.0f : c == 'x' ? 0.7f : c == 'o' ? 0.4f : 0.0f;
                if (vel == 0 && c != '.' && c != '-')
                    return p.Fail(DataReader::Join(at, "pattern"),
                                  std::string("unknown step '") + c + "' (use X x o . -)");
                if (vel > 0) hits.push_back({beat, step, {freq}, vel});
                // Rests advance too. From beat 0 with step 0.25, "X..x" strikes at 0 and 0.75 and
                // ends at beat 1.
                beat += step;
            }
    } else if (tj.contains("events")) {
        const json* events = p.List(tj, at, "events");
        for (int rep = 0; events && rep < repeat && p.Ok(); ++rep)
            for (size_t e = 0; e < events->size(); ++e) {
                Hit hit;
                if (!ParseEvent(p, (*events)[e], DataReader::Item(DataReader::Join(at, "events"), e), beat,
                                hit))
                    return false;
                // Advances before the hit is moved away or dropped, so a rest leaves its gap in
                // time.
                beat += hit.beats;
                if (!hit.freqs.empty()) hits.push_back(std::move(hit));
            }
    } else {
        return p.Fail(at, "needs \"events\" (a list) or \"pattern\"");
    }
    if (!p.Ok()) return false;
    // The end counts trailing rests, as written before swing and gate are applied. A shorter track
    // is accepted. The small allowance absorbs rounding from adding many steps.
    if (beat > beatsTotal + 1e-6)
        return p.Fail(at, "runs " + Fmt(beat) + " beats, longer than the loop's " + Fmt(beatsTotal));
    // At 120 beats per minute a beat lasts 0.5 s, so a one-beat hit on beat 2 starts at 1 s and is
    // held 0.45 s with the default gate of 0.9. Swing shifts the start but not the length. Chord
    // notes share a start, and the growing note count gives each its own index for the seed.
    for (const Hit& h : hits)
        for (float f : h.freqs)
            layer.notes.push_back({Swung(h.beat, swing) * secPerBeat, h.beats * gateFraction * secPerBeat,
                                   f * transpose, h.velocity,
                                   NoteSeed(r.seed, trackIndex, layer.notes.size())});
    r.layers.push_back(std::move(layer));
    return true;
}

// Reads the timing first, then the named instruments, then the tracks, which need both.
void ParseMusic(RecipeReader& p, const json& j, Recipe& r) {
    const float tempo = p.Required(j, "", "tempo", 30, 300);
    const float bars = p.Required(j, "", "bars", 1, 256);
    const float perBar = p.Ranged(j, "", "beats_per_bar", 4, 1, 16);
    const float swing = p.Ranged(j, "", "swing", 0.5f, 0.5f, 0.75f);
    const double secPerBeat = 60.0 / tempo;
    // Four bars of four beats at tempo 120 make 16 beats of 0.5 s, a loop of 8 seconds.
    r.length = bars * perBar * secPerBeat;
    std::map<std::string, Instrument> insts;
    if (const json* ij = p.Get(j, "", "instruments", false); ij && p.Map(*ij, "instruments")) {
        for (auto it = ij->begin(); it != ij->end() && p.Ok(); ++it) {
            const std::string at = DataReader::Join("instruments", it.key());
            if (!p.Keys(*it, at, {SL_INSTRUMENT_KEYS})) return;
            // Indexing creates an instrument with default values, which ParseInstrument then fills
            // in place.
            ParseInstrument(p, *it, at, insts[it.key()]);
        }
    }
    const json* tracks = NonEmptyList(p, j, "", "tracks");
    for (size_t t = 0; tracks && t < tracks->size() && p.Ok(); ++t)
        ParseTrack(p, (*tracks)[t], DataReader::Item("tracks", t), insts, t, bars * perBar, secPerBeat, swing,
                   r);
}

#undef SL_INSTRUMENT_KEYS

// Expects r.music to be set, since the default loudness depends on it, and must run before any
// notes are made, since they take their seeds from r.seed.
void ParseMaster(RecipeReader& p, const json& j, Recipe& r) {
    r.seed = static_cast<uint32_t>(p.Ranged(j, "", "seed", 1, 0, 1e9f));
    r.normalizeDb = p.Ranged(j, "", "normalize_db", r.music ? -6.0f : -3.0f, -40, 0);
    r.lowpass = p.Ranged(j, "", "lowpass", r.lowpass, 200, 20000);
    r.highpass = p.Ranged(j, "", "highpass", r.highpass, 10, 2000);
    r.drive = p.Ranged(j, "", "drive", 0, 0, 50);
    if (const json* e = p.Get(j, "", "echo", false);
        e && p.Keys(*e, "echo", {"delay", "feedback", "mix", "lowpass"})) {
        // Required with a minimum above 0, the value that means off, so giving an "echo" object
        // turns the echo on.
        r.echo.delay = p.Required(*e, "echo", "delay", 0.01f, 2);
        r.echo.feedback = p.Ranged(*e, "echo", "feedback", r.echo.feedback, 0, 0.95f);
        r.echo.mix = p.Ranged(*e, "echo", "mix", r.echo.mix, 0, 1);
        r.echo.lowpass = p.Ranged(*e, "echo", "lowpass", r.echo.lowpass, 100, 20000);
    }
    if (const json* v = p.Get(j, "", "reverb", false); v && p.Keys(*v, "reverb", {"mix", "size", "damp"})) {
        // Zero is allowed here, so a file can keep its "reverb" object and still have it off.
        r.reverb.mix = p.Required(*v, "reverb", "mix", 0, 1);
        r.reverb.size = p.Ranged(*v, "reverb", "size", r.reverb.size, 0, 0.95f);
        r.reverb.damp = p.Ranged(*v, "reverb", "damp", r.reverb.damp, 0, 1);
    }
}

}  // namespace

int ParseNoteName(std::string_view s) {
    // Semitones above C, indexed by letter. A and B are the highest because octave numbers change
    // at C.
    static constexpr int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') return -1;
    int semi = kSemis[s[0] - 'A'];
    size_t i = 1;
    // Accidentals may repeat, so "C##4" is 62, the same as "D4".
    for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) semi += s[i] == '#' ? 1 : -1;
    if (i >= s.size()) return -1;
    bool negative = s[i] == '-';
    if (negative) ++i;
    // Exactly one digit must be left, so "C", "C-" and "C10" are all refused.
    if (i >= s.size() || i + 1 < s.size() || s[i] < '0' || s[i] > '9') return -1;
    const int octave = (negative ? -1 : 1) * (s[i] - '0');
    // "A4" gives 12 * 5 + 9 = 69 and "Cb4" gives 60 - 1 = 59. The range is checked only after the
    // accidentals are in: "G9" is 127 and passes, while "Cb-1" would be -1 and "A9" 129.
    const int midi = 12 * (octave + 1) + semi;
    return midi >= 0 && midi <= 127 ? midi : -1;
}

bool ParseRecipe(const json& j, std::string_view source, Recipe& out, std::string& error) {
    RecipeReader p(source);
    // Starts from the defaults, which the parse functions pass on as fallbacks, and clears
    // anything left from an earlier use. After a failure `out` may be partly filled.
    out = Recipe{};
    // The master fields are shared; the rest of the top level depends on the kind, so each kind's
    // list of known fields is checked before anything else is read.
    const std::string kind = p.Map(j, "") ? p.Text(j, "", "kind", {"effect", "music"}) : "";
    // Set before ParseMaster, which reads it. A failed kind takes the effect branch below, where
    // Keys does nothing because the reader already holds an error.
    out.music = out.stereo = kind == "music";
    if (kind == "music")
        p.Keys(j, "",
               {"kind", "tempo", "bars", "beats_per_bar", "swing", "normalize_db", "seed", "lowpass",
                "highpass", "drive", "echo", "reverb", "instruments", "tracks"});
    else
        p.Keys(j, "",
               {"kind", "length", "normalize_db", "seed", "lowpass", "highpass", "drive", "echo", "reverb",
                "layers"});
    ParseMaster(p, j, out);
    if (p.Ok()) out.music ? ParseMusic(p, j, out) : ParseEffect(p, j, out);
    error = p.Error();
    return p.Ok();
}

}  // namespace engine::synth
