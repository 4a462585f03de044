// The object runtime of a process: per-thread initialisation, creation of objects by class
// identifier from the in-process servers registered in the classes root, and the unloading of
// servers that no longer serve an object.
#pragma once

#include "platform/com/guid.h"
#include "platform/com/result.h"

#include <cstdint>
#include <string_view>

class IUnknown;

constexpr std::uint32_t CLSCTX_INPROC_SERVER = 1;
constexpr std::uint32_t CLSCTX_INPROC_HANDLER = 2;
constexpr std::uint32_t CLSCTX_LOCAL_SERVER = 4;

// Counted per thread, each thread its own apartment (no marshalling between them). S_OK for the
// first call on a thread, S_FALSE for a nested one.
HRESULT com_CoInitialize();
// The thread's last call frees the servers that can be unloaded.
void com_CoUninitialize();

// Finds "CLSID\{id}\InprocServer32" in the classes root, loads that absolute path once per
// process, and has the server's class factory make the object, asked for iid. Handler and
// local-server contexts are served in-process. Answers CO_E_NOTINITIALIZED before
// com_CoInitialize, CLASS_E_NOAGGREGATION for an outer object, REGDB_E_CLASSNOTREG for a class
// without a usable registration or a missing server file, CLASS_E_CLASSNOTAVAILABLE for a file
// that is no server; a load failure is logged.
HRESULT com_CoCreateInstance(const CLSID& clsid, IUnknown* outer, std::uint32_t context,
                             const IID& iid, void** object);
// Objects of in-process servers are always running.
HRESULT com_OleRun(IUnknown* object);
// Unloads every loaded server whose DllCanUnloadNow answers S_OK.
void com_CoFreeUnusedLibraries();

// Where the runtime reports servers that do not load. The default writes a line to standard
// error; null restores it.
using com_LogSink = void (*)(std::string_view message);
void com_SetLogSink(com_LogSink sink);
