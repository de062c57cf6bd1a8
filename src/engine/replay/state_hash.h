#pragma once
/// One number for the state of a run, to tell whether a replay ended where its recording did:
/// every saved key with its value, by key, then every scene object not destroyed, in creation
/// order, with its name, whether it is active and its world position, bit for bit.

#include <cstdint>
#include <string>

namespace engine {

class Engine;

namespace replay {

uint64_t StateHash(Engine& engine);
/// Sixteen hex digits, as the command line prints it.
std::string HashText(uint64_t hash);

}  // namespace replay
}  // namespace engine
