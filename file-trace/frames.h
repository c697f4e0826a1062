// The frame of the file trace.
#pragma once

#include "toolbox/frame.h"

namespace file_trace::frames {

inline constexpr toolbox::FrameProfile kFileTrace{.title = "File Trace v2.0",
                                                  .line_input = toolbox::kSetEscape,
                                                  .start_drive = toolbox::StartDrive::kDirectoryForm,
                                                  .drive_list = toolbox::DriveList::kList,
                                                  .questions = toolbox::Questions::kBoth,
                                                  .popup_place = toolbox::PopupPlace::kCorner,
                                                  // The cleanup before text mode, so that its alert can be seen.
                                                  .closing = {toolbox::Closing::kStartDrive, toolbox::Closing::kCleanup,
                                                              toolbox::Closing::kTextMode, toolbox::Closing::kEnd}};

}  // namespace file_trace::frames
