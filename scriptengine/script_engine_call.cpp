// Calling global script functions with queued arguments.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "scriptengine/script_engine.h"

namespace {

// One queued argument as it stood once the function had been looked up; a
// string argument as its 8-bit copy.
struct ArgumentValue {
  int32_t kind;
  double number;
  int32_t flag;
  std::string text;
};

// The arguments that a call pushes: taken after the lookup, so that what the
// lookup ran (a metamethod of the globals table) has had its effect, and
// held apart from the engine's list, so that nothing that runs while they
// are pushed (a finalizer) can change them under the walk.
using ArgumentValues = std::vector<ArgumentValue>;

// The registry key under which each state keeps the name of the function it
// called last, as the interpreter's own string.
const char lastNameKey = 0;

// Keeps the name on top as the last one called. Runs inside protection (the
// registry may grow). Stack: 0.
void RememberName(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&lastNameKey));
  lua_pushvalue(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

// Whether the interpreter's string is name as the interpreter takes it: the
// low bytes of its code units, up to the first zero byte.
bool IsSameName(const char* bytes, size_t length, const fw::Text& name) {
  if (name.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char byte = static_cast<char>(name[i] & 0xFF);
    if (byte == '\0' || byte != bytes[i]) return false;
  }
  return name.size() == length || (name[length] & 0xFF) == 0;
}

// The quick way to the function of a repeated call: when the globals table
// has no metatable, looking a name up is a raw read, and when the name is
// the one called last, the interpreter already holds it as a string. Neither
// step allocates, so neither can raise or run anything. Stack: +1 (the
// function) when it returns true, 0 otherwise.
bool PushRepeatedGlobal(lua_State* L, const fw::Text& name) {
  if (lua_getmetatable(L, LUA_GLOBALSINDEX)) {
    lua_pop(L, 1);
    return false;
  }
  lua_pushlightuserdata(L, const_cast<char*>(&lastNameKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  size_t length = 0;
  const char* last = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
  if (last == nullptr || !IsSameName(last, length, name)) {
    lua_pop(L, 1);
    return false;
  }
  lua_rawget(L, LUA_GLOBALSINDEX);
  return true;
}

// Looks the global up as lua_getglobal does, so that a metamethod of the
// globals table takes part. It runs as a protected call of its own, so that
// an error raised there (by the metamethod, or memory running out) is caught
// and recorded like one raised by the function.
// Stack: the name (a light userdata) -> the function.
int LookUpInsideProtection(lua_State* L) {
  const char* name = static_cast<const char*>(lua_touserdata(L, 1));
  lua_pushstring(L, name);
  RememberName(L);
  lua_gettable(L, LUA_GLOBALSINDEX);
  return 1;
}

// Pushes one value by its kind; a value of any other kind is passed over.
// Only a string push allocates. Stack: +1, or 0 for another kind.
void PushValue(lua_State* L, int32_t kind, double number, int32_t flag, const char* text) {
  switch (kind) {
    case RESULT_NUMBER:
      lua_pushnumber(L, number);
      break;
    case RESULT_STRING:
      lua_pushstring(L, text);
      break;
    case RESULT_BOOL:
      lua_pushboolean(L, flag);
      break;
    default:
      break;
  }
}

// Stack: +1 for each value of a kind that is pushed.
void PushValues(lua_State* L, const ArgumentValues& values) {
  for (const ArgumentValue& value : values) PushValue(L, value.kind, value.number, value.flag, value.text.c_str());
}

// What PushInsideProtection pushes.
struct PushRequest {
  const ArgumentValues* values;
  int count;  // the values of a kind that is pushed
};

// Pushes the arguments. It runs as a protected call of its own, as string
// pushes allocate; the function itself is then called by the engine, not
// from this frame, so that it runs with the host as its caller.
// Stack: the request (a light userdata) -> the arguments.
int PushInsideProtection(lua_State* L) {
  const auto* request = static_cast<const PushRequest*>(lua_touserdata(L, 1));
  // Beyond the room every host function has, this frame asks for its own.
  if (request->count > LUA_MINSTACK - 1) luaL_checkstack(L, request->count, "script call");
  PushValues(L, *request->values);
  return request->count;
}

// The registry keys under which each state keeps the two helpers above.
const char lookUpKey = 0;
const char pushKey = 0;

}  // namespace

void TScriptEngine::Reset() {
  args->Clear();
  resultType = RESULT_NONE;
  resultString.clear();
  resultNumber = 0.0;
  resultBool = 0;
}

void TScriptEngine::AddNumberArg(double value) {
  auto arg = std::make_shared<TScriptArg>();
  arg->kind = RESULT_NUMBER;
  arg->number = value;
  args->Append(std::move(arg));
}

void TScriptEngine::AddStringArg(const fw::Text& value) {
  auto arg = std::make_shared<TScriptArg>();
  arg->kind = RESULT_STRING;
  arg->text = value;
  args->Append(std::move(arg));
}

void TScriptEngine::AddBoolArg(int32_t value) {
  auto arg = std::make_shared<TScriptArg>();
  arg->kind = RESULT_BOOL;
  arg->flag = value;
  args->Append(std::move(arg));
}

// Stack: -(function and arguments, pushed and called) + nresults results, of
// which a number, boolean or string on top is taken and popped; on failure
// emptied by SetError; untouched when the call is refused before the
// lookup. Values that earlier operations left go when they stand in the way
// of the room the call needs.
int32_t TScriptEngine::CallFunction(const fw::Text& name, int32_t nresults) {
  if (started == 0) return RefuseNotStarted();
  if (nresults < LUA_MULTRET) {
    errorText = u"ScriptEngine: Invalid number of results";
    errorCode = 0;
    return 0;
  }
  // A call that cannot have its room even on an empty stack is refused
  // before anything runs (the list only grows by Add operations, so its
  // count is no less than what will be pushed, short of a change by the
  // lookup, which is looked at again below).
  if (std::max<int64_t>(static_cast<int64_t>(args->Count()), nresults) + 3 > LUAI_MAXCSTACK) return RefuseNoStackRoom();

  CallScope scope(*this);
  lua_State* const L = luaState;
  // Room for the lookup's helper and its request, then, above the function
  // that takes their place, for the pushing helper and its request, for the
  // arguments now queued and for the results.
  const int64_t queued = static_cast<int64_t>(args->Count());
  if (!MakeRoom(3 + std::max<int64_t>(queued, nresults), 0)) return 0;
  int status = 0;
  if (!PushRepeatedGlobal(L, name)) {
    status = fw::PushKeptFunction(L, &lookUpKey, LookUpInsideProtection);
    if (status == 0) {
      const std::string nameBytes = fw::ToBytes(name);
      lua_pushlightuserdata(L, const_cast<char*>(nameBytes.c_str()));
      status = lua_pcall(L, 1, 1, 0);
    }
  }
  if (!scope.StateKept()) return RefuseStateChanged();
  if (status != 0) {
    SetError(status);
    return 0;
  }

  // The arguments as the list now stands.
  int64_t count = 0;
  bool anyText = false;
  for (const auto& arg : *args) {
    if (arg->kind == RESULT_STRING) anyText = true;
    if (arg->kind >= RESULT_NUMBER && arg->kind <= RESULT_BOOL) ++count;
  }

  // The lookup queued more: room for those as well. With the function
  // alone on the stack the room is there unless memory runs out, which
  // MakeRoom records.
  if (count > queued) {
    const int64_t room = 2 + std::max<int64_t>(count, nresults);
    if (room + 1 > LUAI_MAXCSTACK) {
      lua_pop(L, 1);
      return RefuseNoStackRoom();
    }
    if (!MakeRoom(room, 1)) return 0;
  }
  const int nargs = static_cast<int>(count);
  if (!anyText) {
    // Numbers and booleans allocate nothing: nothing can raise or run, so
    // the list cannot change under the walk.
    for (const auto& arg : *args) PushValue(L, arg->kind, arg->number, arg->flag, nullptr);
  } else {
    ArgumentValues values;
    values.reserve(args->Count());
    for (const auto& arg : *args) {
      values.push_back({arg->kind, arg->number, arg->flag, {}});
      if (arg->kind == RESULT_STRING) values.back().text = fw::ToBytes(arg->text);
    }
    status = fw::PushKeptFunction(L, &pushKey, PushInsideProtection);
    if (status == 0) {
      PushRequest request{&values, nargs};
      lua_pushlightuserdata(L, &request);
      status = lua_pcall(L, 1, nargs, 0);
    }
    if (!scope.StateKept()) return RefuseStateChanged();
  }
  if (status == 0) status = lua_pcall(L, nargs, nresults, 0);
  if (!scope.StateKept()) return RefuseStateChanged();
  if (status != 0) {
    SetError(status);
    return 0;
  }

  if (nresults != 0 && lua_gettop(L) > 0) {
    if (lua_isnumber(L, -1)) {
      resultType = RESULT_NUMBER;
      resultNumber = lua_tonumber(L, -1);
      lua_pop(L, 1);
    } else if (lua_isboolean(L, -1)) {
      resultType = RESULT_BOOL;
      resultBool = lua_toboolean(L, -1);
      lua_pop(L, 1);
    } else if (lua_isstring(L, -1)) {
      resultType = RESULT_STRING;
      resultString = fw::FromCString(lua_tostring(L, -1));
      lua_pop(L, 1);
    }
  }
  return 1;
}

int32_t TScriptEngine::ResultType() { return resultType; }

double TScriptEngine::ResultNumber() { return resultNumber; }

int32_t TScriptEngine::ResultBool() { return resultBool; }

fw::Text TScriptEngine::ResultString() { return resultString; }
