#pragma once
/// Opening a web page in the player's browser (the privacy policy, the store page, an advertiser).
///
/// Only http and https addresses leave the game: a file path, a javascript: or any other scheme
/// could start something on the player's device that is not a web page, so they are refused and
/// logged. Game thread only.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log;

/// Hands a vetted address to the system; returns whether the system took it. On failure it may
/// write the reason into `error`.
using UrlOpener = std::function<bool(const std::string& url, std::string& error)>;

/// True for "http://" or "https://" (any letter case) followed by a host name or address, an
/// optional port, then anything, with no spaces, control characters or non-ASCII bytes anywhere.
bool IsOpenableUrl(std::string_view url);

/// Opens `url` in the system browser. A refused address writes
/// `Refused to open "URL": only http and https addresses open` and returns false; so does a
/// failure of the opener, with its reason. Nothing is opened in either case.
bool OpenUrl(std::string_view url, Log& log);

/// While a replay plays (HoldOutsideEffects until ReleaseOutsideEffects; calls nest), OpenUrl
/// opens nothing: the recorded run opened the address already, and a replay repeats the game, not
/// what it did outside itself. It logs `Skipped opening "URL": a replay does not repeat what the run
/// did outside the game` and answers true, as the browser answered the run that was recorded.
void HoldOutsideEffects();
void ReleaseOutsideEffects();

/// Replaces what OpenUrl hands addresses to (the system browser by default), so tests never start
/// one; an empty opener puts the system one back. Returns the opener that was in place (empty for
/// the system one). The opener is called from inside OpenUrl only.
UrlOpener SetUrlOpener(UrlOpener opener);

}  // namespace engine
