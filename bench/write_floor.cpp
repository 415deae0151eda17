// The write floor: the cost of the tool's writes and nothing else.
//
// Replays a results file the tool has just written: splits it where the tool
// splits records and issues one write() per record to a new file, so the time
// it reports is what the operating system charges for those writes alone.
// The one fact to know: a record ends after each CR LF, and a held probe
// record (the first 49 characters of a line starting "x1:", "x2:" or "x3:") is
// a record and a write of its own, as in the tool.
//
// Given the CSV file of the same run too (ulpscope --csv), it replays both as
// the tool writes them: the CSV header after the preamble's nine lines, and
// each row, one write, right after the last record of its x (the x2 line, or
// the x3 line where x2 > x), in a file of its own.
//
//   write_floor results.rez replay.rez [results.csv replay.csv]
//   -> "records 786383 rows 0 bytes 25247848 seconds 1.172127 cpu 1.168000 user 0.101000 sys 1.067000"
// records counts every write (rows included), rows the CSV lines, bytes those
// of both files; seconds is the wall time of the opens and the writes, cpu the
// processor time the process spent in them, user and sys its two parts.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t held_probe_length = 49;
constexpr std::array<std::string_view, 3> held_probe_labels{"x1:", "x2:", "x3:"};

constexpr std::size_t preamble_lines = 9;
constexpr std::size_t comparison_column = 49;  // where "x2 >x" begins on an x2 line

struct record_span {
  int file;  // 0 the results file, 1 the CSV file
  std::size_t offset;
  std::size_t length;
};

bool read_whole_file(const char* path, std::string& content) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::array<char, 1 << 16> chunk;
  for (;;) {
    const ssize_t got = ::read(fd, chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ::close(fd);
      return got == 0;
    }
    content.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

bool starts_held_probe(std::string_view line) {
  if (line.size() < held_probe_length) return false;
  for (const std::string_view label : held_probe_labels) {
    if (line.substr(0, label.size()) == label) return true;
  }
  return false;
}

// The lines of a CSV file, each with its LF.
std::vector<record_span> split_rows(std::string_view csv) {
  std::vector<record_span> rows;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find('\n', at);
    const std::size_t line_end = end == std::string_view::npos ? csv.size() : end + 1;
    rows.push_back({1, at, line_end - at});
    at = line_end;
  }
  return rows;
}

// Step 1: the records, line by line: a held probe record first where the line
// has one, then the rest of the line up to and including its CR LF. A file
// that does not end with CR LF ends with one last record. The CSV rows go
// in where the tool writes them: the header after the preamble, a row after
// each x's last line. Returns nothing when the two files do not match.
std::vector<record_span> split_records(std::string_view content, std::string_view csv) {
  const std::vector<record_span> rows = split_rows(csv);
  std::size_t next_row = 0;
  const auto put_row = [&](std::vector<record_span>& out) {
    if (next_row < rows.size()) out.push_back(rows[next_row++]);
  };
  std::vector<record_span> records;
  std::size_t lines = 0;
  bool x3_line_follows = false;
  std::size_t at = 0;
  while (at < content.size()) {
    const std::size_t terminator = content.find("\r\n", at);
    const std::size_t line_end = terminator == std::string_view::npos ? content.size() : terminator + 2;
    const std::string_view line = content.substr(at, line_end - at);
    if (starts_held_probe(line)) {
      records.push_back({0, at, held_probe_length});
      at += held_probe_length;
    }
    records.push_back({0, at, line_end - at});
    at = line_end;
    if (++lines == preamble_lines) put_row(records);
    // The last line of an x: its x2 line, unless x2 > x, then its x3 line.
    if (line.starts_with("x2:")) {
      x3_line_follows = line.substr(comparison_column, 5) == "x2 >x";
      if (!x3_line_follows) put_row(records);
    } else if (line.starts_with("x3:") && x3_line_follows) {
      x3_line_follows = false;
      put_row(records);
    }
  }
  if (next_row != rows.size()) return {};
  return records;
}

bool write_all(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(fd, bytes, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

double seconds_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct processor_seconds {
  double user;
  double system;
};

processor_seconds processor_seconds_now() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: write_floor RESULTS_FILE NEW_FILE [CSV_FILE NEW_CSV_FILE]\n");
    return 2;
  }
  std::string content;
  std::string csv;
  for (const auto& [path, text] : {std::pair{argv[1], &content}, std::pair{argc == 5 ? argv[3] : nullptr, &csv}}) {
    if (path != nullptr && !read_whole_file(path, *text)) {
      std::fprintf(stderr, "write_floor: cannot read %s: %s\n", path, std::strerror(errno));
      return 1;
    }
  }
  const std::vector<record_span> records = split_records(content, csv);
  if (records.empty()) {
    std::fprintf(stderr, "write_floor: the CSV file has a row for no x of the results file, or the reverse\n");
    return 1;
  }
  const std::size_t rows = static_cast<std::size_t>(
      std::count_if(records.begin(), records.end(), [](const record_span& r) { return r.file == 1; }));

  // Step 2: only the opens and the writes are timed, as the tool opens its
  // files once and then writes record after record.
  const processor_seconds processor_start = processor_seconds_now();
  const double start = seconds_now();
  std::array<int, 2> fds{-1, -1};
  for (int file = 0; file < (argc == 5 ? 2 : 1); ++file) {
    const char* path = argv[2 + 2 * file];
    fds[static_cast<std::size_t>(file)] = ::open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fds[static_cast<std::size_t>(file)] < 0) {
      std::fprintf(stderr, "write_floor: cannot create %s: %s\n", path, std::strerror(errno));
      return 1;
    }
  }
  for (const record_span& record : records) {
    const std::string& text = record.file == 0 ? content : csv;
    if (!write_all(fds[static_cast<std::size_t>(record.file)], text.data() + record.offset, record.length)) {
      std::fprintf(stderr, "write_floor: write failed: %s\n", std::strerror(errno));
      return 1;
    }
  }
  const double elapsed = seconds_now() - start;
  const processor_seconds processor_end = processor_seconds_now();
  for (const int fd : fds)
    if (fd >= 0) ::close(fd);
  const double user = processor_end.user - processor_start.user;
  const double system = processor_end.system - processor_start.system;
  std::printf("records %zu rows %zu bytes %zu seconds %.6f cpu %.6f user %.6f sys %.6f\n", records.size(), rows,
              content.size() + csv.size(), elapsed, user + system, user, system);
  return 0;
}
