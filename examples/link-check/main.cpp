// Uses the installed library the way an application does and prints what it found out.
#include <kiv/system.h>

#include <iostream>

int main() {
  std::cout << "Lumo.KIV.Core is linked.\n"
            << "  local time stamp:         " << KIV::System::currentTime("%y%m%d%H%M%S") << '\n'
            << "  host name:                " << KIV::System::getHostname() << '\n'
            << "  file separator:           " << KIV::System::fileSeparator() << '\n'
            << "  shared library extension: " << KIV::System::dynamicLibraryExtension() << '\n'
            << "  Fortran symbol of dgemm:  " << KIV::System::fortranSymbol("dgemm") << '\n'
            << "  ZEP_KIV_DEBUG:            " << KIV::Environment::getInteger("ZEP_KIV_DEBUG", -1)
            << '\n';
  return 0;
}
