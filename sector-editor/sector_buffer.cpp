/*
 * Copies hexedit's current_sector into the disk layer's current_sector before each transfer. Moves
 * the sector between disk's sector_buffer and hexedit's edit_buffer: after a good read on one
 * side, before a write on the other.
 */
#include "sector-editor/sector_buffer.h"

#include "disk/sector_access.h"
#include "disk/state.h"
#include "hexedit/state.h"
#include "toolbox/state.h"

namespace sector_editor {

bool read_current_sector() {
  auto& d = disk::vars();
  d.current_sector = hexedit::vars().current_sector;
  disk::read_sector();
  if (d.read_ok) hexedit::vars().edit_buffer = d.sector_buffer;
  return d.read_ok;
}

bool write_current_sector() {
  auto& d = disk::vars();
  d.current_sector = hexedit::vars().current_sector;
  d.sector_buffer = hexedit::vars().edit_buffer;
  disk::write_sectors(toolbox::vars().drive_number, 1);
  // The write's outcome is reported through read_ok, the same flag the read sets.
  return d.read_ok;
}

}  // namespace sector_editor
