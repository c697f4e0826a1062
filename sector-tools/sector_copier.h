// The sector copier: a range of logical sectors read into one large memory block, then
// written to a range of the same length on the same or another drive (or another disk in
// the same drive, changed between the two phases).
#pragma once

namespace sector_tools {

// Takes the largest free memory block as copy_buffer (free_block_size its size).
void take_copy_buffer();
// Gives copy_buffer back.
void release_copy_buffer();

// The job: source drive and range, destination drive and first sector, the insert-disk
// questions, the read phase and the write phase. A read that fails ends the job before
// anything is written.
void copy_sectors();

}  // namespace sector_tools
