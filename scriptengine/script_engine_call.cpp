// Calling global script functions with queued arguments.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "scriptengine/script_engine.h"

namespace {

// What the protected part of a call needs. The string arguments are made
// 8-bit beforehand: the interpreter leaves a frame by a jump when an error is
// raised, so the frame that pushes must hold nothing with a destructor.
struct CallRequest {
  const char* name;
  const fw::TObjectList<TScriptArg>* args;
  const std::vector<std::string>* texts;  // the string arguments, in order
  int nargs;
};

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
// step allocates, so neither can raise. Stack: +1 (the function) when it
// returns true, 0 otherwise.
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

// Pushes the queued arguments by their kind, the strings from texts (their
// 8-bit copies, in order); a record of any other kind is passed over. Only
// the string pushes allocate. Stack: +1 for each argument.
void PushArguments(lua_State* L, const fw::TObjectList<TScriptArg>& args, const std::vector<std::string>& texts) {
  auto text = texts.begin();
  for (const auto& arg : args) {
    switch (arg->kind) {
      case RESULT_NUMBER:
        lua_pushnumber(L, arg->number);
        break;
      case RESULT_STRING:
        lua_pushstring(L, (text++)->c_str());
        break;
      case RESULT_BOOL:
        lua_pushboolean(L, arg->flag);
        break;
      default:
        break;
    }
  }
}

// Looks the function up and pushes it with the arguments. It runs as a
// protected call of its own, so that an error raised by the lookup (a
// metamethod of the globals table) or by a push (memory running out) is
// caught and recorded like one raised by the function. The function itself is
// then called by the engine, not from this frame, so that it runs exactly as
// on the quick way: with the host as its caller.
// Stack: the request (a light userdata) -> the function and its arguments.
int PushCallInsideProtection(lua_State* L) {
  const auto* request = static_cast<const CallRequest*>(lua_touserdata(L, 1));
  // Beyond the room every host function has, this frame asks for its own;
  // the caller has made sure the stack can give it.
  if (1 + request->nargs > LUA_MINSTACK - 1) luaL_checkstack(L, 1 + request->nargs, "script call");
  lua_pushstring(L, request->name);
  RememberName(L);
  lua_gettable(L, LUA_GLOBALSINDEX);
  PushArguments(L, *request->args, *request->texts);
  return 1 + request->nargs;
}

// The registry key under which each state keeps its PushCallInsideProtection.
const char callHelperKey = 0;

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
// emptied by SetError; untouched when the call is refused.
int32_t TScriptEngine::CallFunction(const fw::Text& name, int32_t nresults) {
  if (started == 0) return RefuseNotStarted();
  if (nresults < LUA_MULTRET) {
    errorText = u"ScriptEngine: Invalid number of results";
    errorCode = 0;
    return 0;
  }

  std::vector<std::string> texts;
  int64_t nargs = 0;
  for (const auto& arg : *args) {
    if (arg->kind == RESULT_STRING) texts.push_back(fw::ToBytes(arg->text));
    if (arg->kind >= RESULT_NUMBER && arg->kind <= RESULT_BOOL) ++nargs;
  }

  // Room for the helper and its request, for the function with its
  // arguments that take their place, and for the results.
  const int64_t room = 2 + std::max<int64_t>(1 + nargs, nresults);
  if (room > LUAI_MAXCSTACK || !lua_checkstack(luaState, static_cast<int>(room))) return RefuseNoStackRoom();

  int status = 0;
  if (texts.empty() && PushRepeatedGlobal(luaState, name)) {
    // No string is queued, so nothing is allocated and nothing before the
    // protected call can raise.
    PushArguments(luaState, *args, texts);
    status = lua_pcall(luaState, static_cast<int>(nargs), nresults, 0);
  } else {
    // The lookup and the pushes may raise: they run inside a protected call
    // of their own. The helper is made once per state under protection, so
    // that beyond the stack room asked for above nothing is allocated outside
    // a protected call.
    status = fw::PushKeptFunction(luaState, &callHelperKey, PushCallInsideProtection);
    if (status == 0) {
      const std::string nameBytes = fw::ToBytes(name);
      CallRequest request{nameBytes.c_str(), args.get(), &texts, static_cast<int>(nargs)};
      lua_pushlightuserdata(luaState, &request);
      status = lua_pcall(luaState, 1, static_cast<int>(1 + nargs), 0);
    }
    if (status == 0) status = lua_pcall(luaState, static_cast<int>(nargs), nresults, 0);
  }
  if (status != 0) {
    SetError(status);
    return 0;
  }

  if (nresults != 0 && lua_gettop(luaState) > 0) {
    if (lua_isnumber(luaState, -1)) {
      resultType = RESULT_NUMBER;
      resultNumber = lua_tonumber(luaState, -1);
      lua_pop(luaState, 1);
    } else if (lua_isboolean(luaState, -1)) {
      resultType = RESULT_BOOL;
      resultBool = lua_toboolean(luaState, -1);
      lua_pop(luaState, 1);
    } else if (lua_isstring(luaState, -1)) {
      resultType = RESULT_STRING;
      resultString = fw::FromCString(lua_tostring(luaState, -1));
      lua_pop(luaState, 1);
    }
  }
  return 1;
}

int32_t TScriptEngine::ResultType() { return resultType; }

double TScriptEngine::ResultNumber() { return resultNumber; }

int32_t TScriptEngine::ResultBool() { return resultBool; }

fw::Text TScriptEngine::ResultString() { return resultString; }
