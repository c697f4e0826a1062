// The disk-label program: gives a drive a new volume label by starting the label tool
// with the drive letter and the label typed on the graphics screen.
#pragma once

namespace launchers {

// The program's entry: the frame around label_disk; exit code 0.
void disk_label_main();

// The drive panel, the insert-disk question for a removable drive, the label field, then
// the label tool on the text screen with the command tail drive letter + ":" + label.
void label_disk();

}  // namespace launchers
