// The sector editor's one sector buffer.
//
// The disk toolbox moves sectors through its sector_buffer; the hex editor core shows and
// edits its edit_buffer. In this program the two are one buffer, kept in step here and
// nowhere else: a read copies the sector it brought into edit_buffer, a write sends
// edit_buffer as it stands. The sector is always hexedit's current_sector of the drive
// drive_number (1 = A:).
#pragma once

namespace sector_editor {

// Reads current_sector into edit_buffer (512 bytes). FALSE when the read failed: the disk
// error alert has been shown and edit_buffer is as it was.
bool read_current_sector();

// Writes edit_buffer to current_sector, without asking. FALSE when the write failed: the
// disk error alert (with "_Abort") has been shown.
bool write_current_sector();

}  // namespace sector_editor
