// The dialogue: name, results file, then one range after another, each swept
// x by x, until a range end of 0 stops at once or an answer other than Y or y
// closes the file and waits for a key.
//
// The range end is compared with zero under the run modes, so a subnormal end
// stops the run like 0 does.
//
// With --csv the CSV file is opened right after the results file and before
// anything is written to either, so a refused CSV file leaves an older
// results file as it was; its header line follows the preamble.
#include "dialogue/dialogue.h"

#include <array>
#include <cstdint>
#include <optional>

#include "binary64/run_arithmetic.h"
#include "dialogue/progress.h"
#include "dialogue/sweep.h"
#include "records/format.h"
#include "report/csv_rows.h"
#include "report/records.h"
#include "streams/results_name.h"
#include "streams/streams.h"

namespace ulpscope::dialogue {
namespace {

using records::record_sink;
using namespace records::layout_items;

constexpr std::string_view name_prompt = "Input file name (NO extension): ";
constexpr std::string_view range_prompt = " Input xStart, xEnd (0=stop), xStep: ";
constexpr std::string_view another_range_prompt = " Another Range? (Y,y / char):";
constexpr std::string_view results_file_message = "Fisier de rezultate: ";
constexpr std::string_view key_message = "Apasa orice tasta";

constexpr std::array held_prompt{text(), hold()};
constexpr std::array held_prompt_after_break{record_break(), text(), hold()};
constexpr std::array two_texts_after_break{record_break(), text(), text()};
constexpr std::array text_after_break{record_break(), text()};

bool asks_for_another_range(char answer) { return answer == 'Y' || answer == 'y'; }

void run_dialogue(streams::run_streams& io, const run_options& options) {
  record_sink& console = io.console();
  records::write_formatted_record(console, held_prompt, std::array{records::text_item(name_prompt)});
  streams::name_field base_name;
  io.read_text(base_name);
  const streams::name_field results_name = streams::results_file_field(base_name);
  const std::string_view results_name_text{results_name.data(), results_name.size()};
  io.open_results_file(results_name_text);
  std::optional<report::csv_rows> csv;
  if (options.csv) {
    const streams::name_field csv_name = streams::results_file_field(base_name, streams::csv_extension);
    io.open_csv_file({csv_name.data(), csv_name.size()});
    csv.emplace(io.csv());
  }

  streams::results_sink& file = io.results();
  report::write_preamble(file);
  if (csv) csv->write_header();

  std::array<double, 3> range{0.0, 0.0, 0.0};  // xStart, xEnd, xStep
  for (std::int32_t range_number = 1;; ++range_number) {
    records::write_formatted_record(console, held_prompt, std::array{records::text_item(range_prompt)});
    io.read_doubles(range);
    const auto [x_start, x_end, x_step] = range;
    if (binary64::run::equal(x_end, 0.0)) io.immediate_stop();
    report::write_range_record(file);
    if (csv) csv->begin_range(range_number, x_start, x_end, x_step);
    sweep_progress progress(io);
    sweep_range(file, x_start, x_end, x_step, progress.watcher(), csv ? &*csv : nullptr);

    records::write_formatted_record(console, held_prompt_after_break,
                                    std::array{records::text_item(another_range_prompt)});
    std::array<char, 1> answer{};
    io.read_text(answer);
    if (!asks_for_another_range(answer[0])) break;
  }

  report::write_separator_record(file);
  records::write_formatted_record(console, two_texts_after_break,
                                  std::array{records::text_item(results_file_message),
                                             records::text_item(streams::without_trailing_blanks(results_name_text))});
  records::write_formatted_record(console, text_after_break, std::array{records::text_item(key_message)});
  io.wait_for_key();
}

}  // namespace

int run(platform::system system, const run_options& options) {
  streams::run_streams io(system);
  try {
    run_dialogue(io, options);
    io.normal_end();
    return 0;
  } catch (const streams::process_end& end) {
    return end.status;
  }
}

}  // namespace ulpscope::dialogue
