// Streams over an in-memory system: replacement of the file, one write per
// record, and the numbered diagnostic of every failure.
#include "streams/streams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "memory_system.h"

namespace {

using namespace ulpscope::streams;
using test_support::memory_system;
using ulpscope::platform::open_error;

std::string field(const std::string& name) { return name + std::string(260 - name.size(), ' '); }

// Runs `body` with fresh streams and returns the status it ended with (0 if it returned).
template <typename body_type>
int run(memory_system& system, body_type body) {
  run_streams io(system);
  try {
    body(io);
    return 0;
  } catch (const process_end& end) {
    return end.status;
  }
}

TEST(Streams, DiagnosticLine) {
  EXPECT_EQ(severe_diagnostic(severe::end_of_input, -4, "CONIN$"),
            "ulpscope: severe (24): end-of-file during read, unit -4, file CONIN$\r\n");
  EXPECT_EQ(severe_diagnostic(severe::read_only_file, 1, "/a/b.rez"),
            "ulpscope: severe (47): write to READONLY file, unit 1, file /a/b.rez\r\n");
}

TEST(Streams, FirstRecordReplacesTheOldContentAndEachRecordIsOneWrite) {
  memory_system system;
  system.files["t.rez"].content = "old old old old old\r\n";
  const int status = run(system, [](run_streams& io) {
    io.open_results_file(field("t.rez"));
    io.results().write_record("one\r\n");
    io.results().write_record("two");
    io.results().write_record(" more\r\n");
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(system.files["t.rez"].content, "one\r\ntwo more\r\n");
  EXPECT_EQ(system.file_writes, (std::vector<std::string>{"one\r\n", "two", " more\r\n"}));
}

TEST(Streams, ReadOnlyFileFailsAtTheFirstRecordAndStaysUnchanged) {
  memory_system system;
  system.files["r.rez"] = {"keep\n", true, 0};
  const int status = run(system, [](run_streams& io) {
    io.open_results_file(field("r.rez"));
    io.results().write_record("x\r\n");
  });
  EXPECT_EQ(status, 47);
  EXPECT_EQ(system.errors, "ulpscope: severe (47): write to READONLY file, unit 1, file /mem/r.rez\r\n");
  EXPECT_EQ(system.files["r.rez"].content, "keep\n");
}

TEST(Streams, RefusedOpensByReason) {
  struct refusal_case {
    open_error reason;
    int status;
    const char* text;
  };
  const refusal_case cases[] = {
      {open_error::access_denied, 9, "permission to access file denied"},
      {open_error::not_found, 29, "file not found"},
      {open_error::no_device, 42, "no such device"},
      {open_error::bad_name, 43, "file name specification error"},
      {open_error::other, 30, "open failure"},
  };
  for (const auto& c : cases) {
    memory_system system;
    system.refusals["f.rez"] = c.reason;
    EXPECT_EQ(run(system, [](run_streams& io) { io.open_results_file(field("f.rez")); }), c.status);
    EXPECT_EQ(system.errors,
              "ulpscope: severe (" + std::to_string(c.status) + "): " + c.text + ", unit 1, file /mem/f.rez\r\n");
  }
}

// The diagnostic names the file by its full path up to 256 characters, by
// the name as given beyond (the memory system's full path is "/mem/" + name).
TEST(Streams, DiagnosticShowsTheFullPathUpTo256Characters) {
  for (const std::size_t path_length : {255u, 256u, 257u}) {
    SCOPED_TRACE(path_length);
    const std::string name = std::string(path_length - 5 - 4, 'b') + ".rez";
    memory_system system;
    system.refusals[name] = open_error::not_found;
    EXPECT_EQ(run(system, [&](run_streams& io) { io.open_results_file(field(name)); }), 29);
    const std::string shown = path_length <= 256 ? "/mem/" + name : name;
    EXPECT_EQ(system.errors, "ulpscope: severe (29): file not found, unit 1, file " + shown + "\r\n");
  }
}

TEST(Streams, NamesRefusedBeforeAnyOpen) {
  const std::string cut = std::string(253, 'a') + ".rez";  // the first 256 end in ".re"
  for (const std::string& name : {cut, std::string("a\0b.rez", 7)}) {
    memory_system system;
    EXPECT_EQ(run(system, [&](run_streams& io) { io.open_results_file(field(name.substr(0, 260))); }), 43);
    EXPECT_TRUE(system.files.empty());
  }
}

// An empty or blank base name gives the field ".rez", which names a file.
TEST(Streams, EmptyBaseNameOpensDotRez) {
  memory_system system;
  const int status = run(system, [](run_streams& io) {
    io.open_results_file(field(".rez"));
    io.results().write_record("one\r\n");
  });
  EXPECT_EQ(status, 0) << system.errors;
  EXPECT_EQ(system.files[".rez"].content, "one\r\n");
}

// The old content goes right after the first record, not later: a write that
// fails just after it leaves that record and nothing of the old file.
TEST(Streams, OldContentIsCutRightAfterTheFirstRecord) {
  memory_system system;
  system.files["c.rez"].content = std::string(100, 'o') + "\r\n";
  system.file_bytes_left = 5;  // exactly the first record
  const int status = run(system, [](run_streams& io) {
    io.open_results_file(field("c.rez"));
    io.results().write_record("one\r\n");
    io.results().write_record("two\r\n");
  });
  EXPECT_EQ(status, 38);
  EXPECT_EQ(system.files["c.rez"].content, "one\r\n");
}

TEST(Streams, FullDiskIs38AndKeepsWhatWasWritten) {
  memory_system system;
  system.file_bytes_left = 8;
  const int status = run(system, [](run_streams& io) {
    io.open_results_file(field("d.rez"));
    io.results().write_record("12345\r\n");
    io.results().write_record("67890\r\n");
  });
  EXPECT_EQ(status, 38);
  EXPECT_EQ(system.errors, "ulpscope: severe (38): error during write, unit 1, file /mem/d.rez\r\n");
  EXPECT_EQ(system.files["d.rez"].content, "12345\r\n");
}

TEST(Streams, ConsoleWriteFailureIs38OnConout) {
  memory_system system;
  system.console_fails = true;
  EXPECT_EQ(run(system, [](run_streams& io) { io.console().write_record("prompt"); }), 38);
  EXPECT_EQ(system.errors, "ulpscope: severe (38): error during write, unit -1, file CONOUT$\r\n");
}

// CON and NUL, in any case, are matched against the part of the name before
// its last dot: "con.x.rez" is a file.
TEST(Streams, ConAndNulDevicesByThePartBeforeTheLastDot) {
  enum class destination { console, null_device, file };
  struct device_case {
    const char* name;
    destination to;
  };
  const device_case cases[] = {
      {"Con.rez", destination::console},     {"con.rez", destination::console}, {"NUL.rez", destination::null_device},
      {"nul.rez", destination::null_device}, {"con.x.rez", destination::file},  {"nul.x.rez", destination::file},
      {"cons.rez", destination::file},
  };
  for (const device_case& c : cases) {
    SCOPED_TRACE(c.name);
    memory_system system;
    const int status = run(system, [&](run_streams& io) {
      io.open_results_file(field(c.name));
      io.results().write_record("a record\r\n");
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(system.errors, "");
    EXPECT_EQ(system.output, c.to == destination::console ? "a record\r\n" : "");
    // The null device and the file take the record by a file write.
    EXPECT_EQ(system.file_writes.size(), c.to == destination::console ? 0u : 1u);
    EXPECT_EQ(system.files.size(), c.to == destination::file ? 1u : 0u);
    if (c.to == destination::file) {
      EXPECT_EQ(system.files[c.name].content, "a record\r\n");
    }
  }
}

// The CSV file of --csv: unit 2 in its diagnostics, opened after the results
// file and before anything is written to either, so that a refusal leaves
// both as they were.
TEST(Streams, RefusedCsvFileEndsTheRunBeforeEitherFileChanges) {
  struct csv_case {
    const char* name;
    std::function<void(memory_system&)> set_up;
    std::string diagnostic;
  };
  const csv_case cases[] = {
      {"refused", [](memory_system& s) { s.refusals["t.csv"] = open_error::access_denied; },
       "ulpscope: severe (9): permission to access file denied, unit 2, file /mem/t.csv\r\n"},
      {"missing folder", [](memory_system& s) { s.refusals["t.csv"] = open_error::not_found; },
       "ulpscope: severe (29): file not found, unit 2, file /mem/t.csv\r\n"},
      {"read only",
       [](memory_system& s) {
         s.files["t.csv"] = {"old csv\n", true, 0};
       },
       "ulpscope: severe (47): write to READONLY file, unit 2, file /mem/t.csv\r\n"},
      {"refused for writing, not for reading",
       [](memory_system& s) {
         s.refusals["t.csv"] = open_error::access_denied;
         s.readable_refusals.insert("t.csv");
       },
       "ulpscope: severe (47): write to READONLY file, unit 2, file /mem/t.csv\r\n"},
  };
  for (const csv_case& c : cases) {
    memory_system system;
    system.files["t.rez"].content = "old results\r\n";
    c.set_up(system);
    const int status = run(system, [](run_streams& io) {
      io.open_results_file(field("t.rez"));
      io.open_csv_file(field("t.csv"));
      io.results().write_record("new\r\n");
    });
    EXPECT_EQ(status, std::stoi(c.diagnostic.substr(c.diagnostic.find('(') + 1))) << c.name;
    EXPECT_EQ(system.errors, c.diagnostic) << c.name;
    EXPECT_EQ(system.files["t.rez"].content, "old results\r\n") << c.name;
    EXPECT_TRUE(system.file_writes.empty()) << c.name;
  }
}

TEST(Streams, CsvFileIsReplacedAndAFailedWriteIsUnit2) {
  memory_system system;
  system.files["t.csv"].content = "an older and longer csv file\n";
  system.file_bytes_left = 6 + 4;
  const int status = run(system, [](run_streams& io) {
    io.open_results_file(field("t.rez"));
    io.open_csv_file(field("t.csv"));
    io.results().write_record("rez\r\n");
    io.csv().write_record("csv\n");
    io.csv().write_record("full\n");
  });
  EXPECT_EQ(status, 38);
  EXPECT_EQ(system.errors, "ulpscope: severe (38): error during write, unit 2, file /mem/t.csv\r\n");
  EXPECT_EQ(system.files["t.rez"].content, "rez\r\n");
  EXPECT_EQ(system.files["t.csv"].content, "csv\n");
}

TEST(Streams, CsvFileFollowsTheDeviceNames) {
  memory_system system;
  run(system, [](run_streams& io) {
    io.open_results_file(field("con.rez"));
    io.open_csv_file(field("con.csv"));
    io.results().write_record("record\r\n");
    io.csv().write_record("row\n");
  });
  EXPECT_EQ(system.output, "record\r\nrow\n");
  EXPECT_TRUE(system.files.empty());

  memory_system discarding;
  run(discarding, [](run_streams& io) {
    io.open_results_file(field("nul.rez"));
    io.open_csv_file(field("nul.csv"));
    io.csv().write_record("row\n");
  });
  EXPECT_TRUE(discarding.files.empty());
  EXPECT_EQ(discarding.output, "");
  EXPECT_EQ(discarding.file_writes, std::vector<std::string>{"row\n"});
}

TEST(Streams, ReadFailuresByStatus) {
  struct read_case {
    const char* input;
    int status;
  };
  const read_case cases[] = {{"", 24}, {"1 2", 24}, {"1 2 abc\n", 59}, {"1 2 1e400\n", 64}, {"1 2 3\n", 0}};
  for (const auto& c : cases) {
    memory_system system;
    system.input = c.input;
    double values[3] = {0, 0, 0};
    EXPECT_EQ(run(system, [&](run_streams& io) { io.read_doubles(values); }), c.status) << c.input;
  }
}

}  // namespace
