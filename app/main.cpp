#include "app/app_main.h"
#include "framework/runtime/module.h"

int main() {
  // Relative file names ("window.dat") lie beside the program.
  fw::EnterProgramDirectory();
  return app::AppMain();
}
