// Kept forms read and written, the programs' kept files with their lines, and the kept results.
#include <tk/kept_game.h>

#include <charconv>
#include <cstdio>

#include "core/kept_file.h"
#include "core/translation.h"

void TKeptWriter::Numbers(std::string_view key, const std::vector<std::int64_t>& values) {
  bytes_.append(key);
  for (const std::int64_t v : values) bytes_ += " " + std::to_string(v);
  bytes_ += '\n';
}

void TKeptWriter::Text(std::string_view key, std::string_view text) {
  if (text.find('\n') != std::string_view::npos) throw EKeptForm("a line break in a kept text");
  bytes_.append(key);
  bytes_ += ' ';
  bytes_.append(text);
  bytes_ += '\n';
}

void TKeptReader::Fail(const std::string& what) const {
  throw EKeptForm("line " + std::to_string(line_) + ": " + what);
}

std::string_view TKeptReader::NextLine() {
  ++line_;
  const std::size_t end = rest_.find('\n');
  if (end == std::string_view::npos) Fail(rest_.empty() ? "missing" : "cut short");
  const std::string_view line = rest_.substr(0, end);
  rest_.remove_prefix(end + 1);
  return line;
}

void TKeptReader::Expect(std::string_view expected) {
  if (NextLine() != expected) Fail("not \"" + std::string(expected) + "\"");
}

namespace {

// The line's words after `key`, or false when the line does not begin with it.
bool AfterKey(std::string_view line, std::string_view key, std::string_view& rest) {
  if (line.substr(0, key.size()) != key) return false;
  rest = line.substr(key.size());
  return rest.empty() || rest[0] == ' ';
}

}  // namespace

std::vector<std::int64_t> TKeptReader::Numbers(std::string_view key, std::size_t minCount, std::size_t maxCount,
                                               std::int64_t min, std::int64_t max) {
  std::string_view rest;
  if (!AfterKey(NextLine(), key, rest)) Fail("not \"" + std::string(key) + "\"");
  std::vector<std::int64_t> values;
  while (!rest.empty()) {
    rest.remove_prefix(1);  // the one space before each number
    const std::size_t end = std::min(rest.find(' '), rest.size());
    const std::string_view word = rest.substr(0, end);
    std::int64_t v = 0;
    const auto [ptr, error] = std::from_chars(word.data(), word.data() + word.size(), v);
    // Only the form the writer gives ("048" and "-0" are not): what is read is what was written.
    if (word.empty() || error != std::errc() || ptr != word.data() + word.size() || word != std::to_string(v))
      Fail("not a number");
    if (v < min || v > max) Fail("a number out of range");
    if (values.size() == maxCount) Fail("too many numbers");
    values.push_back(v);
    rest.remove_prefix(end);
  }
  if (values.size() < minCount) Fail("too few numbers");
  return values;
}

std::int64_t TKeptReader::Number(std::string_view key, std::int64_t min, std::int64_t max) {
  return Numbers(key, 1, 1, min, max)[0];
}

std::string TKeptReader::Text(std::string_view key, std::size_t maxLength) {
  std::string_view rest;
  if (!AfterKey(NextLine(), key, rest) || rest.empty()) Fail("not \"" + std::string(key) + "\"");
  rest.remove_prefix(1);
  if (rest.size() > maxLength) Fail("a text too long");
  for (const char c : rest)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) Fail("a control character");
  return std::string(rest);
}

void TKeptReader::End() {
  Expect("end");
  if (!rest_.empty()) Fail("bytes after the end");
}

std::filesystem::path TKeptFile::Path() const {
  const std::filesystem::path folder = tk::KeptFolder(program_);
  return folder.empty() ? folder : folder / name_;
}

