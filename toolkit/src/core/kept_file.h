// Files a program keeps between runs (a game in progress, its results): where they live, a write that
// leaves the whole new file or the whole old one, and a read that trusts nothing and sets aside a file
// it cannot use.
#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

// The folder of `program`'s kept files: $XDG_STATE_HOME/desktop-trio/<program>, or
// ~/.local/state/desktop-trio/<program> when XDG_STATE_HOME is unset or not an absolute path; empty
// when neither says where (no HOME either).
std::filesystem::path KeptFolder(const std::string& program);

// Writes `bytes` as the file at `path`: into a new file of its own beside it, written out whole, then
// renamed over `path`, so that a reader (or a program killed at any moment) sees the old file or the
// new one whole, and two writers never mix theirs. With `sync` the new file and then the rename are
// flushed to the disk too, so that they outlast the machine's crash; that costs milliseconds on a
// disk, so the games sync at close and not after every move. Makes the folder (for the user alone)
// when missing. nullopt on success, else the reason (the new file is then removed; the old one stays).
std::optional<std::string> WriteKeptFile(const std::filesystem::path& path, std::string_view bytes, bool sync = true);

// Removes the file at `path`; a file that is not there is no error.
void RemoveKeptFile(const std::filesystem::path& path);

// What a read of a kept file found.
struct KeptRead {
  enum class Outcome {
    None,      // no file there
    Read,      // `bytes` hold the file, and `check` found nothing wrong in them
    SetAside,  // the file could not be used: `reason` says why, and it now lies at `asidePath`
  };
  Outcome outcome = Outcome::None;
  std::string bytes;
  std::string reason;
  std::filesystem::path asidePath;
};

// Reads the kept file at `path`, of at most `limit` bytes, and hands its bytes to `check`, which
// returns nullopt for bytes it takes, else why not. Anything other than a regular file (a FIFO, a
// folder, a device: none is opened in a way that could wait), a file larger than `limit`, one that
// cannot be read, and one `check` refuses is renamed to "<name>.unreadable" beside it (replacing an
// earlier one), so that the next start is a fresh one and the file stays for a look.
KeptRead ReadKeptFile(const std::filesystem::path& path, std::size_t limit,
                      const std::function<std::optional<std::string>(std::string_view)>& check);

// The name a file set aside by ReadKeptFile gets.
std::filesystem::path AsidePath(const std::filesystem::path& path);

}  // namespace tk
