#ifndef KIV_SRC_STRINGS_BUFFER_H
#define KIV_SRC_STRINGS_BUFFER_H

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace KIV::detail {

// An owned, uninitialised array. Unlike new[], it can be trimmed in place, so a conversion may
// write into room for its worst case and keep only what it used. An array of several MiB is fresh
// memory from the system on nearly every call and is written once: asked for huge pages, its page
// faults drop from one per 4 KiB to one per 2 MiB, which for a 16 MiB text's views was most of a
// conversion's time. Up to glibc's mmap ceiling (32 MiB) it comes from malloc, which recycles the
// memory of a string released before; beyond, where malloc maps every array anew, it is mapped
// here in whole huge pages (mapLargeMemory), which took a 32 MiB array's first writing from 4.5
// to 3.2 ms.
template <class T>
class Buffer {
public:
  Buffer() = default;

  // Throws std::bad_alloc when the memory is not there. An empty buffer holds no memory.
  explicit Buffer(size_t count) {
    if (count == 0) return;
    if (count > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = count * sizeof(T);
    if (bytes > kMappedFrom) {
      m_data = static_cast<T*>(mapLargeMemory(bytes));
      if (m_data != nullptr) {
        m_mapped = bytes;
        return;
      }
    }
    m_data = static_cast<T*>(std::malloc(bytes));
    if (m_data == nullptr) throw std::bad_alloc();
    if (bytes >= kHugePagesFrom) adviseHugePages(m_data, bytes);
  }
  Buffer(Buffer&& other) noexcept
      : m_data(std::exchange(other.m_data, nullptr)), m_mapped(std::exchange(other.m_mapped, 0)) {}
  Buffer& operator=(Buffer&& other) noexcept {
    Buffer(std::move(other)).swap(*this);
    return *this;
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer() {
    // Most of a short text's buffers are empty, and free(nullptr) is still a call into the heap.
    if (m_data == nullptr) return;
    if (m_mapped != 0) {
      unmapLargeMemory(m_data, m_mapped);
    } else {
      std::free(m_data);
    }
  }

  T* get() const { return m_data; }
  explicit operator bool() const { return m_data != nullptr; }

  // Keeps the first count elements (count > 0, and no more than the buffer holds).
  void shrink(size_t count) {
    if (m_mapped != 0) {
      trimLargeMemory(m_data, m_mapped, count * sizeof(T));
      m_mapped = count * sizeof(T);
    } else if (T* trimmed = static_cast<T*>(std::realloc(m_data, count * sizeof(T)))) {
      m_data = trimmed;
    }
  }

private:
  static constexpr size_t kHugePagesFrom = size_t{4} << 20;
  static constexpr size_t kMappedFrom = size_t{32} << 20;

  void swap(Buffer& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_mapped, other.m_mapped);
  }

  T* m_data = nullptr;
  size_t m_mapped = 0;  // bytes, of memory from mapLargeMemory; 0 for malloc's
};

}  // namespace KIV::detail

#endif
