// The sector editor's batch dumps: a counted run of sectors from the START sector, each
// sector as its own buffer dump, to the printer or to a text file. Nothing is written to
// the disk and the editor screen is not drawn.
#pragma once

namespace sector_editor {

// Asks "SECTOR DUMP  How Many?: " (1 to total_sectors - current_sector) and prints that
// many sectors, each a page of its own with its header "Drive C/Sector #N (Region)".
// A refused count ends the run; a sector that cannot be read stops it after the disk
// error alert, the pages printed so far staying.
void print_sector_run();

// Asks for the output file ("Sector Dump") and then the count, and saves that many
// sectors into one new file, each with its header "Drive C/Sector #N  (Region)". A
// cancelled file choice or a refused count ends the run; an unreadable sector stops it,
// the sectors saved so far staying in the file.
void save_sector_run();

}  // namespace sector_editor
