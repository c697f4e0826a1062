// The frame of the memory editor.
#pragma once

#include "toolbox/frame.h"

namespace memory_editor::frames {

inline constexpr toolbox::FrameProfile kMemoryEditor{
    .title = "Memory Editor v2.0",
    .line_input = toolbox::kSetInsert | toolbox::kSetCursor | toolbox::kSetEscape | toolbox::kSetKeys,
    .questions = toolbox::Questions::kBoth,
    .closing = toolbox::frames::kTextOnly};

}  // namespace memory_editor::frames
