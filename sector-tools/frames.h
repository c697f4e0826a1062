// The frames of the three sector tools.
#pragma once

#include "toolbox/frame.h"

namespace sector_tools::frames {

// Of the three tools, only Sector Dump sets kSetEscape in its line input and asks both questions.
// It is also the only one to place popups in the corner and set cancelled_output_to_ends.
inline constexpr toolbox::FrameProfile kSectorDump{.title = "Sector Dump v2.0",
                                                   .line_input = toolbox::kSetCursor | toolbox::kSetEscape,
                                                   .start_drive = toolbox::StartDrive::kDriveForm,
                                                   .drive_list = toolbox::DriveList::kList,
                                                   .drive_panel_at_20 = true,
                                                   .questions = toolbox::Questions::kBoth,
                                                   .popup_place = toolbox::PopupPlace::kCorner,
                                                   .cancelled_output_to_ends = true};
// Only the copier lists its closing steps: cleanup, text mode, start drive, end, in this order.
// The cleanup step lets release_copy_buffer run.
inline constexpr toolbox::FrameProfile kSectorCopier{
    .title = "Sector Copier v2.0",
    .line_input = toolbox::kSetCursor,
    .start_drive = toolbox::StartDrive::kDriveForm,
    .drive_list = toolbox::DriveList::kList,
    .drive_panel_at_20 = true,
    .closing = {toolbox::Closing::kCleanup, toolbox::Closing::kTextMode, toolbox::Closing::kStartDrive,
                toolbox::Closing::kEnd}};
// The wipe keeps only the settings all three share: cursor line input, the drive form at start,
// the drive list and the panel at 20.
inline constexpr toolbox::FrameProfile kSectorWipe{.title = "Sector Wipe v2.0",
                                                   .line_input = toolbox::kSetCursor,
                                                   .start_drive = toolbox::StartDrive::kDriveForm,
                                                   .drive_list = toolbox::DriveList::kList,
                                                   .drive_panel_at_20 = true};

}  // namespace sector_tools::frames
