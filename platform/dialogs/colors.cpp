// The nine dialog colour pairs and the layer's start.
#include "platform/dialogs/dialogs.h"
#include "kit.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace dialogs {

DialogState& dialog_state() {
  static DialogState state{default_pairs(), {}};
  return state;
}

std::array<ColorPair, 9> default_pairs() {
  return {{{0, 7}, {0, 7}, {1, 4}, {0, 15}, {15, 8}, {1, 15}, {1, 0}, {15, 1}, {14, 4}}};
}

}  // namespace dialogs

namespace {

dialogs::ColorPair& pair_slot(int pair) {
  if (pair < 0 || pair > 8) raise_error(error::kBadFunctionCall);
  return dialogs::dialog_state().pairs[static_cast<size_t>(pair)];
}

}  // namespace

void set_dialog_colors(int pair, int first, int second) { pair_slot(pair) = {first & 15, second & 15}; }
int dialog_first_color(int pair) { return pair_slot(pair).first; }
int dialog_second_color(int pair) { return pair_slot(pair).second; }

void reset_dialog_colors() { dialogs::dialog_state().pairs = dialogs::default_pairs(); }

void start_dialogs(const MachineOptions&) { dialogs::dialog_state() = {dialogs::default_pairs(), {}}; }

}  // namespace platform
