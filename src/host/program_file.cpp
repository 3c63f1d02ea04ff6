/*
 * On Linux the program file comes from /proc/self/exe. Otherwise argv0 is made absolute against
 * the working directory and weakly canonicalised, with a null argv0 treated as empty.
 */
#include "host/program_file.h"

#include <filesystem>
#include <system_error>

namespace varonte::host {

std::string program_file(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) program = fs::weakly_canonical(fs::absolute(argv0 ? argv0 : ""), error);
  return program.string();
}

}  // namespace varonte::host
