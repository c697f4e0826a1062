// The sector editor's job: choose a drive, read its boot sector, ask for the START sector,
// then edit sectors on the editor screen (output to the screen) or dump a run of them to
// the printer or a file. Every refused step ends the job after its own bell or alert;
// there is no second try.
#pragma once

namespace sector_editor {

// The job of the program frame. On every way out it clears the whole screen.
void run_sector_editor();

// The set-up steps, in the order run_sector_editor takes them; each FALSE ends the job.
// The drive chooser at (20, 20), drive_number and drive_kind, and for a removable drive
// "Insert a disk in Drive X!" (Abort ends, Cont and Esc go on).
bool choose_sector_drive();
// Sector 0 read and decoded; total_sectors and data_start_sector set. FALSE after the
// disk error alert, or the unusable-boot-sector alert for a total_sectors of 0 or past 2^31.
bool read_drive_layout();
// "START sector (between 0 & N): " at the foot of the screen, preset "0"; an accepted
// number becomes current_sector.
bool ask_start_sector();

}  // namespace sector_editor
