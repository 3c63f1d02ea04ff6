#pragma once
// Checkpoints of the sandbox's write-ahead log outside the write gate. SQLite copies the log into
// the data file inside the commit that makes it long, while that writer still holds the gate
// and every other writer waits; the sandbox's handles copy it after the writer has passed the
// gate on instead.
struct sqlite3;

namespace varonte::sandbox {

// Replaces SQLite's own checkpoints on a handle: its commits note the log's length.
void checkpoint_after_commits(sqlite3* db);
// After a commit on this thread made the log long: copies into the data file what no reader
// still needs, without waiting for anyone (another checkpoint running makes this one give way).
void checkpoint_when_due(sqlite3* db);

}  // namespace varonte::sandbox
