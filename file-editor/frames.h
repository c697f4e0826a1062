// The frame of the file editor.
#pragma once

#include "toolbox/frame.h"

namespace file_editor::frames {

// The file editor's frame: line input with insert, cursor, escape and keys set; it starts in the
// directory form, with the drive list and the date.
inline constexpr toolbox::FrameProfile kFileEditor{
    .title = "File Editor v2.0",
    .line_input = toolbox::kSetInsert | toolbox::kSetCursor | toolbox::kSetEscape | toolbox::kSetKeys,
    .start_drive = toolbox::StartDrive::kDirectoryForm,
    .drive_list = toolbox::DriveList::kList,
    .date = true,
    .questions = toolbox::Questions::kBoth};

}  // namespace file_editor::frames
