/*
 * Loads the Oracle client library at run time and hands out its entry points. load tries the
 * configured path, then the default name, then the known versioned names. It keeps the first
 * library that dlopen accepts, that exports every needed symbol and that reports version 18.1 or
 * later. Libraries are cached per requested path behind a mutex, and a loaded handle is never
 * closed. When no candidate qualifies, a DatabaseError lists each candidate with its reason.
 */
#include "db/oracle/oci_library.h"

#include <dlfcn.h>

#include <map>
#include <mutex>
#include <vector>

#include "db/driver.h"

namespace varonte::db::oracle {
namespace {

// Used when no path is configured, and tried after a configured path that fails.
constexpr const char* kDefaultLibrary = "libclntsh.so";
// Instant Client installs do not always carry the unversioned link.
constexpr const char* kVersionedLibraries[] = {"libclntsh.so.23.1", "libclntsh.so.21.1", "libclntsh.so.19.1",
                                               "libclntsh.so.18.1"};
// The call time-out (OCI_ATTR_CALL_TIMEOUT) came with the 18.1 client.
constexpr int kOldestMajor = 18;
constexpr int kOldestMinor = 1;

// Stores the symbol into target and, when it is absent, appends its name to the comma-separated
// missing list.
template <typename Function>
bool resolve(void* handle, const char* name, Function& target, std::string& missing) {
  target = reinterpret_cast<Function>(dlsym(handle, name));
  if (!target) missing += missing.empty() ? name : std::string(", ") + name;
  return target != nullptr;
}

// Resolves every entry point; answers the names that are missing (empty when all were found).
std::string resolve_all(void* handle, OciApi& api) {
  std::string missing;
  // Every symbol is looked up even after a miss, so the message names all the missing ones.
  resolve(handle, "OCIEnvNlsCreate", api.EnvNlsCreate, missing);
  resolve(handle, "OCIHandleAlloc", api.HandleAlloc, missing);
  resolve(handle, "OCIHandleFree", api.HandleFree, missing);
  resolve(handle, "OCIDescriptorAlloc", api.DescriptorAlloc, missing);
  resolve(handle, "OCIDescriptorFree", api.DescriptorFree, missing);
  resolve(handle, "OCIAttrSet", api.AttrSet, missing);
  resolve(handle, "OCIAttrGet", api.AttrGet, missing);
  resolve(handle, "OCIServerAttach", api.ServerAttach, missing);
  resolve(handle, "OCIServerDetach", api.ServerDetach, missing);
  resolve(handle, "OCISessionBegin", api.SessionBegin, missing);
  resolve(handle, "OCISessionEnd", api.SessionEnd, missing);
  resolve(handle, "OCIStmtPrepare2", api.StmtPrepare2, missing);
  resolve(handle, "OCIStmtRelease", api.StmtRelease, missing);
  resolve(handle, "OCIBindByName2", api.BindByName2, missing);
  resolve(handle, "OCIDefineByPos2", api.DefineByPos2, missing);
  resolve(handle, "OCIStmtExecute", api.StmtExecute, missing);
  resolve(handle, "OCIStmtFetch2", api.StmtFetch2, missing);
  resolve(handle, "OCIParamGet", api.ParamGet, missing);
  resolve(handle, "OCITransCommit", api.TransCommit, missing);
  resolve(handle, "OCITransRollback", api.TransRollback, missing);
  resolve(handle, "OCIErrorGet", api.ErrorGet, missing);
  resolve(handle, "OCILobCreateTemporary", api.LobCreateTemporary, missing);
  resolve(handle, "OCILobWrite2", api.LobWrite2, missing);
  resolve(handle, "OCILobFreeTemporary", api.LobFreeTemporary, missing);
  resolve(handle, "OCIDateTimeGetDate", api.DateTimeGetDate, missing);
  resolve(handle, "OCIDateTimeGetTime", api.DateTimeGetTime, missing);
  resolve(handle, "OCIClientVersion", api.ClientVersion, missing);
  return missing;
}

// Why a client of this version cannot be used (empty when it can).
std::string too_old(const OciApi& api, std::string& version) {
  sword major = 0, minor = 0, update = 0, patch = 0, port_update = 0;
  // ClientVersion is resolved by now, because too_old runs only after resolve_all found every
  // entry point.
  api.ClientVersion(&major, &minor, &update, &patch, &port_update);
  version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(update) + "." +
            std::to_string(patch) + "." + std::to_string(port_update);
  // Client 19.3 and 18.1 pass; 18.0 and 12.2 are refused. version is filled either way for the
  // message.
  if (major > kOldestMajor || (major == kOldestMajor && minor >= kOldestMinor)) return {};
  return "Oracle client " + version + " found, the driver needs " + std::to_string(kOldestMajor) + "." +
         std::to_string(kOldestMinor) + " or later";
}

std::mutex loaded_mutex;
// Keyed by the requested path after the default is put in, not by the candidate that actually
// loaded.
std::map<std::string, std::shared_ptr<const OciLibrary>> loaded;

}  // namespace

std::shared_ptr<const OciLibrary> OciLibrary::load(const std::string& configured_path) {
  // The lock is held through the whole load, so concurrent callers for one path load it only once.
  std::lock_guard lock(loaded_mutex);
  const std::string path = configured_path.empty() ? kDefaultLibrary : configured_path;
  if (auto found = loaded.find(path); found != loaded.end()) return found->second;

  std::vector<std::string> candidates{path};
  // The default is not tried twice when it was the requested path. A configured path is tried
  // first, then libclntsh.so, then the four versioned names.
  if (path != kDefaultLibrary) candidates.emplace_back(kDefaultLibrary);
  candidates.insert(candidates.end(), std::begin(kVersionedLibraries), std::end(kVersionedLibraries));
  std::string tried;
  for (const std::string& candidate : candidates) {
    if (!tried.empty()) tried += "; ";
    // RTLD_NOW binds the library's symbols at load, so unresolved dependencies fail here rather
    // than at a later call. RTLD_LOCAL keeps its symbols out of the global scope.
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      tried += candidate + " (" + (why ? why : "cannot be loaded") + ")";
      continue;
    }
    auto library = std::make_shared<OciLibrary>();
    std::string missing = resolve_all(handle, library->api_);
    if (!missing.empty()) {
      // A rejected library is closed before the next candidate is tried.
      dlclose(handle);
      tried += candidate + " (not an Oracle client library: " + missing + " missing)";
      continue;
    }
    if (std::string refused = too_old(library->api_, library->version_); !refused.empty()) {
      dlclose(handle);
      tried += candidate + " (" + refused + ")";
      continue;
    }
    library->path_ = candidate;  // the handle stays open for the life of the program
    // Only a success is cached, so a failed load is attempted again on the next call.
    loaded[path] = library;
    return library;
  }
  // tried lists every candidate with its reason, separated by semicolons.
  throw DatabaseError("Oracle client library not available: tried " + tried);
}

}  // namespace varonte::db::oracle
