#pragma once
/// Where the quiet colliders are, for circle queries: each collider's world box filed under every
/// horizontal band of the world it crosses. A query looks at the few bands its circle crosses
/// instead of walking a tree of hundreds of boxes, most of them a tower's floors far away.
///
/// Bands share a fixed ring of buckets (band number modulo the ring), so the index never grows
/// with the height of the world, and a cabin that stops somewhere new files itself without taking
/// from the heap; boxes far apart that share a bucket are told apart by their coordinates.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Collider2D;

class BandIndex {
public:
    static constexpr float kBandHeight = 0.5f;
    static constexpr int kBuckets = 256;

    struct Box {
        float minX, minY, maxX, maxY;
    };

    BandIndex();

    /// Files the collider under its box, replacing where it was filed before.
    void Place(Collider2D& c, Box box);
    void Remove(Collider2D& c);

    /// Calls `visit(collider)` for every filed collider whose box overlaps `box`; a collider that
    /// crosses several of the bands looked at may be visited more than once.
    template <typename Visit>
    void Query(Box box, Visit visit) const {
        const int lo = Band(box.minY);
        const int hi = std::min(Band(box.maxY), lo + kBuckets - 1);
        for (int b = lo; b <= hi; ++b)
            for (const Entry& e : m_buckets[Bucket(b)])
                if (e.box.minX <= box.maxX && e.box.maxX >= box.minX && e.box.minY <= box.maxY &&
                    e.box.maxY >= box.minY)
                    visit(e.collider);
    }

private:
    struct Entry {
        Collider2D* collider;
        Box box;
    };
    static int Band(float y);
    static size_t Bucket(int band) { return static_cast<size_t>(band & (kBuckets - 1)); }

    std::vector<std::vector<Entry>> m_buckets;
};

}  // namespace engine
