// soraz-render without the toolkit: the picture module beside the program
// is loaded only when a PNG is asked for.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <iostream>

#include "render/render.h"

namespace {

constexpr const char* kModule = "soraz-render-picture.so";

// Beside the program wherever it was started from (the build), else where
// the install rules put it relative to the program; by the loader's own
// search when the program's place cannot be found.
std::string ModulePath() {
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return kModule;
  std::string path(self, static_cast<std::size_t>(n));
  const std::string dir = path.substr(0, path.rfind('/') + 1);
  const std::string beside = dir + kModule;
#ifdef SORAZ_INSTALLED_MODULE_DIR
  if (::access(beside.c_str(), F_OK) != 0) return dir + SORAZ_INSTALLED_MODULE_DIR + "/" + kModule;
#endif
  return beside;
}

std::unique_ptr<soraz::Picture> LoadPicture(std::ostream& err) {
  // Never unloaded: the toolkit it starts lives until the program ends.
  void* module = ::dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  using Make = soraz::Picture* (*)();
  Make make = module ? reinterpret_cast<Make>(::dlsym(module, "soraz_render_make_picture")) : nullptr;
  if (make == nullptr) {
    const char* why = ::dlerror();
    err << "soraz-render: the picture cannot be drawn: " << (why ? why : kModule) << "\n";
    return nullptr;
  }
  return std::unique_ptr<soraz::Picture>(make());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return soraz::RenderMain(args, std::cout, std::cerr, LoadPicture);
}
