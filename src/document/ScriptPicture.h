#pragma once

// A file handed to the program to run (its argument, a drop, スクリプトを開く, batch mode) is
// opened once, and what it is is decided from that one descriptor, from which its script is then
// read: a file cannot be one thing when it is looked at and another when it is read.
//
// Its bytes say whether it is a picture: the PNG signature, or XML whose first element is `svg`.
// A picture runs the history it carries, as someone else's script that only draws; one that
// carries none has nothing to run and is refused. So is a file named as a picture of a type the
// program writes whose bytes are no such picture: the desktop calls it a picture and offers the
// program for it, so its bytes are never obeyed as the user's own script. Anything else is the
// user's own script, whatever its name.

#include <optional>
#include <string>
#include <system_error>

class ScriptFile;

enum class ScriptKind {
    Own,      // the user's own script, read from the file
    Picture,  // the history a picture carries, read from memory
};

// What is not a regular file (a FIFO, a pipe, a device) has no bytes to decide by before they
// are read: batch mode reads it as the user's own script, the window program never.
enum class Streams { Refused, Read };

struct OpenedScript {
    std::error_code error;  // why it could not be opened
    ScriptKind kind = ScriptKind::Own;
};

// Opens the file at `path` (the file system's bytes) into `file` as what it is, never waiting on
// a FIFO or a device to open. A stream named as a picture is refused like a picture. Throws
// FigureFileError for what is refused.
OpenedScript OpenScriptFile(ScriptFile& file, const std::string& path, Streams streams);
// The same for a descriptor handed over (a copy of standard input), which it takes: a regular
// file is decided by its bytes, anything else is a stream.
OpenedScript OpenScriptDescriptor(ScriptFile& file, int fd, const std::string& name);

// What the bytes of an open regular file are, read from its start: whether they are a picture,
// and the script it carries, if any (never an empty one).
struct PictureContents {
    bool picture = false;
    std::optional<std::string> script;
};
PictureContents ReadPictureContents(int fd);
