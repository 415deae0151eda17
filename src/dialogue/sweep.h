// The sweep of a range: for each x the header block when the ulp changes, the
// x record and the probe records with their comparisons, and with --csv the
// x's row of the CSV file after them.
//
// Requires: the run modes are on; the results depend on them.
#pragma once

#include <cstdint>

#include "records/field_memo.h"
#include "records/record.h"
#include "report/csv_rows.h"
#include "streams/results_sink.h"

namespace ulpscope::dialogue {

// Told how far a sweep has come, every `x_between_looks` x: often enough for
// a status line, rarely enough to cost nothing per x.
class sweep_watcher {
 public:
  static constexpr std::int32_t x_between_looks = 4096;
  virtual void swept(std::int32_t done, std::int32_t count) = 0;

 protected:
  ~sweep_watcher() = default;
};

// Sweeps x from x_start by x_step, trunc(((x_end + x_step) - x_start) / x_step) times.
// With `csv`, each x's row follows its records; the caller has begun the range there.
// The results file's own type takes every record by a direct call; any other
// destination, through the record_sink interface.
void sweep_range(records::record_sink& file, double x_start, double x_end, double x_step,
                 sweep_watcher* watcher = nullptr, report::csv_rows* csv = nullptr);
void sweep_range(streams::results_sink& file, double x_start, double x_end, double x_step,
                 sweep_watcher* watcher = nullptr, report::csv_rows* csv = nullptr);

// The records of one x, then its CSV row when `csv` is given; returns its
// ulp, the previous ulp of the next x. The number fields are rendered
// through `memo`, which the records of the x before it may have filled.
double write_x_records(records::record_sink& file, double x, double previous_ulp, records::field_memo& memo,
                       report::csv_rows* csv = nullptr);
double write_x_records(streams::results_sink& file, double x, double previous_ulp, records::field_memo& memo,
                       report::csv_rows* csv = nullptr);

}  // namespace ulpscope::dialogue
