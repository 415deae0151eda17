// Every record of the results file, by name. The dialogue decides when each is
// written; this file fixes what each holds and how it is laid out.
//
// The probe records are held: the comparison record written next continues
// their line, so in the file each probe and its comparison form one line.
#pragma once

#include "records/record.h"

namespace ulpscope::report {

using records::record_sink;

enum class probe_name { x1, x2, x3 };

void write_preamble(record_sink& file);
void write_range_record(record_sink& file);
// The separator record, then the column header record.
void write_header_block(record_sink& file);
void write_separator_record(record_sink& file);

// The records of each x but this one: report/x_records.h.
// x1 and x2 only: x3 has no less record, and for x3 nothing is written.
void write_less_record(record_sink& file, probe_name probe, double difference);

}  // namespace ulpscope::report
