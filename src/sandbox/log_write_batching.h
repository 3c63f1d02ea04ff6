#pragma once
// SQLite writes each page of a commit into the write-ahead log with two writes (the frame's
// header, then the page), so a commit of five pages costs ten system calls. The sandbox opens its
// files through a VFS that keeps the frames of a commit in memory and writes them with one call
// once the commit's last page arrives, followed by zeros to the end of the file system's block
// (the rest of the log holds nothing valid), so that the next commit never waits for the kernel to
// read a block it writes only in part. A log's pending frames are written before anything else
// touches the log (a read, a sync, its size, a write elsewhere in it), so no reader, checkpoint or
// crash of this process after the commit can find the log without them. Other files pass through.
struct sqlite3_vfs;

namespace varonte::sandbox {

// The VFS the sandbox's handles open their files with, over SQLite's default one; registered the
// first time it is asked for.
const char* batching_vfs_name();

// Registers a batching VFS named `name` over `below` (not as the default); for tests.
void register_batching_vfs(const char* name, sqlite3_vfs* below);

}  // namespace varonte::sandbox
