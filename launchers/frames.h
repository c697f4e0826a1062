// The frames of the three tool launchers.
#pragma once

#include "toolbox/frame.h"

namespace launchers::frames {

// Run ZIP's frame has no layout, asks only the alarm question, and gives kEnd in each of its four
// closing entries.
inline constexpr toolbox::FrameProfile kRunZip{
    .title = "Run ZIP v2.0",
    .layout = toolbox::Layout::kNone,
    .questions = toolbox::Questions::kAlarmOnly,
    .closing = {toolbox::Closing::kEnd, toolbox::Closing::kEnd, toolbox::Closing::kEnd, toolbox::Closing::kEnd}};
// Disk Label uses the full layout with its centre, sets both the insert and cursor flags for line
// input, and keeps the last drive in its list.
inline constexpr toolbox::FrameProfile kDiskLabel{.title = "Disk Label v2.0",
                                                  .layout = toolbox::Layout::kAllWithCenter,
                                                  .line_input = toolbox::kSetInsert | toolbox::kSetCursor,
                                                  .start_drive = toolbox::StartDrive::kDriveFormStartOnly,
                                                  .drive_list = toolbox::DriveList::kListKeepLast};
// Disk Format has the same layout and start drive as Disk Label, takes no line input, and uses the
// toolbox's kDriveThenText closing.
inline constexpr toolbox::FrameProfile kDiskFormat{.title = "Disk Format v2.0",
                                                   .layout = toolbox::Layout::kAllWithCenter,
                                                   .start_drive = toolbox::StartDrive::kDriveFormStartOnly,
                                                   .closing = toolbox::frames::kDriveThenText};

}  // namespace launchers::frames
