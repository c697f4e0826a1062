#include "disk/disk_error.h"

#include <cstdint>
#include <string_view>

#include "platform/dialogs.h"
#include "platform/sound.h"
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

template <size_t N>
std::string_view text_of(const CodeText (&table)[N], uint8_t code) {
  for (const CodeText& entry : table)
    if (entry.code == code) return entry.text;
  return {};
}

}  // namespace

void build_disk_error_text() {
  auto& v = toolbox::vars();
  v.alert_text = std::string(text_of(kBiosStatus, v.register_block.ah()));
  v.alert_text += text_of(kDosError, v.register_block.al());
}

void show_disk_error_alert() {
  const auto& v = toolbox::vars();
  show_disk_stop_alert(v.program_title + "||" + v.alert_text);
}

void show_disk_stop_alert(const std::string& text) {
  auto& v = toolbox::vars();
  platform::bell();
  v.alert_text = text;
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.alert_text, 1, "_Abort");
}

}  // namespace disk
