// A look at the machine's dialogs: a menu offers the alert box with each icon, a pop-up
// menu at the mouse and the file selector on the machine's drives; what each gave is
// shown on the screen. Esc, Quit or a click beside the menu end it.
#include <string>

#include "platform/dialogs/dialogs.h"
#include "platform/bios/mouse.h"
#include "platform/machine/program.h"
#include "platform/vga/screen.h"

namespace {

using namespace platform;

constexpr const char* kTitle = "Dialogs demo";

void show_answer(const std::string& text) {
  set_write_mode(WriteMode::kReplace);
  set_first_color(3);
  fill_rectangle(0, 440, 639, 479);
  set_colors(14, 3);
  draw_text(16, 464, text);
}

void alerts() {
  const char* names[] = {"", "exclamation mark", "question mark", "stop"};
  for (int icon = kIconExclamation; icon <= kIconStop; ++icon) {
    const std::string text = std::string(kTitle) + "||The " + names[icon] + " icon.|Left and Right move, Enter takes.";
    const int answer = alert_box(icon, text, 1, "_Next|_Stop");
    show_answer("Alert: " + std::to_string(answer));
    if (answer != 1) return;
  }
}

void demo() {
  set_mouse_pointer(kPointerArrow);
  set_video_mode(kModeGraphics);
  clear_screen(3);
  set_colors(15, 3);
  draw_text(16, 24, "The machine's dialogs: alert box, pop-up menu, file selector");
  for (;;) {
    const int choice = popup_menu("Dialogs|_Alert box|_Pop-up menu|_File selector|_Quit", 0, 0, kPopupScreenCentre);
    if (choice == 1) {
      alerts();
    } else if (choice == 2) {
      const int answer = popup_menu("Output TO|_Screen|_Printer|_Disk", mouse_x(), mouse_y(), kPopupCentredOn);
      show_answer("Pop-up menu: " + std::to_string(answer));
    } else if (choice == 3) {
      show_answer("File selector: \"" + file_selector(std::string(kTitle) + " - Choose a file", "*.*", "") + "\"");
    } else {
      break;
    }
  }
  set_video_mode(kModeText);
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &demo); }
