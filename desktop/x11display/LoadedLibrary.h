#pragma once

// Inside desktop/ only: an X extension's library loaded at its first use, so that start-up
// neither maps nor relocates it (the dynamic loader's work grows with every library it looks a
// symbol up in): RandR's output names (the XWayland check) and Xinerama's heads (servers without
// RandR 1.5) are seldom asked for. Loaded once and never unloaded: such a library hooks itself
// into the display it is used on.

#include <dlfcn.h>

class LoadedLibrary {
  public:
    explicit LoadedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The function of that name, with the type its header declares; nullptr when the library
    // or the function is missing.
    template <typename Function> Function* Find(const char* name) const {
        return handle_ != nullptr ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
    }

  private:
    void* handle_;
};
