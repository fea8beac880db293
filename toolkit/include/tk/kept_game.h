// Keeping a game between runs: its kept form (lines of a word and whole numbers, read back with every
// value checked), the program's kept files with the one line each trouble gets, and the results kept
// across games.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game_history.h"

// A kept form that cannot be taken: what is wrong and on which line.
class EKeptForm : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes a kept form: a line a value, each a word and its numbers or its text.
class TKeptWriter {
 public:
  void Numbers(std::string_view key, const std::vector<std::int64_t>& values);
  void Number(std::string_view key, std::int64_t value) { Numbers(key, {value}); }
  // A text to the line's end: it must hold no line break.
  void Text(std::string_view key, std::string_view text);
  // The line "end", last.
  void End() { bytes_ += "end\n"; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// Reads a kept form line by line. Each call takes the next line, which must begin with `key`; anything
// else (a missing line, another word, a number out of range or badly written, too many or too few
// numbers, bytes after "end") throws EKeptForm.
class TKeptReader {
 public:
  explicit TKeptReader(std::string_view bytes) : rest_(bytes) {}
  // The line must be exactly `line`.
  void Expect(std::string_view line);
  std::int64_t Number(std::string_view key, std::int64_t min, std::int64_t max);
  // From `minCount` to `maxCount` numbers, each from min to max.
  std::vector<std::int64_t> Numbers(std::string_view key, std::size_t minCount, std::size_t maxCount,
                                    std::int64_t min, std::int64_t max);
  // The rest of the line after "key ", at most `maxLength` bytes, none of them a control character.
  std::string Text(std::string_view key, std::size_t maxLength);
  // The line "end", and nothing after it.
  void End();

 private:
  std::string_view NextLine();
  [[noreturn]] void Fail(const std::string& what) const;
  std::string_view rest_;
  int line_ = 0;
};

// One of the program's kept files, in its folder (KeptFolder in toolkit/src/core/kept_file.h). Every
// trouble costs the kept file, never the game: it gets one line on standard error, and play goes on.
class TKeptFile {
 public:
  // `program` names the folder and begins each line; `name` is the file's name in it. The folder is
  // looked up at each use, so it follows the environment.
  TKeptFile(std::string program, std::string name) : program_(std::move(program)), name_(std::move(name)) {}

  // The file's bytes when it is there and `check` takes them (check throws EKeptForm for what it
  // does not take). A file it cannot use is set aside with a line saying so; none there is nullopt.
  std::optional<std::string> Read(std::size_t limit, const std::function<void(std::string_view)>& check);
  // Writes the file whole (with `sync`, flushed to the disk: kept_file.h). A failure gets its line
  // once, until a write succeeds again.
  bool Write(const std::string& bytes, bool sync = true);
  void Remove();
  // The line for --resume with no game kept: a new game starts.
  void SayNoneKept() const;
  // Whether the last Read set a file aside.
  bool SetAside() const { return setAside_; }
  std::filesystem::path Path() const;

 private:
  std::string program_;
  std::string name_;
  bool failing_ = false;
  bool setAside_ = false;
};

// The results kept for a program across its games: games started and won, and the fewest moves and
// shortest playing time of a win (-1 while there is none).
struct TGameStatistics {
  std::int64_t started = 0;
  std::int64_t won = 0;
  std::int64_t fewestMoves = -1;
  std::int64_t shortestMs = -1;
};

// What RecordWin found: whether the win set a best.
struct TWinRecord {
  bool fewestMoves = false;
  bool shortestTime = false;
};

// A game's counts in its kept form, as both games write them: its number (below `games`), moves and
// time played.
void WriteCounts(TKeptWriter& w, const TGameCounts& counts);
TGameCounts ReadCounts(TKeptReader& r, std::int64_t games);

// A program's results file ("results" in its folder), read and written whole at each change.
class TKeptResults {
 public:
  explicit TKeptResults(std::string program) : file_(std::move(program), "results") {}
  // The results kept (none yet, or a file that cannot be read and was set aside: all nought).
  TGameStatistics Read();
  // One more game started.
  void CountStart();
  // A game won in `moves` and `playedMs`: counted, and whether it set a best.
  TWinRecord CountWin(std::int64_t moves, std::int64_t playedMs);
  // The results as --stats prints them.
  std::string Text();

 private:
  TKeptFile file_;
};

// Playing time: the time between one input and the next, each pause counted up to half a minute (a
// player away counts no longer); Pause leaves out what comes before the next input (a box's time).
class TPlayClock {
 public:
  // An input: the time since the last one added to `playedMs`.
  void Count(std::int64_t& playedMs);
  void Pause() { last_.reset(); }

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
};

std::string WriteStatistics(const TGameStatistics& stats);
// Throws EKeptForm for a form it does not take.
TGameStatistics ReadStatistics(std::string_view bytes);
TWinRecord RecordWin(TGameStatistics& stats, std::int64_t moves, std::int64_t playedMs);

// A playing time as a reader says it: "1:05" (minutes and seconds) or "1:02:05".
std::string PlayingTime(std::int64_t ms);

// The statistics box's text, in the user's language: the game under way when there is one (its
// number, moves and time), then the kept results.
std::string StatisticsText(const TGameCounts* game, const TGameStatistics& stats);
// The box's text when a kept game's picture cannot be read any more: the game goes on with the
// program's own picture.
std::string KeptPictureGone(const std::string& file, const std::string& reason);
// What screen readers are told once a win's box has closed: the result, and the bests it set.
std::string WinAnnouncement(std::int64_t moves, std::int64_t playedMs, const TWinRecord& best);
