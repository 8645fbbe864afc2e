// Stands in for the shell's "open" verb: a program is started directly, a document, folder or web
// address goes to xdg-open. Always an argument vector, never a shell command line.
#pragma once

#include <string>
#include <vector>

namespace platform::shell {

// Opens file (Windows-1252, like every name in the program): a program file is started with the
// arguments, each one passed on exactly as given; a program name without a folder is looked for
// in the search path too; any other existing file or folder, or a web address, is handed to the
// desktop's opener (arguments are then not used). A relative file is taken from folder, and the
// child starts in folder (empty: the current folder). Returns true when something was started;
// the child is not waited for, and it is never left behind as a zombie.
bool shellOpen(const std::string& file, const std::vector<std::string>& arguments,
               const std::string& folder);

}  // namespace platform::shell
