/*
 * Gives a test a directory of its own under the system's temporary folder, and reads and writes
 * whole files there byte for byte.
 */
#include "support/temporary_directory.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace KIV::Test {

namespace {
std::string uniqueName() {
  // The counter keeps names apart within one process even if the clock and the random device
  // repeat; create_directories accepts an existing directory, so freshness rests on the name.
  static std::atomic<unsigned> counter{0};
  std::random_device device;
  std::ostringstream name;
  name << "kiv-test-" << std::hex << device() << '-'
       << std::chrono::steady_clock::now().time_since_epoch().count() << '-' << counter++;
  return name.str();
}
}  // namespace

TemporaryDirectory::TemporaryDirectory()
    : m_path(std::filesystem::temp_directory_path() / uniqueName()) {
  std::filesystem::create_directories(m_path);
}

TemporaryDirectory::~TemporaryDirectory() {
  // The error_code overload reports a failed removal without throwing, since an exception leaving
  // a destructor ends the program.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

std::string TemporaryDirectory::file(const std::string& name) const {
  return utf8Path(m_path / std::filesystem::u8path(name));
}

std::string utf8Path(const std::filesystem::path& path) {
  return path.u8string();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace KIV::Test
