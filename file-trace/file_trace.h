// The file-trace program: the user picks a file in the directory browser, the program
// reads the boot sector and the first FAT of the file's drive, walks the file's path to
// its first cluster, follows the cluster chain and shows, prints or saves the sectors.
//
//   void file_trace_main() { toolbox::run_frame(file_trace::frames::kFileTrace, {...}); }
#pragma once

namespace file_trace {

// The program's own start values (before the start drive is taken): the browser
// window's origin and listing, the progress box and the free expanded memory.
void set_trace_start_values();

// The job: the file choice, the trace and its output.
void trace_file_sectors();

// The boot sector, the FAT and the path walk to trace_file_path's first cluster on the
// drive of current_drive_letter; FALSE after a failed read (its alert has been shown).
bool load_fat_and_walk();

// The closing clean-up of the FAT blocks: blocks in expanded memory are released; the
// store file under c:\temp\ is removed by c:\dos\deltree.exe, and by the program itself
// when that tool could not start or left the file; when the tool is missing, the alert
// "can not find deltree.exe|to delete temporary files!" and the file stays.
void clean_up_fat_blocks();

// The program: the frame around the job.
void file_trace_main();

}  // namespace file_trace