std::optional<std::string> TKeptFile::Read(std::size_t limit, const std::function<void(std::string_view)>& check) {
  const std::filesystem::path path_ = Path();
  setAside_ = false;
  const tk::KeptRead read = tk::ReadKeptFile(path_, limit, [&](std::string_view bytes) -> std::optional<std::string> {
    try {
      check(bytes);
      return std::nullopt;
    } catch (const EKeptForm& e) {
      return std::string(e.what());
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  });
  switch (read.outcome) {
    case tk::KeptRead::Outcome::Read: return read.bytes;
    case tk::KeptRead::Outcome::None: return std::nullopt;
    case tk::KeptRead::Outcome::SetAside: break;
  }
  setAside_ = true;
  std::fprintf(stderr, "%s\n",
               tk::Format(tk::Tr("{1}: the kept file {2} cannot be read ({3}); it is set aside as {4}, and "
                                 "the program starts without it."),
                          {program_, path_.string(), read.reason,
                           read.asidePath.empty() ? std::string("-") : read.asidePath.string()})
                   .c_str());
  return std::nullopt;
}

bool TKeptFile::Write(const std::string& bytes, bool sync) {
  const std::filesystem::path path_ = Path();
  const auto why = tk::WriteKeptFile(path_, bytes, sync);
  if (!why) {
    failing_ = false;
    return true;
  }
  if (!failing_) {
    std::fprintf(stderr, "%s\n",
                 tk::Format(tk::Tr("{1}: the game cannot be kept in {2} ({3}); play goes on."),
                            {program_, path_.empty() ? std::string("-") : path_.string(), *why})
                     .c_str());
  }
  failing_ = true;
  return false;
}

void TKeptFile::SayNoneKept() const {
  std::fprintf(stderr, "%s\n", tk::Format(tk::Tr("{1}: no game is kept; a new game starts."), {program_}).c_str());
}

void TKeptFile::Remove() { tk::RemoveKeptFile(Path()); }

namespace {
constexpr std::int64_t kMaxCount = std::int64_t{1} << 50;
}

std::string WriteStatistics(const TGameStatistics& stats) {
  TKeptWriter w;
  w.Text("desktop-trio", "results 1");
  w.Number("started", stats.started);
  w.Number("won", stats.won);
  w.Number("fewest-moves", stats.fewestMoves);
  w.Number("shortest-ms", stats.shortestMs);
  w.End();
  return w.Bytes();
}

TGameStatistics ReadStatistics(std::string_view bytes) {
  TKeptReader r(bytes);
  r.Expect("desktop-trio results 1");
  TGameStatistics s;
  s.started = r.Number("started", 0, kMaxCount);
  s.won = r.Number("won", 0, s.started);
  s.fewestMoves = r.Number("fewest-moves", -1, kMaxCount);
  s.shortestMs = r.Number("shortest-ms", -1, kMaxCount);
  if ((s.won == 0) != (s.fewestMoves < 0) || (s.won == 0) != (s.shortestMs < 0))
    throw EKeptForm("best results without a win, or a win without them");
  r.End();
  return s;
}

TWinRecord RecordWin(TGameStatistics& stats, std::int64_t moves, std::int64_t playedMs) {
  TWinRecord best;
  stats.won += 1;
  if (stats.won > stats.started) stats.started = stats.won;
  if (stats.fewestMoves < 0 || moves < stats.fewestMoves) {
    best.fewestMoves = true;
    stats.fewestMoves = moves;
  }
  if (stats.shortestMs < 0 || playedMs < stats.shortestMs) {
    best.shortestTime = true;
    stats.shortestMs = playedMs;
  }
  return best;
}

std::string PlayingTime(std::int64_t ms) {
  const std::int64_t s = ms < 0 ? 0 : ms / 1000;
  const auto two = [](std::int64_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  if (s >= 3600) return std::to_string(s / 3600) + ":" + two(s / 60 % 60) + ":" + two(s % 60);
  return std::to_string(s / 60) + ":" + two(s % 60);
}

std::string StatisticsText(const TGameCounts* game, const TGameStatistics& stats) {
  using tk::Format;
  using tk::Tr;
  std::string text;
  if (game != nullptr) {
    text += Format(Tr("Game number: {1}"), {std::to_string(game->number)}) + "\n";
    text += Format(Tr("Moves: {1}"), {std::to_string(game->moves)}) + "\n";
    text += Format(Tr("Time: {1}"), {PlayingTime(game->playedMs)}) + "\n\n";
  }
  text += Format(Tr("Games started: {1}"), {std::to_string(stats.started)}) + "\n";
  text += Format(Tr("Games won: {1}"), {std::to_string(stats.won)}) + "\n";
  if (stats.won > 0) {
    text += Format(Tr("Fewest moves: {1}"), {std::to_string(stats.fewestMoves)}) + "\n";
    text += Format(Tr("Shortest time: {1}"), {PlayingTime(stats.shortestMs)}) + "\n";
  }
  text.pop_back();
  return text;
}

std::string WinAnnouncement(std::int64_t moves, std::int64_t playedMs, const TWinRecord& best) {
  using tk::Format;
  using tk::Tr;
  std::string text = Format(Tr("Won in {1} moves and {2}."), {std::to_string(moves), PlayingTime(playedMs)});
  if (best.fewestMoves && best.shortestTime) {
    text += " " + std::string(Tr("Your best: fewest moves and shortest time."));
  } else if (best.fewestMoves) {
    text += " " + std::string(Tr("Your best: fewest moves."));
  } else if (best.shortestTime) {
    text += " " + std::string(Tr("Your best: shortest time."));
  }
  return text;
}

std::string KeptPictureGone(const std::string& file, const std::string& reason) {
  return tk::Format(tk::Tr("The kept game's picture {1} cannot be read ({2}); the game goes on with the built-in picture."),
                    {file, reason});
}

TGameStatistics TKeptResults::Read() {
  TGameStatistics stats;
  file_.Read(4096, [&](std::string_view bytes) { stats = ReadStatistics(bytes); });
  return stats;
}

void TKeptResults::CountStart() {
  TGameStatistics stats = Read();
  stats.started += 1;
  file_.Write(WriteStatistics(stats));
}

TWinRecord TKeptResults::CountWin(std::int64_t moves, std::int64_t playedMs) {
  TGameStatistics stats = Read();
  const TWinRecord best = RecordWin(stats, moves, playedMs);
  file_.Write(WriteStatistics(stats));
  return best;
}

std::string TKeptResults::Text() { return StatisticsText(nullptr, Read()) + "\n"; }

void TPlayClock::Count(std::int64_t& playedMs) {
  const auto now = std::chrono::steady_clock::now();
  if (last_) {
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - *last_).count();
    if (gap >= 0 && gap < 30'000) playedMs += gap;
  }
  last_ = now;
}

void WriteCounts(TKeptWriter& w, const TGameCounts& counts) {
  w.Number("number", counts.number);
  w.Number("moves", counts.moves);
  w.Number("played-ms", counts.playedMs);
}

TGameCounts ReadCounts(TKeptReader& r, std::int64_t games) {
  TGameCounts counts;
  counts.number = static_cast<std::uint32_t>(r.Number("number", 0, games - 1));
  counts.moves = r.Number("moves", 0, kMaxCount);
  counts.playedMs = r.Number("played-ms", 0, kMaxCount);
  return counts;
}
