/*
 * Drives an engine from a recording that is already in memory. Start sets up the scene, saved keys
 * and seed and takes over the input feed; NextFrame then applies the inputs lying between frames
 * and picks the next frame, and FeedFrameInput hands over that frame's own inputs. m_frame carries
 * the choice from one to the other, and Mismatch judges the end state.
 */
#include "engine/replay/replayer.h"

#include "engine/data/settings_store.h"
#include "engine/engine.h"
#include "engine/platform/open_url.h"
#include "engine/replay/state_hash.h"

namespace engine::replay {

Replayer::Replayer(Engine& engine, Recording recording)
    : m_engine(engine), m_recording(std::move(recording)), m_commands(engine, m_discard, m_discard) {
    // Recorded commands change state only; the frames they ran are in the recording already.
    m_commands.SetFrameBudget(0);
}

Replayer::~Replayer() {
    if (m_holding) ReleaseOutsideEffects();
    InputFeed& feed = m_engine.Feed();
    feed.SetPlayback(nullptr);
    feed.SetCommandRunner(nullptr);
}

bool Replayer::Start(std::string& error) {
    // Checked first, so an unknown scene fails before the store, the seed or the feed has been
    // touched.
    if (!m_engine.Scenes().LoadScene(m_recording.scene)) {
        error = "starts in the scene \"" + m_recording.scene + "\", which this build does not have";
        return false;
    }
    SettingsStore& store = m_engine.Store();
    store.DeleteAll();
    for (const SettingsStore::Entry& e : m_recording.store) {
        if (e.isString)
            store.SetString(e.key, e.s);
        else
            store.SetInt(e.key, e.i);
    }
    m_engine.Rand().Seed(m_recording.seed);
    // The flag keeps a second Start from taking a second hold, since the destructor releases just
    // one.
    if (!m_holding) HoldOutsideEffects();
    m_holding = true;
    InputFeed& feed = m_engine.Feed();
    feed.SetPlayback(this);
    feed.SetCommandRunner(this);
    return true;
}

bool Replayer::NextFrame(double& dt) {
    InputFeed& feed = m_engine.Feed();
    m_frame = nullptr;
    // Steps without frames are applied on the way to the next one that has some. A run with count
    // 3 is entered once: the first call leaves m_leftInStep at 2, and the next two calls skip this
    // loop.
    while (m_leftInStep == 0 && m_step < m_recording.steps.size()) {
        const Step& step = m_recording.steps[m_step++];
        if (!step.frames) {
            feed.Apply(step.input.View());
            continue;
        }
        m_leftInStep = step.count;
        m_frame = &step;
    }
    if (m_leftInStep == 0) return false;
    // Later frames of a run find m_frame cleared by FeedFrameInput. m_step already points past the
    // run, hence the minus one.
    if (!m_frame) m_frame = &m_recording.steps[m_step - 1];
    --m_leftInStep;
    ++m_framesPlayed;
    dt = m_frame->dt;
    return true;
}

std::string Replayer::Mismatch(uint64_t hash) const {
    const Recording& r = m_recording;
    const std::string frames = std::to_string(r.frames);
    if (m_framesPlayed < r.frames)
        return "the replay stopped after " + std::to_string(m_framesPlayed) + " of the " + frames +
               " frames recorded";
    // Tested before the closing record, because a crashed run has none either and the signal tells
    // the player more.
    if (r.crashSignal)
        return "the recorded run crashed (signal " + std::to_string(r.crashSignal) + ") after frame " +
               frames +
               "; the replay went as far as the recording, but there is no end state to check it against";
    if (!r.closed)
        return "the recording stops after frame " + frames +
               " without its closing record (the recorded run was cut off, or the file was); the replay "
               "cannot be checked against the end state";
    if (r.closingHash != hash)
        return "the replay ended in state " + HashText(hash) + ", but the recorded run ended in state " +
               HashText(r.closingHash);
    return {};
}

void Replayer::FeedFrameInput(InputFeed& feed) {
    if (!m_frame) return;
    for (const StoredInput& in : m_frame->inputs) feed.Apply(in.View());
    m_frame = nullptr;  // a frame run outside NextFrame gets nothing
}

void Replayer::RunCommand(std::string_view line) {
    std::string error;
    m_commands.RunLine(line, error);
    // Empties the buffer after each command, so the output does not pile up over a long replay.
    m_discard.str({});
}

}  // namespace engine::replay
