// Numbered channels on files and the printer, and the entry reader of text channels.
// Written bytes gather in the channel and reach the file when the buffer is full, when the
// channel is read, sought, measured or closed, and before any other service reaches a
// drive through which they could be seen; a failed write raises its error then.
#include <cstdio>

#include "state.h"
#include "platform/machine/closing.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/strings.h"

namespace platform {
namespace dos {
namespace {

// LPT1 as a host file that everything printed is appended to.
class PrinterFile : public OpenFile {
 public:
  explicit PrinterFile(std::FILE* file) : file_(file) {}
  ~PrinterFile() override { close(); }
  int read(uint8_t*, size_t, size_t& done) override {
    done = 0;
    return code::kAccessDenied;
  }
  int write(const uint8_t* data, size_t count, size_t& done) override {
    done = std::fwrite(data, 1, count, file_);
    written_ += done;
    return done == count && std::fflush(file_) == 0 ? 0 : code::kWriteFault;
  }
  void seek(uint64_t) override {}
  uint64_t position() const override { return written_; }
  uint64_t length() const override { return written_; }
  int close() override {
    if (!file_) return 0;
    const int r = std::fclose(file_);
    file_ = nullptr;
    return r == 0 ? 0 : code::kWriteFault;
  }

 private:
  std::FILE* file_;
  uint64_t written_ = 0;
};

constexpr size_t kChannelBuffer = 32768;

// A failure of a channel: error 57 on the printer, else the negated DOS code.
[[noreturn]] void channel_failed(const Channel& channel, int dos_code) {
  raise_error(channel.printer ? error::kPrinter : -dos_code);
}

// The bytes the channel holds back, written: 0, or the number of the error that their
// write raises (error 57 on the printer, 61 when the disk was found full, else the
// negated DOS code). They are gone from the channel either way.
int write_pending(Channel& channel) {
  if (channel.pending.empty()) return 0;
  const size_t size = channel.pending.size();
  size_t done = 0;
  const int e = channel.file->write(reinterpret_cast<const uint8_t*>(channel.pending.data()), size, done);
  channel.pending.clear();
  if (!e && done == size) return 0;
  if (channel.printer) return error::kPrinter;
  return e ? -e : error::kDiskFull;
}

void flush(Channel& channel) {
  if (const int number = write_pending(channel)) raise_error(number);
}

Channel& open_channel_of(int channel) {
  between_disk_calls();
  const auto it = state().channels.find(channel);
  if (it == state().channels.end()) raise_error(error::kBadFunctionCall);
  return it->second;
}

// The channel with everything written to it in its file.
Channel& flushed(int channel) {
  flush_channel_writes();
  return open_channel_of(channel);
}

Channel& readable(int channel) {
  Channel& c = flushed(channel);
  if (c.mode != 'i' && c.mode != 'u') raise_error(error::kBadFunctionCall);
  return c;
}

Channel& writable(int channel) {
  Channel& c = open_channel_of(channel);
  if (c.mode == 'i') raise_error(error::kBadFunctionCall);
  return c;
}

OpenMode open_mode(char mode) {
  switch (mode) {
    case 'i': return OpenMode::kRead;
    case 'o': return OpenMode::kCreate;
    case 'a': return OpenMode::kAppend;
    case 'u': return OpenMode::kUpdate;
  }
  raise_error(error::kBadFunctionCall);
}

// One byte of a channel; FALSE at the end of the file.
bool read_byte(Channel& channel, char& byte) {
  size_t done = 0;
  uint8_t b = 0;
  if (const int e = channel.file->read(&b, 1, done)) channel_failed(channel, e);
  byte = static_cast<char>(b);
  return done == 1;
}

}  // namespace

void close_channels() {
  for (auto& [number, channel] : state().channels) {
    write_pending(channel);
    channel.file->close();
  }
  state().channels.clear();
}

void flush_channel_writes() {
  for (auto& [number, channel] : state().channels) flush(channel);
}

namespace {

// Whether what a channel holds back could be seen through a drive. Everything on the
// host can be reached through a host folder, so only a drive with an image of its own
// leaves out the channels on other files (a file on the image, or the image itself, is
// known by the image file's identity); the printer is always written out.
bool seen_through(const Channel& channel, int drive) {
  if (channel.printer) return true;
  const Drive* target = drive >= 0 && drive < 26 ? state().drives[drive].get() : nullptr;
  const HostImage* image = target ? target->image_file() : nullptr;
  const FileIdentity file = channel.file->identity();
  return !image || file.kind == FileIdentity::Kind::kNone || image->is(file.device, file.inode);
}

}  // namespace

void flush_channel_writes_for(int drive) {
  for (auto& [number, channel] : state().channels)
    if (seen_through(channel, drive)) flush(channel);
}

// Appends bytes to the channel's buffer, and the buffer to the file once it is full.
void hold_back(Channel& channel, std::string_view bytes, std::string_view line_end = {}) {
  if (channel.pending.capacity() < kChannelBuffer) channel.pending.reserve(kChannelBuffer);
  channel.pending.append(bytes);
  channel.pending.append(line_end);
  if (channel.pending.size() >= kChannelBuffer) flush(channel);
}

}  // namespace dos

using namespace dos;

void open_channel(int channel, char mode, std::string_view name) {
  mode = static_cast<char>(std::tolower(static_cast<unsigned char>(mode)));
  if (channel < 1 || channel > 99 || state().channels.count(channel)) raise_error(error::kBadFunctionCall);
  const OpenMode how = open_mode(mode);
  if (how != OpenMode::kRead) check_write_after_close();
  Channel opened;
  opened.mode = mode;
  if (is_printer_name(name)) {
    if (how != OpenMode::kCreate && how != OpenMode::kAppend) raise_error(error::kBadFunctionCall);
    std::FILE* file = state().printer.empty() ? nullptr : std::fopen(state().printer.c_str(), "ab");
    if (!file) raise_error(error::kPrinter);
    opened.printer = true;
    opened.file = std::make_unique<PrinterFile>(file);
  } else {
    DosName parsed;
    int e = name.find_first_of("*?") != std::string_view::npos ? code::kFileNotFound : parse_name(name, parsed);
    if (!e) e = drive_at(parsed.drive)->open(parsed.path, how, opened.file);
    if (e) raise_error(-e);
  }
  state().channels[channel] = std::move(opened);
}

void close_channel(int channel) {
  const auto it = state().channels.find(channel);
  if (it == state().channels.end()) return;
  Channel closing = std::move(it->second);
  state().channels.erase(it);
  const int number = write_pending(closing);
  closing.file->close();
  if (number) raise_error(number);
}

void close_all_channels() {
  while (!state().channels.empty()) close_channel(state().channels.begin()->first);
}

bool channel_open(int channel) { return state().channels.count(channel) != 0; }

long long channel_length(int channel) { return static_cast<long long>(flushed(channel).file->length()); }

long long channel_position(int channel) { return static_cast<long long>(flushed(channel).file->position()); }

void seek_channel(int channel, long long position) {
  Channel& c = flushed(channel);
  if (position < 0) raise_error(error::kBadFunctionCall);
  c.file->seek(static_cast<uint64_t>(position));
}

bool channel_at_end(int channel) {
  const Channel& c = flushed(channel);
  return c.file->position() >= c.file->length();
}

ByteString read_channel(int channel, long long count) {
  Channel& c = readable(channel);
  if (count < 0) raise_error(error::kBadFunctionCall);
  const uint64_t length = c.file->length(), position = c.file->position();
  const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(count), position < length ? length - position : 0);
  check_string_length(wanted);
  ByteString bytes(wanted, '\0');
  size_t done = 0;
  if (const int e = c.file->read(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), done)) channel_failed(c, e);
  bytes.resize(done);
  return bytes;
}

void write_channel(int channel, std::string_view bytes) { hold_back(writable(channel), bytes); }

void write_line(int channel, std::string_view bytes) { hold_back(writable(channel), bytes, "\r\n"); }

std::string read_entry(int channel) {
  constexpr size_t kLongest = 255;
  Channel& c = readable(channel);
  char byte = 0;
  if (!read_byte(c, byte)) raise_error(error::kEndOfFile);
  if (byte == '\r' || byte == '\n' || byte == ',') return {};
  const bool quoted = byte == '"';
  std::string entry = quoted ? std::string() : std::string(1, byte);
  for (;;) {
    if (!read_byte(c, byte)) raise_error(error::kEndOfFile);
    if (byte == '\n') break;
    if (byte == ',' && !quoted) break;
    if (byte == ',' && !entry.empty() && entry.back() == '"') break;
    if (entry.size() == kLongest) break;  // the 256th character is dropped
    entry += byte;
  }
  if (!entry.empty() && entry.back() == '\r') entry.pop_back();
  if (quoted && !entry.empty() && entry.back() == '"') entry.pop_back();
  return entry;
}

}  // namespace platform
