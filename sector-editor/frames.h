// The frame of the sector editor.
#pragma once

#include "toolbox/frame.h"

namespace sector_editor::frames {

// The title is the text that begins every alert the tests expect, as in "Sector Editor
// v2.0||Insert a disk in Drive A!".
inline constexpr toolbox::FrameProfile kSectorEditor{
    .title = "Sector Editor v2.0",
    .line_input = toolbox::kSetInsert | toolbox::kSetCursor | toolbox::kSetEscape | toolbox::kSetKeys,
    .start_drive = toolbox::StartDrive::kDirectoryForm,
    .drive_list = toolbox::DriveList::kList,
    .date = true,
    .questions = toolbox::Questions::kBoth};

}  // namespace sector_editor::frames
