#include "file-trace/file_trace.h"

#include "disk/progress.h"
#include "file-trace/state.h"
#include "platform/memory.h"

namespace file_trace {

void set_trace_start_values() {
  disk::set_progress_start_values();
  vars().free_ems_bytes = static_cast<double>(platform::free_ems_pages()) * kFatBlockSize;
}

}  // namespace file_trace
