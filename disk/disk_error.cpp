/*
 * Turns the codes of a failed disk operation into alert text and shows it in a stop alert.
 * build_disk_error_text reads AH and AL from the shared register_block. build_file_error_text
 * reads a negated DOS error number, and both look codes up in small tables by exact value. Each
 * writes its result into the shared alert_text. show_disk_error_alert reads alert_text, so a build
 * call must come first. It puts program_title and an empty line in front and hands the text to
 * show_disk_stop_alert, which rings the bell and stores the pressed button in dialog_choice.
 */
#include "disk/disk_error.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dialogs/dialogs.h"
#include "platform/runtime/errors.h"
#include "platform/bios/sound.h"
#include "toolbox/state.h"

namespace disk {
namespace {

struct CodeText {
  uint8_t code;
  std::string_view text;
};

// The BIOS disk status in AH, matched by exact value.
constexpr CodeText kBiosStatus[] = {
    {0x01, "Bad command!"},           {0x02, "Bad address mark!"},
    {0x03, "Write-protect fault!"},   {0x04, "Requested sector not found!"},
    {0x08, "DMA failure!"},           {0x10, "Data error (bad CRC)!"},
    {0x20, "Controller failure!"},    {0x40, "Seek operation failed!"},
    {0x80, "Attachment failed to respond!"},
};

// The DOS critical-error code in AL; each text starts a new line of the alert.
constexpr CodeText kDosError[] = {
    {0x00, "|Write-protect error!"},  {0x01, "|Unknown unit!"},
    {0x02, "|Drive not ready!"},      {0x03, "|Unknown command!"},
    {0x04, "|Data error (bad CRC)!"}, {0x05, "|Bad request structure length!"},
    {0x06, "|Seek error!"},           {0x07, "|Unknown media type!"},
    {0x08, "|Sector not found!"},     {0x09, "|Printer out of paper!"},
    {0x0A, "|Write fault!"},          {0x0B, "|Read fault!"},
    {0x0C, "|General fault!"},
};

// Linear scan that returns the first entry with an equal code. An absent code gives an empty view,
// so it adds no text to the message. The views point at string literals and stay valid.
template <size_t N>
std::string_view text_of(const CodeText (&table)[N], uint8_t code) {
  for (const CodeText& entry : table)
    if (entry.code == code) return entry.text;
  return {};
}

}  // namespace

void build_disk_error_text() {
  auto& v = toolbox::vars();
  // Assigning here drops whatever alert_text held before. The AL text carries its own leading "|",
  // so the second line exists only for a known AL: AH 0x80 with AL 0x02 gives "Attachment failed
  // to respond!|Drive not ready!".
  v.alert_text = std::string(text_of(kBiosStatus, v.register_block.ah()));
  v.alert_text += text_of(kDosError, v.register_block.al());
}

void build_file_error_text(int error_number) {
  constexpr int kFirstCritical = 19, kLastCritical = 31;
  auto& v = toolbox::vars();
  const int code = -error_number;
  // DOS codes 19 to 31 are the critical errors 0 to 12 in AL order. For example, -21 gives code 21
  // and index 2, which is "Drive not ready!".
  if (code >= kFirstCritical && code <= kLastCritical) {
    // Every index from 0 to 12 is in kDosError, so the view is never empty here. substr(1) drops
    // the "|" because this text is the whole message.
    v.alert_text = std::string(text_of(kDosError, static_cast<uint8_t>(code - kFirstCritical)).substr(1));
    return;
  }
  switch (error_number) {
    case -2: v.alert_text = "File not found!"; break;
    case -3: v.alert_text = "Path not found!"; break;
    case -4: v.alert_text = "Too many open files!"; break;
    case -5: v.alert_text = "Access denied!"; break;
    // The platform's disk-full value is matched through its named constant rather than as a
    // negated DOS code.
    case platform::error::kDiskFull: v.alert_text = "Disk full!"; break;
    // Any other number is shown as it is: -18 gives "Error -18!".
    default: v.alert_text = "Error " + std::to_string(error_number) + "!"; break;
  }
}

void show_disk_error_alert() {
  const auto& v = toolbox::vars();
  // A "|" starts a new alert line, so "||" leaves an empty line between the title and the message.
  show_disk_stop_alert(v.program_title + "||" + v.alert_text);
}

void show_disk_stop_alert(const std::string& text) {
  auto& v = toolbox::vars();
  platform::bell();
  v.alert_text = text;
  // alert_text is set before the box is shown, so it still holds the shown text afterwards. The
  // button is the default choice 1.
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.alert_text, 1, "_Abort");
}

}  // namespace disk
