#pragma once
/// What the page around the game can ask of it in a browser: the frame count and scene (so a test
/// or the page's own overlay waits for a state rather than for seconds), script lines that read the
/// scene or read and write saved keys (`get`, `getint`, `getstr`, `haskey`, `active`, `list`,
/// `setint`, `setstr`) and text typed on a phone's keyboard.
/// Elsewhere nothing here is used.

namespace engine {
class Engine;
}

namespace engine::web {

/// Makes `engine` the one the page's calls read; it must outlive the page (main's engine does).
void ExposeToPage(Engine& engine);
/// Counts one frame run and keeps how long it took, for the page's state and its timings.
void FrameDone(double milliseconds);
/// How many fixed-length frames the bot plays per frame the browser draws (the page's ?speed=N,
/// 1 to 20), so a test of the bot need not take the game's own time; 1 without it.
int BotFramesPerDisplayFrame();
/// A run with an end of its own (the bot, a replay) is over, with the exit code a program would
/// have returned; the page's state shows it, and the game goes on running.
void RunEnded(int code);

}  // namespace engine::web
