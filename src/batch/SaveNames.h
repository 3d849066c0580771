#pragma once

// Where --save OUT puts each script's final picture, decided before any script runs: OUT itself
// for one script; for several, OUT numbered before its extension (out-1.png ... out-9.png, or
// out-01.png ... out-12.png for twelve), or, where OUT names a folder (one that exists, or a name
// ending in "/"), a PNG named after each script in it (figure.txt gives figure.png, standard input
// stdin.png). The type is OUT's extension: png, jpg, jpeg, bmp, svg, pdf or webp.

#include <string>
#include <vector>

// Throws BatchUsageError for a type no file is written in, a folder that is not there, two scripts
// that would be saved under one name, and a name that is one of the scripts.
std::vector<std::string> SaveNames(const std::string& out, const std::vector<std::string>& scripts);
