// What the program may still do once a dialog has handed the window's close on to it.
//
// A dialog that is open when the close comes (the close button, or Alt+F4) either takes
// it as its way out (the pop-up menu and the file selector, as with Esc) or keeps it until
// it is answered (an alert, a text field); either way it hands the close on when it has
// closed (hand_on_close). The answer to that dialog is honoured for that dialog alone,
// and the program then ends through its own normal end, however it goes on:
// - every keyboard read gives Alt+F4, whatever keys wait, so that every loop that waits
//   for input ends;
// - a new dialog (alert, pop-up menu, file selector, text field) or a tool ends the job;
// - so does a write (a file created, emptied, opened for writing, deleted or renamed, a
//   directory made or removed, the printer opened, an absolute sector write), unless the
//   dialog was an alert: its button may still do what it offered (write the sector, wipe
//   the range it named, move the file aside).
// The job is the program's one job inside its frame (run_job); ending it ends no more
// than that, and the program's closing steps run as always. There, after the job, a
// dialog answers at once as Esc would, drawing nothing, a tool is refused as one that
// could not start, and writes go ahead (a program removes its temporary files).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/runtime/errors.h"

namespace platform {

// How the dialog that handed the close on was answered.
enum class CloseAnswer : uint8_t {
  kNoAction,  // a text field's text, or a pop-up menu or file selector closed as with Esc
  kButton,    // an alert's answer (a button, or Esc): what it chose may still be done
};

// Called by a dialog that took or kept the close, once it has closed: the keyboard gives
// Alt+F4 from now on (keyboard.h), and the program is closing. The first answer counts,
// and is recorded ("close-handed-on", "button" or "no action"); what the program then
// stops is recorded too: "close-ends-job" with "dialog", "tool" or "write", or after the
// job "close-refuses" with "dialog" or "tool".
void hand_on_close(CloseAnswer answer);

// TRUE once a dialog has handed the close on.
bool closing();

// Asked by a dialog (alert, pop-up menu, file selector, text field) before it draws
// anything, and before a tool is started. FALSE: it goes ahead. While the program is
// closing the job ends here (JobClosed); after the job it gives TRUE, and the dialog
// answers as Esc would, the tool as one that could not start.
enum class Started : uint8_t { kDialog, kTool };
bool refused_after_close(Started what);

// Asked before every write to a disk or the printer: ends the job (JobClosed) while the
// program is closing after a close that no alert's button answered; otherwise returns
// and the write goes ahead.
void check_write_after_close();

// How a job that a handed-on close ended leaves: caught by run_job; a program without a
// frame ends as with end_program(0).
struct JobClosed : ProgramEnd {
  JobClosed() : ProgramEnd{0} {}
};

// Runs the program's job; a handed-on close that ends it returns from here. Once this
// returns, however the job ended, the program is in its closing steps.
void run_job(const std::function<void()>& job);

}  // namespace platform
