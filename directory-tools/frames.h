// The frames of the two directory tools.
#pragma once

#include "toolbox/frame.h"

namespace directory_tools::frames {

// Both tools' profiles differ only in title: the same layout, the same line-input flags, the same
// start drive and the same drive list.
inline constexpr toolbox::FrameProfile kDeleteDirectory{
    .title = "Delete Directory",
    .layout = toolbox::Layout::kAllWithCenter,
    .line_input = toolbox::kSetInsert | toolbox::kSetCursor | toolbox::kSetEscape | toolbox::kSetKeys,
    .start_drive = toolbox::StartDrive::kDirectoryForm,
    .drive_list = toolbox::DriveList::kList};
// The input box test starts its machine with this frame.
inline constexpr toolbox::FrameProfile kMakeDirectory{
    .title = "Make Directory",
    .layout = toolbox::Layout::kAllWithCenter,
    .line_input = toolbox::kSetInsert | toolbox::kSetCursor | toolbox::kSetEscape | toolbox::kSetKeys,
    .start_drive = toolbox::StartDrive::kDirectoryForm,
    .drive_list = toolbox::DriveList::kList};

}  // namespace directory_tools::frames
