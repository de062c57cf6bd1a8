#include "engine/time/sequence.h"

#include <array>
#include <new>

namespace engine {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 128;  // frames up to 8 KiB are pooled; larger ones are rare

struct FreeNode {
    FreeNode* next;
};

// What Prefill stocks: routines' frames are a few hundred bytes, so the first classes get most.
constexpr std::size_t kPrefillSmallClasses = 16, kPrefillSmall = 8;  // up to 1 KiB
constexpr std::size_t kPrefillLargeClasses = 32, kPrefillLarge = 2;  // up to 2 KiB

struct PoolState {
    std::array<FreeNode*, kClasses> heads{};
    std::size_t live = 0;
    bool prefilled = false;
    ~PoolState() {
        for (FreeNode* head : heads)
            while (head) {
                FreeNode* next = head->next;
                ::operator delete(head);
                head = next;
            }
    }
};

PoolState& Pool() {
    static PoolState pool;
    return pool;
}

// Under AddressSanitizer every frame goes straight to the heap, so a frame used after it was
// destroyed is reported instead of silently landing in a recycled block.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooling = false;
#else
constexpr bool kPooling = true;
#endif

std::size_t ClassOf(std::size_t size) {
    return kPooling ? (size + kGranule - 1) / kGranule - 1 : kClasses;
}

}  // namespace

void* FramePool::Allocate(std::size_t size) {
    PoolState& pool = Pool();
    ++pool.live;
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeNode* node = pool.heads[c]) {
        pool.heads[c] = node->next;
        return node;
    }
    return ::operator new((c + 1) * kGranule);
}

void FramePool::Release(void* p, std::size_t size) noexcept {
    if (!p) return;
    PoolState& pool = Pool();
    --pool.live;
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* node = static_cast<FreeNode*>(p);
    node->next = pool.heads[c];
    pool.heads[c] = node;
}

void FramePool::Prefill() {
    PoolState& pool = Pool();
    if (!kPooling || pool.prefilled) return;
    pool.prefilled = true;
    for (std::size_t c = 0; c < kPrefillLargeClasses; ++c) {
        const std::size_t count = c < kPrefillSmallClasses ? kPrefillSmall : kPrefillLarge;
        for (std::size_t k = 0; k < count; ++k) {
            auto* node = static_cast<FreeNode*>(::operator new((c + 1) * kGranule));
            node->next = pool.heads[c];
            pool.heads[c] = node;
        }
    }
}

std::size_t FramePool::LiveFrames() {
    return Pool().live;
}

}  // namespace engine
