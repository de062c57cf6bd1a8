#include "engine/physics/band_index.h"

#include <cmath>

#include "engine/physics/collider2d.h"

namespace engine {

namespace {
// Far beyond any level; keeps a broken transform from overflowing the band number.
constexpr float kLimit = 1e6f;
constexpr size_t kBucketCapacity = 32;
// Room kept free in every bucket for colliders that move (cabins, riders) to file themselves without
// taking from the heap: the buckets grow while the scene's still colliders are filed, not in play.
constexpr size_t kFreeRoom = 8;
}  // namespace

BandIndex::BandIndex() : m_buckets(kBuckets) {
    // Bucket() masks with kBuckets - 1, which wraps negative bands too: band -1 goes to bucket
    // 255.
    static_assert((kBuckets & (kBuckets - 1)) == 0, "the ring's size is a power of two");
    for (auto& bucket : m_buckets) bucket.reserve(kBucketCapacity);
}

int BandIndex::Band(float y) {
    // Floor keeps bands equal in height across zero: y = -0.2 gives band -1, where a bare cast
    // would give 0.
    return static_cast<int>(std::floor(std::clamp(y, -kLimit, kLimit) / kBandHeight));
}

void BandIndex::Place(Collider2D& c, Box box) {
    Remove(c);
    const int lo = Band(box.minY);
    const int hi = std::min(Band(box.maxY), lo + kBuckets - 1);  // a tall wall: every bucket, once
    for (int b = lo; b <= hi; ++b) {
        auto& bucket = m_buckets[Bucket(b)];
        bucket.push_back({&c, box});
        if (bucket.capacity() - bucket.size() < kFreeRoom) {
            // Every bucket alike: a mover may cross any band of a tower whose floors are alike.
            const size_t room = 2 * (bucket.size() + kFreeRoom);
            for (auto& other : m_buckets) other.reserve(room);
        }
    }
    c.m_bandLo = lo;
    c.m_bandHi = hi;
    c.m_filed = true;
}

void BandIndex::Remove(Collider2D& c) {
    if (!c.m_filed) return;
    for (int b = c.m_bandLo; b <= c.m_bandHi; ++b) {
        auto& bucket = m_buckets[Bucket(b)];
        auto it =
            std::find_if(bucket.begin(), bucket.end(), [&](const Entry& e) { return e.collider == &c; });
        if (it == bucket.end()) continue;
        *it = bucket.back();
        bucket.pop_back();
    }
    c.m_filed = false;
}

}  // namespace engine
