// The sector editor's screen: one logical sector of the chosen drive on the hex editors'
// screen, moved through by keys and mouse, edited byte by byte, printed, written back
// after a question. The shared editor loop (hexedit/editor_loop.h) runs it with the
// sector editor's moves, load, print and write.
#pragma once

#include "hexedit/controls.h"

namespace sector_editor {

// Runs the editor from current_sector until the user leaves or a sector cannot be read.
void edit_sectors();

// The move of a control on current_sector (no reading): the arrows step 1, the tracks
// 10, "PgUp"/"PgDn" 100, a step past either end landing exactly on the other end;
// "Home" 0, "End" total_sectors - 1, "&Goto" asks for a sector.
void move_sector(hexedit::Control control);

// The load step: current_sector clamped to 0..total_sectors - 1, its region named, the
// info text "Drive C/Sector #N (Region)" drawn and the sector read. FALSE when it cannot
// be read (the disk error alert has been shown).
bool load_sector();

// "&Print": the sector as it stands on the screen, to the printer.
void print_sector();

}  // namespace sector_editor
