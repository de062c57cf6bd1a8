#pragma once
/// Saved settings in a browser: the settings file lives in the page's memory, and the page copies
/// it to the browser's persistent storage (IndexedDB) when told a write was committed. Elsewhere
/// the file is on disk already and this does nothing.

namespace engine::web {

/// After a write to the saved settings is committed: asks the page to copy the files out. Many
/// writes in one frame make one copy, started when the frame ends.
void SavedWriteCommitted();

}  // namespace engine::web
