// The output file dialog: the file selector for a dump or list file, and the
// Replace/Backup/Abort choice for a file that exists.
#pragma once

#include <string>
#include <vector>

namespace toolbox {

// Sounds the alarm and asks for a file in the file selector titled program_title + " - "
// + subtitle, opened on current_path + "*.*"; the name goes to output_file. FALSE (with
// the bell) after Cancel, Esc, an empty name or Abort. For an existing file the user
// chooses Replace (or Esc: the caller overwrites it), Backup (the file is renamed to the
// same name with the extension "bak", replacing an older backup) or Abort. A
// failing rename is an unhandled error (the negated DOS error code).
// The host file that holds the image of the drive being read (the drive in
// current_drive_letter, and the source's drive below) is refused with a stop alert
// before any question, as the source is, and so is a file that the machine itself reads
// or writes (its machine files, the script, the log, the printer file, the final shot);
// Backup is refused when the backup name reaches one of those.
bool ask_output_file(std::string subtitle);
// The same with the title program_title alone. `sources` are the files that the output is
// made from (the file being read, a store file the program keeps its data in; "" entries
// count for nothing), each recognised under any name or drive letter that reaches it:
// choosing one is refused with a stop alert before any question, so that it is neither
// emptied nor moved aside, and so is Backup when the backup name reaches one (the older
// backup is deleted); the result is then FALSE and nothing on disk has changed.
bool ask_output_file_plain(const std::vector<std::string>& sources = {});

// The file with the extension of its file name replaced by `extension`, or "." and
// `extension` added when the file name has none; dots in the directories do not count
// (C:\V1.0\OUT.TXT with "bak" gives C:\V1.0\OUT.bak, C:\OUT gives C:\OUT.bak).
std::string with_extension(const std::string& file, const std::string& extension);

// The name an existing output file is moved to: with_extension(file, "bak").
std::string backup_name(const std::string& file);

// Moves an existing file aside under its backup name, an older backup deleted once the
// file has that name; TRUE when it was moved. A file that already has that name (OLD.BAK),
// and an older backup that is one of the machine's own files (its log, printer file,
// script or machine file), are refused with a stop alert and left as they are (FALSE). A failing rename is an unhandled
// error (the negated DOS error code), and leaves the older backup as it was.
bool move_to_backup(const std::string& file);

}  // namespace toolbox
