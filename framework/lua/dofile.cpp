// lua_dofile of Lua 5.0: load a script file (source or precompiled), run it
// keeping all its results, and report a failure's message itself, to a
// global _ALERT function or to the standard error stream.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/lua/binding.h"

namespace fw {
namespace {

// A script file read in pieces for lua_load.
struct FileSource {
  FILE* file;
  bool readFailed;
  int readError;  // errno of the failed read
  char buffer[LUAL_BUFFERSIZE];
};

const char* ReadPiece(lua_State*, void* data, size_t* size) {
  auto* source = static_cast<FileSource*>(data);
  *size = std::fread(source->buffer, 1, sizeof source->buffer, source->file);
  if (std::ferror(source->file) && !source->readFailed) {
    source->readFailed = true;
    source->readError = errno;
  }
  return *size > 0 ? source->buffer : nullptr;
}

// Stack: +1 (the message).
int CannotRead(lua_State* L, const char* path, int error) {
  lua_pushfstring(L, "cannot read %s: %s", path, std::strerror(error));
  return kLua50ErrFile;
}

// Loads the file as a chunk named after it ("@path"; the interpreter tells a
// precompiled chunk from source text by its first byte).
// Stack: +1 (the chunk, or the message on failure).
int LoadFile(lua_State* L, const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return CannotRead(L, path, errno);
  lua_pushfstring(L, "@%s", path);
  FileSource source;
  source.file = file;
  source.readFailed = false;
  source.readError = 0;
  const int status = lua_load(L, ReadPiece, &source, lua_tostring(L, -1));
  std::fclose(file);
  lua_remove(L, -2);
  if (source.readFailed) {
    lua_pop(L, 1);
    return CannotRead(L, path, source.readError);
  }
  return LuaStatus50(status);
}

// Writes the value at index as a message line on the standard error stream.
// Stack: 0.
void WriteToStderr(lua_State* L, int index) {
  const char* message = lua_tostring(L, index);
  std::fprintf(stderr, "%s\n", message != nullptr ? message : "(error object is not a string)");
}

// Hands the message to the global _ALERT when that is a function, and
// otherwise writes it to the standard error stream.
// Stack: the message -> nothing (run as a protected call of its own).
int Alert(lua_State* L) {
  lua_getglobal(L, "_ALERT");
  if (lua_isfunction(L, -1)) {
    lua_insert(L, 1);
    lua_call(L, 1, 0);
  } else {
    WriteToStderr(L, 1);
  }
  return 0;
}

// The registry key under which each state keeps its Alert function.
char alertKey;

// Reports a failure's message. _ALERT is called under protection: when it
// fails too, both messages go to the standard error stream. Alert is a kept
// function, so that reporting a failure (even one for want of memory)
// allocates nothing outside a protected call.
// Stack: -1 (the message).
void ReportFailure(lua_State* L) {
  int status = PushKeptFunction(L, &alertKey, Alert);
  if (status == 0) {
    lua_pushvalue(L, -2);
    status = LuaPcall(L, 1, 0, 0);
  }
  if (status != 0) {
    WriteToStderr(L, -2);
    WriteToStderr(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

}  // namespace

// Stack: + the chunk's results on success, 0 on failure. Needs
// kLuaDoFileStack free positions.
int LuaDoFile(lua_State* L, const char* filename) {
  int status = LoadFile(L, filename);
  if (status == 0) status = LuaPcall(L, 0, LUA_MULTRET, 0);
  if (status != 0) ReportFailure(L);
  return status;
}

}  // namespace fw
