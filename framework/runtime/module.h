// Module initialisation. Every framework module has an Init function that
// runs its body at most once in a run: the flag is set before the body, so a
// call made while the initialisation is under way returns at once as well.
#pragma once

namespace fw {

class OnceFlag {
 public:
  // True the first time only.
  bool Claim() {
    if (claimed_) return false;
    claimed_ = true;
    return true;
  }
  bool Claimed() const { return claimed_; }

 private:
  bool claimed_ = false;
};

// The framework's core: the runtime itself.
void InitCore();

// The object list module (stands on the core).
void InitObjectList();

// Makes the directory of the running program the current directory, so that
// relative file names lie beside the program. Part of the runtime's own
// start-up, before the application's main routine runs. Returns false when
// the program's directory cannot be found or entered.
bool EnterProgramDirectory();

}  // namespace fw
