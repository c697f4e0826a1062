// The sector wipe: a range of logical sectors overwritten with the fill byte F6h (Clear)
// or 00h (Zero).
#pragma once

namespace sector_tools {

// The job: drive, boot sector, range, the Clear/Zero/Abort question and the writes. A
// boot sector whose sector size or sector count is unusable is refused before the range
// is asked.
void wipe_sectors();

}  // namespace sector_tools
