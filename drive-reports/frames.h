// The frames of the four drive reports.
#pragma once

#include "toolbox/frame.h"

namespace drive_reports::frames {

// Designated initializers must follow FrameProfile's declaration order, so each profile lists its
// fields in that order. Fields left out take the struct's default member values.
inline constexpr toolbox::FrameProfile kDriveInfo{.title = "Drive Info v2.0",
                                                  .line_input = toolbox::kSetEscape,
                                                  .start_drive = toolbox::StartDrive::kDriveForm,
                                                  .drive_list = toolbox::DriveList::kList,
                                                  .drive_panel_at_20 = true,
                                                  .questions = toolbox::Questions::kOutputTo,
                                                  .popup_place = toolbox::PopupPlace::kCorner,
                                                  .question_alarm = false};
// line_input ORs two flags, so this profile takes both the cursor and the escape flag, where
// kDriveInfo and kHexDecConverter take one each.
inline constexpr toolbox::FrameProfile kClusterConverter{.title = "Tarnwel Converter",
                                                         .line_input = toolbox::kSetCursor | toolbox::kSetEscape,
                                                         .start_drive = toolbox::StartDrive::kDriveForm,
                                                         .drive_list = toolbox::DriveList::kList,
                                                         .drive_panel_at_20 = true};
// It names no start drive or drive list, and hexdec_converter_main gives it only a job. With
// closing set to kTextOnly, the converter's tests expect a final shot 400 lines high, where
// free-space ends at 480.
inline constexpr toolbox::FrameProfile kHexDecConverter{.title = "Hex/Dec Converter v2.0",
                                                        .layout = toolbox::Layout::kAllButBoxSize,
                                                        .line_input = toolbox::kSetCursor,
                                                        .closing = toolbox::frames::kTextOnly};
// Free-space sets its own colours in its start values and ends in graphics mode.
inline constexpr toolbox::FrameProfile kFreeSpace{
    .title = "Free Space",
    .layout = toolbox::Layout::kNone,
    .standard_colors = false,
    .dialog_colors = false,
    .start_drive = toolbox::StartDrive::kDriveFormStartOnly,
    .drive_list = toolbox::DriveList::kList,
    .closing = {toolbox::Closing::kClearScreen, toolbox::Closing::kStartDrive, toolbox::Closing::kEnd,
                toolbox::Closing::kEnd}};

}  // namespace drive_reports::frames
