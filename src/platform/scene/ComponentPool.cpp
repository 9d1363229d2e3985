// Where components live. The frame loop walks the components of one class in creation
// order every frame (Update, LateUpdate); spread over the heap between their objects and
// the loader's temporaries, ten thousand of them miss the cache on nearly every one. So
// components are carved from slabs kept per size (rounded up to 16 bytes): those made one
// after another, as a scene or a spawner makes them, sit side by side, and the walk reads
// memory in order.
//
// Each size keeps a list of freed blocks (reused first, most recent first) and a current
// slab it cuts new blocks from; slabs are never given back (a scene that had 5,000
// enemies will likely have them again). Sizes above kLargest, and over-aligned classes,
// go to the ordinary heap. Builds with the address sanitizer use the ordinary heap for
// everything, so it keeps catching a component used after its removal.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kGrain = 16;
constexpr size_t kLargest = 1024;
constexpr size_t kSlabBytes = size_t{64} << 10;

class Pool {
 public:
  void* Allocate(size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    Size& s = sizes_[(size + kGrain - 1) / kGrain];
    if (s.freed != nullptr) {
      FreeBlock* block = s.freed;
      s.freed = block->next;
      return block;
    }
    const size_t bytes = (size + kGrain - 1) / kGrain * kGrain;
    if (s.left < bytes) {
      const size_t slab = std::max(kSlabBytes, 16 * bytes);
      s.cursor = static_cast<unsigned char*>(::operator new(slab, std::align_val_t{kGrain}));
      s.left = slab;
    }
    void* block = s.cursor;
    s.cursor += bytes;
    s.left -= bytes;
    return block;
  }
  void Free(void* p, size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    Size& s = sizes_[(size + kGrain - 1) / kGrain];
    auto* block = static_cast<FreeBlock*>(p);
    block->next = s.freed;
    s.freed = block;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Size {
    FreeBlock* freed = nullptr;
    unsigned char* cursor = nullptr;
    size_t left = 0;
  };
  std::mutex mutex_;  // components are made on the main loop; this only keeps a stray thread safe
  Size sizes_[kLargest / kGrain + 1];
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: components may outlive static destructors
  return *pool;
}

}  // namespace

void* Component::operator new(std::size_t size) {
  if (!kPooled || size > kLargest) return ::operator new(size);
  return ThePool().Allocate(size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (!kPooled || size > kLargest) {
    ::operator delete(p);
    return;
  }
  ThePool().Free(p, size);
}

void* Component::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

void Component::operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

}  // namespace platform
