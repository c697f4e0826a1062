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
// Drives are numbered 1 = A:, 2 = B:, ... 26 = Z:; where a service takes a drive number,
// 0 is the current drive. (In the registers, INT 21h functions 0Eh and 19h keep DOS's
// numbering from 0 = A:.)
//
// Results, one convention: a service whose failure the caller handles returns an int, 0
// for success or the DOS error code (dos::code below), never negated. file_exists,
// same_file, is_image_of_drive, channel_open and channel_at_end are questions and answer
// TRUE or FALSE; current_drive, free_space and host_path give a value, with the stand-in
// each one names for a drive or a name that is not there. The channel services leave
// their failures to the program: they raise an UnhandledError (platform/runtime/errors.h),
// with the negated DOS error code when a file cannot be opened, else with the error number
// each service names; code under an error trap catches it, anywhere else it ends the
// program.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/strings.h"

namespace platform {

// DOS error codes that the services give.
namespace dos::code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;  // removing the current directory
inline constexpr int kNotSameDevice = 17;     // renaming across drives
inline constexpr int kNoMoreFiles = 18;       // a search has found all there is
inline constexpr int kWriteProtected = 19;
inline constexpr int kNotReady = 21;          // a drive without a disk, or one it cannot reach now
inline constexpr int kUnknownMedia = 26;      // a disk without a FAT volume DOS can read
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kInvalidDiskChange = 34;  // a file or search of a disk no longer in the drive
}  // namespace dos::code

// --- Drives --------------------------------------------------------------------------
// The number of a drive letter 'A' to 'Z', and the letter of a drive number 1 to 26.
constexpr int drive_number(char letter) { return letter - 'A' + 1; }
constexpr char drive_letter(int drive) { return static_cast<char>('A' + drive - 1); }
// The current drive's number.
int current_drive();
// Makes a drive current; a drive that does not exist leaves it unchanged.
void select_drive(int drive);
// The current directory of a drive, beginning with "\" ("\" alone for the root);
// 15 (invalid drive) when the drive does not exist.
int get_current_directory(int drive, std::string& directory);
// Free bytes of a drive: sectors per cluster x bytes per sector x free clusters as DOS
// reports them; 0 for a drive that is not valid.
long long free_space(int drive);

// --- Files and directories -------------------------------------------------------------
// TRUE when a normal or read-only file of that name exists (not a directory, a hidden or a
// system file).
bool file_exists(std::string_view name);
// TRUE when both names reach one existing file (not a directory), whatever the names and
// drive letters: on a host-directory drive the same host file, on an image the same
// directory entry of the same image file. Two letters may serve one folder or one image,
// and a link inside a folder is one more name of the file it leads to.
bool same_file(std::string_view a, std::string_view b);
// TRUE when the name reaches, under any name or drive letter, the host file that holds the
// image of drive `drive` (a drive number; 0 = the current drive).
bool is_image_of_drive(std::string_view name, int drive);
// TRUE when the name reaches, under any name or drive letter, a host file that the machine
// itself reads or writes, other than a drive's image: a machine file, the script, the log,
// the printer file or the final shot.
bool is_machine_file(std::string_view name);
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
// The first entry that matches the mask ("C:\DOS\*.*") and the attribute mask, or the DOS
// code: 18 (no more files) when nothing matches, 3 when the directory does not exist, 15
// for an invalid drive. find_next continues the search of the last find_first; 18 at its
// end.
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
