// Uses the installed library the way an application does and prints what it found out.
#include <kiv/system.h>
#include <kiv/version.h>

#include <cstring>
#include <iostream>

static_assert(__cplusplus >= 201703L, "the package's target asks for C++17");

int main() {
  std::cout << "Lumo.KIV.Core " << KIV_VERSION_STRING << " is linked.\n"
            << "  local time stamp:         " << KIV::System::currentTime("%y%m%d%H%M%S") << '\n'
            << "  host name:                " << KIV::System::getHostname() << '\n'
            << "  file separator:           " << KIV::System::fileSeparator() << '\n'
            << "  shared library extension: " << KIV::System::dynamicLibraryExtension() << '\n'
            << "  Fortran symbol of dgemm:  " << KIV::System::fortranSymbol("dgemm") << '\n'
            << "  ZEP_KIV_DEBUG:            " << KIV::Environment::getInteger("ZEP_KIV_DEBUG", -1)
            << '\n';
#ifdef KIV_PACKAGE_VERSION
  // The version the build found the package under (CMake's or pkg-config's).
  if (std::strcmp(KIV_VERSION_STRING, KIV_PACKAGE_VERSION) != 0) {
    std::cerr << "kiv/version.h says " << KIV_VERSION_STRING << ", the package "
              << KIV_PACKAGE_VERSION << '\n';
    return 1;
  }
#endif
  return 0;
}
