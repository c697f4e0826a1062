// The DOS services that programs reach by call rather than by software interrupt: files
// and directories on the machine's drives, numbered channels, directory search, and the
// date and time texts. The DOS layer (platform/dos) serves these and the INT 21h, 25h,
// 26h and 17h functions of the interrupt table on the same drives.
//
// Names are DOS names: an optional drive letter and colon, "\"-separated directories,
// 8.3 file names, matched without regard to case; a name without a drive or without a
// leading "\" is taken from the current drive and its current directory. The device
// "LPT1:" is the printer.
//
// Results: functions that return an int give 0 for success or the DOS error code
// (2 file not found, 3 path not found, 4 too many open files, 5 access denied, 15 invalid
// drive, 16 current directory, 18 no more files, ...). Failures that the programs do not
// handle raise an UnhandledError with the negated DOS error code (the printer: error 57).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/strings.h"

namespace platform {

// --- Drives --------------------------------------------------------------------------
// Current drive, 0 = A:.
int current_drive();
// Makes a drive current (0 = A:); a drive that does not exist leaves it unchanged.
void select_drive(int drive);
// The current directory of a drive (1 = A:, 0 = the current drive), beginning with "\"
// ("\" alone for the root); FALSE when the drive does not exist.
bool get_current_directory(int drive, std::string& directory);
// Free bytes of a drive (1 = A:, 0 = the current drive): sectors per cluster x bytes per
// sector x free clusters as DOS reports them; 0 for a drive that is not valid.
long long free_space(int drive);

// --- Files and directories -------------------------------------------------------------
// TRUE when a normal or read-only file of that name exists (not a directory, a hidden or a
// system file).
bool file_exists(std::string_view name);
int delete_file(std::string_view name);
int rename_file(std::string_view from, std::string_view to);
int make_directory(std::string_view name);
int remove_directory(std::string_view name);

// The host path of a file or directory on a host-directory drive; "" for a name on any
// other drive and for a name that does not exist.
std::string host_path(std::string_view name);

// --- Directory search (find first / find next) -------------------------------------------
struct SearchRecord {
  uint8_t attribute = 0;
  uint16_t time = 0;   // bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
  uint16_t date = 0;   // bits 15-9 years since 1980, 8-5 month, 4-0 day
  uint32_t size = 0;
  std::string name;    // NAME.EXT, upper case
};
// Attribute bits.
inline constexpr uint8_t kReadOnly = 0x01, kHidden = 0x02, kSystem = 0x04, kVolumeLabel = 0x08,
                         kDirectory = 0x10, kArchive = 0x20;
// The first entry that matches the mask ("C:\DOS\*.*") and the attribute mask; a negative
// result (the negated DOS error code) when there is none. find_next continues the search
// of the last find_first.
int find_first(std::string_view mask, int attributes, SearchRecord& entry);
int find_next(SearchRecord& entry);

// --- Channels ----------------------------------------------------------------------------
// Numbered channels (1 to 99) opened with a mode letter: "i" read, "o" write (created or
// emptied), "a" append, "u" update in place (read and write, no truncation). Bytes pass
// unchanged in both directions. A channel that cannot be opened raises the negated DOS
// error code; the printer, error 57 when it is not there or cannot be written. A write
// that finds the disk full is error 61; a channel number outside 1 to 99, one already
// open, or a channel used against its mode is error 5. Written bytes are held back in the
// channel until its buffer fills, the channel is read, sought, measured or closed, or any
// other service reaches a drive; a failed write raises its error then, at the close at
// the latest.
void open_channel(int channel, char mode, std::string_view name);
void close_channel(int channel);
void close_all_channels();
bool channel_open(int channel);
long long channel_length(int channel);
long long channel_position(int channel);
void seek_channel(int channel, long long position);
bool channel_at_end(int channel);
// Reads up to count bytes (fewer at the end of the file).
ByteString read_channel(int channel, long long count);
// Writes the bytes; write_line adds CR LF.
void write_channel(int channel, std::string_view bytes);
void write_line(int channel, std::string_view bytes);
// One entry of a text channel. A carriage return, line feed or comma as its first
// character gives an empty entry (that character is consumed). Otherwise characters are
// collected up to a line feed, or up to a comma when the entry does not start with a
// double quote; in a quoted entry only a comma right after a double quote ends it. The
// ending character is consumed. Then a carriage return at the end is dropped, and for a
// quoted entry the closing double quote (the opening one is never part of the entry).
// At most 255 characters: the 256th is dropped and ends the entry. Reaching the end of
// the file before the entry has ended is error 62.
std::string read_entry(int channel);

// --- Date and time texts -----------------------------------------------------------------
// Today as dd.mm.yyyy, or mm/dd/yyyy after set_date_format_us(TRUE).
std::string date_text();
void set_date_format_us(bool us);
// Now as hh:mm:ss.
std::string time_text();

}  // namespace platform
