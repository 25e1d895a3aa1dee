#include "framework/runtime/module.h"

#include <unistd.h>

#include <climits>
#include <clocale>
#include <string>

namespace fw {

void InitCore() {
  static OnceFlag once;
  if (!once.Claim()) return;
  // Numbers are written and read the same way whatever the user's locale
  // (the interpreter and the integer conversions rely on '.' and plain digits).
  std::setlocale(LC_NUMERIC, "C");
}

void InitObjectList() {
  static OnceFlag once;
  if (!once.Claim()) return;
  InitCore();
}

bool EnterProgramDirectory() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return false;
  std::string directory(path, static_cast<size_t>(length));
  const size_t slash = directory.rfind('/');
  if (slash == std::string::npos) return false;
  directory.resize(slash == 0 ? 1 : slash);
  return chdir(directory.c_str()) == 0;
}

}  // namespace fw
