#include "drive-reports/cluster_converter.h"

#include <algorithm>
#include <limits>
#include <string>

#include "disk/boot_sector.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "drive-reports/report_parts.h"
#include "drive-reports/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/vga/screen.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drive_panel.h"
#include "toolbox/line_input.h"
#include "toolbox/number_check.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace drive_reports {
namespace {

constexpr char kArrow = 26, kDoubleArrow = 29;
constexpr int32_t kClusterField = 8, kSectorField = 7;

// The boot sector of the chosen drive read and decoded; FALSE after the alert that ended it.
bool read_layout() {
  auto& d = disk::vars();
  auto& r = vars();
  d.current_sector = 0;
  disk::read_sectors_512(toolbox::drive_number_of(toolbox::vars().current_drive_letter), 1);
  if (!d.read_ok) return false;
  disk::read_boot_parameters_strict();
  if (!d.read_ok || !disk::cluster_size_usable() || !disk::sector_count_usable()) return false;
  r.data_start_sector = d.root_start_sector + d.root_entries / 16;
  if (!disk::data_area_usable(r.data_start_sector)) return false;
  // The last cluster that lies whole on the disk: the data area holds (total - data start)
  // \ sectors per cluster clusters, numbered from 2. A cluster number is a signed 32-bit
  // number too.
  const int64_t whole_clusters = (int64_t{d.total_sectors} - r.data_start_sector) / d.sectors_per_cluster;
  r.max_cluster = static_cast<int32_t>(std::min<int64_t>(whole_clusters + 1, std::numeric_limits<int32_t>::max()));
  return true;
}

// The last sector of the last cluster accepted: the sectors behind it (a partial cluster
// at the end of the disk) lie in no cluster.
int32_t last_cluster_sector() {
  const auto& r = vars();
  return static_cast<int32_t>(int64_t{r.max_cluster - 1} * disk::vars().sectors_per_cluster + r.data_start_sector - 1);
}

// The number typed after the prompt, checked from low to high; FALSE when refused.
bool ask_number(const std::string& prompt, int32_t low, int32_t high, std::string& answer) {
  auto& t = toolbox::vars();
  t.input_prompt = prompt;
  t.input_max_length = static_cast<int32_t>(std::to_string(high).size());
  answer = toolbox::input_line();
  platform::clear_screen(t.color_background);
  return toolbox::check_number(answer, low, high);
}

// The result: the typed number right-aligned in its field, an arrow and the result.
void show_result(const std::string& direction, const std::string& answer, int32_t field, int64_t result) {
  auto& t = toolbox::vars();
  const size_t blanks = static_cast<size_t>(std::max<int32_t>(field - static_cast<int32_t>(answer.size()), 0));
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "|| " + direction + "|" + std::string(blanks, ' ') + answer + " " + kArrow + " " +
                 std::to_string(result);
  t.dialog_choice = platform::alert_box(platform::kIconExclamation, t.alert_text, 1, "_OK!");
}

void cluster_to_sector() {
  const auto& r = vars();
  std::string answer;
  if (!ask_number("Enter Cluster number (2-" + std::to_string(r.max_cluster) + "): ", 2, r.max_cluster, answer))
    return;
  const int64_t sector =
      (int64_t{toolbox::vars().accepted_number} - 2) * disk::vars().sectors_per_cluster + r.data_start_sector;
  show_result(std::string("Cluster ") + kArrow + " Sector", answer, kClusterField, sector);
}

void sector_to_cluster() {
  const auto& r = vars();
  const int32_t last = last_cluster_sector();
  std::string answer;
  if (!ask_number("Enter Sector number (" + std::to_string(r.data_start_sector) + "-" + std::to_string(last) + "): ",
                  r.data_start_sector, last, answer))
    return;
  const int64_t cluster =
      (int64_t{toolbox::vars().accepted_number} - r.data_start_sector) / disk::vars().sectors_per_cluster + 2;
  show_result(std::string("Sector ") + kArrow + " Cluster", answer, kSectorField, cluster);
}

}  // namespace

void convert_cluster_sector() {
  auto& t = toolbox::vars();
  toolbox::sound_alarm();
  toolbox::choose_drive(&toolbox::draw_drive_panel_cluster_sector);
  if (t.current_drive_letter == 0) return;
  if (toolbox::get_drive_kind_by_letter() == "removeable" && !ask_insert_disk(t.current_drive_letter)) return;
  if (!read_layout()) return;
  platform::clear_screen(t.color_background);
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||Cluster " + kDoubleArrow + " Sector|Input ...";
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ClusterSector::kButtons);
  const int32_t choice = t.dialog_choice;
  prepare_converter_prompt(" - Cluster/Sector");
  t.input_text.clear();
  t.input_mode = toolbox::InputMode::kDecimalDigits;
  if (choice == toolbox::ClusterSector::kCluster) cluster_to_sector();
  else sector_to_cluster();
}

}  // namespace drive_reports
