// The path walk: the first cluster of the traced file, found by reading the disk's
// directories without DOS. The root directory is searched first, then each directory of
// the path along its cluster chain (through the FAT that load_fat loaded), and the file's
// name in the last one.
//
// A name matches a 32-byte directory entry whose first 11 bytes are the name in entry
// form and which is not a volume label (nor a long-name piece). Reads move at most 63
// sectors of 512 bytes each, so a root directory of more than 1008 entries and a cluster
// of 64 sectors are read in pieces; the lookup stops at the first piece that holds the
// name. A directory chain that loops or leaves the FAT ends the lookup there.
#pragma once

namespace file_trace {

// directory_name ("AUTOEXEC.BAT", "A.B", "DOS") in place to its 11-byte entry form: the
// name blank-padded to 8 characters, then the extension blank-padded to 3 ("AUTOEXECBAT",
// "A       B  ", "DOS        "). A name whose first byte is E5h gets 05h there, as its
// directory entry holds it.
void to_directory_name();

// Walks trace_file_path ("C:\DIR\SUB\FILE.TXT", any case) on the drive of
// current_drive_letter, whose boot parameters and FAT are loaded. Sets root_sectors,
// data_start_sector, start_cluster and first_sector. A failed read leaves read_ok FALSE
// (the disk error alert has been shown). A directory of the path that cannot be found
// is the unhandled error -3, the file -2.
void find_start_cluster();

}  // namespace file_trace
