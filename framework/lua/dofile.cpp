// Script files as Lua 5.0 reads them: loading a file (source or precompiled,
// a first line that begins with "#" skipped), and lua_dofile, which runs it
// keeping all its results and reports a failure's message itself, to a
// global _ALERT function or to the standard error stream.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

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

// Reads past a first line that begins with "#", up to its line feed, which
// stays so that the lines after it keep their numbers.
void SkipHashLine(FILE* file) {
  int c = std::getc(file);
  if (c == '#') {
    do c = std::getc(file);
    while (c != EOF && c != '\n');
  }
  if (c != EOF) std::ungetc(c, file);
}

// Stack: +1 (the message).
int CannotRead(lua_State* L, const char* path, int error) {
  lua_pushfstring(L, "cannot read %s: %s", path, std::strerror(error));
  return kLua50ErrFile;
}

// The request of a protected load.
struct LoadRequest {
  const char* path;
  int status;
};

// Runs as a protected call. Stack: the request -> the chunk or the message.
int LoadInsideProtection(lua_State* L) {
  auto* request = static_cast<LoadRequest*>(lua_touserdata(L, 1));
  request->status = LuaLoadFile(L, request->path);
  return 1;
}

// Runs as a protected call. Stack: the message -> nothing.
int Alert(lua_State* L) {
  lua_getglobal(L, "_ALERT");
  if (lua_isfunction(L, -1)) {
    lua_insert(L, 1);
    lua_call(L, 1, 0);
  } else {
    WriteMessageToStderr(L, 1);
  }
  return 0;
}

// The registry keys under which each state keeps the two functions above.
char loadKey;
char alertKey;

// Hands the message on top to the global _ALERT when that is a function, and
// otherwise writes it to the standard error stream. _ALERT is called under
// protection: when it fails too, both messages go to the standard error
// stream. Nothing is allocated outside a protected call.
// Stack: -1 (the message).
void ReportFailure(lua_State* L) {
  int status = PushKeptFunction(L, &alertKey, Alert);
  if (status == 0) {
    lua_pushvalue(L, -2);
    status = LuaPcall(L, 1, 0, 0);
  }
  if (status != 0) {
    WriteMessageToStderr(L, -2);
    WriteMessageToStderr(L, -1);
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
}

}  // namespace

// Stack: +1 (the chunk, or the message on failure). The file is closed on
// every way out, an error raised while the chunk's name is pushed included.
int LuaLoadFile(lua_State* L, const char* filename) {
  const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(filename, "rb"), std::fclose);
  if (file == nullptr) return CannotRead(L, filename, errno);
  SkipHashLine(file.get());
  if (std::ferror(file.get())) return CannotRead(L, filename, errno);
  lua_pushfstring(L, "@%s", filename);
  FileSource source;
  source.file = file.get();
  source.readFailed = false;
  source.readError = 0;
  const int status = lua_load(L, ReadPiece, &source, lua_tostring(L, -1));
  lua_remove(L, -2);
  if (source.readFailed) {
    lua_pop(L, 1);
    return CannotRead(L, filename, source.readError);
  }
  return LuaStatusOf(L, status);
}

// Stack: 0.
void WriteMessageToStderr(lua_State* L, int index) {
  char number[kLuaNumberTextSize];
  const char* message = LuaTextOf(L, index, number);
  std::fprintf(stderr, "%s\n", message != nullptr ? message : "(error object is not a string)");
}

// Stack: + the chunk's results on success, 0 on failure. Needs
// kLuaDoFileStack free positions.
int LuaDoFile(lua_State* L, const char* filename) {
  LoadRequest request{filename, 0};
  int status = PushKeptFunction(L, &loadKey, LoadInsideProtection);
  if (status == 0) {
    lua_pushlightuserdata(L, &request);
    status = LuaPcall(L, 1, 1, 0);
    if (status == 0) status = request.status;
  }
  if (status == 0) status = LuaPcall(L, 0, LUA_MULTRET, 0);
  if (status != 0) ReportFailure(L);
  return status;
}

}  // namespace fw
